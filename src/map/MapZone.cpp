// A zone's settings, shape test, neighbours, random move and the helpers over lists of zones.
#include "map/MapZone.h"

#include "platform/Assert.h"
#include "utilities/Dice.h"
#include "map/MapGeometry.h"
#include "map/MapLimits.h"
#include "map/MapRecord.h"
#include "map/MapServices.h"
#include "map/ZoneShape.h"

#include <QSet>
#include <cmath>

// The zone's settings in the map file, each read once into its field.
struct MapZoneSettings {
    // Pairs a setting's key with a pointer to the field it fills, so that initializeFrom can read
    // the settings in loops. MapZone names this struct a friend because the fields are private.
    struct Number {
        const char* key;
        qint32 MapZone::*field;
    };
    struct Text {
        const char* key;
        QString MapZone::*field;
    };
    static constexpr Number numbers[] = {
        {"flags", &MapZone::m_flags},
        {"priority", &MapZone::m_priority},
        {"explorationSafety", &MapZone::m_explorationSafety},
        {"specialChance", &MapZone::m_specialChance},
    };
    static constexpr Text texts[] = {
        {"label", &MapZone::m_label},
        {"labelVariable", &MapZone::m_labelRequiresVariable},
        {"symbol", &MapZone::m_symbol},
        {"symbolVariable", &MapZone::m_symbolRequiresVariable},
        {"wild", &MapZone::m_wild},
        {"alt", &MapZone::m_alt},
        {"altVariable", &MapZone::m_altVariable},
        {"special", &MapZone::m_special},
        {"standard", &MapZone::m_standard},
    };
    // Read for movable zones only.
    static constexpr Number ranges[] = {
        {"xRange", &MapZone::m_xRange},
        {"yRange", &MapZone::m_yRange},
    };
};

MapZone::MapZone(const QString& name, const QRectF& bounds) : m_name(name), m_bounds(bounds) {}

MapZone::~MapZone() = default;

// Copied field by field because the class deletes its copy constructor and a std::once_flag cannot
// be copied. A new setting needs a line here too, or copies silently keep its default. The
// neighbours are left empty because they would point into the source map; WorldMap::copyZones
// links the copies afterwards.
std::unique_ptr<MapZone> MapZone::copySettings() const
{
    auto zone = std::make_unique<MapZone>(m_name, m_bounds);
    zone->m_imageName = m_imageName;
    zone->m_dataSetID = m_dataSetID;
    zone->m_flags = m_flags;
    zone->m_priority = m_priority;
    zone->m_label = m_label;
    zone->m_labelOffset = m_labelOffset;
    zone->m_labelRequiresVariable = m_labelRequiresVariable;
    zone->m_symbol = m_symbol;
    zone->m_symbolRequiresVariable = m_symbolRequiresVariable;
    zone->m_wild = m_wild;
    zone->m_special = m_special;
    zone->m_specialChance = m_specialChance;
    zone->m_standard = m_standard;
    zone->m_alt = m_alt;
    zone->m_altVariable = m_altVariable;
    zone->m_explorationSafety = m_explorationSafety;
    zone->m_originalCenter = m_originalCenter;
    zone->m_xRange = m_xRange;
    zone->m_yRange = m_yRange;
    return zone;
}

void MapZone::initializeFrom(const MapRecord& zones, const QString& name)
{
    // Looks at the record's own keys, not along its "_proto" chain, so a zone must have an entry
    // of its own.
    if (!zones.values().contains(name))
        zones.fail(QStringLiteral("%1 in Zones.lua but not in Map.lua").arg(name));
    const MapRecord settings = zones.record(name);
    if (settings.values().contains(QStringLiteral("variable")))
        settings.fail(QStringLiteral("obsolete slot for %1").arg(name));

    for (const auto& number : MapZoneSettings::numbers)
        this->*number.field = settings.int32FromProto(QString::fromLatin1(number.key));
    for (const auto& text : MapZoneSettings::texts)
        this->*text.field = settings.stringFromProto(QString::fromLatin1(text.key));
    m_labelOffset = QPointF(settings.doubleFromProto(QStringLiteral("offsetX")),
                            settings.doubleFromProto(QStringLiteral("offsetY")));

    // This must follow the loop over numbers, since hasFlag reads the m_flags filled there. The
    // bounds must also be set before this call, because the original centre is taken from them.
    if (hasFlag(kZoneMovable)) {
        m_originalCenter = center();
        for (const auto& range : MapZoneSettings::ranges) {
            this->*range.field = settings.int32FromProto(QString::fromLatin1(range.key));
            // A negative range would give randomizeWithinRange a die without sides: -1 makes 2 *
            // -1 + 1 = -1.
            if (this->*range.field < 0)
                settings.fail(QStringLiteral("\"%1\" is negative").arg(QString::fromLatin1(range.key)));
        }
        // With both ranges zero no die is rolled. With only one of them zero, that axis still
        // rolls a one-sided die.
        if (m_xRange != 0 || m_yRange != 0) randomizeWithinRange();
    }
}

QString MapZone::imageName() const
{
    if (!m_imageName.isEmpty()) return m_imageName;
    return QStringLiteral("%1-Zones/%2.png").arg(m_dataSetID, m_name);
}

void MapZone::setCenter(const QPointF& center)
{
    m_bounds.moveCenter(center);
}

const ZoneShape& MapZone::shape() const
{
    // Concurrent first callers wait here until one of them has loaded the shape. The image name is
    // read only then, so changing the image name or data-set id later leaves the shape as it is.
    // An exception leaving the lambda keeps the flag unset, and the next call tries again.
    std::call_once(m_shapeOnce, [this] {
        QString image = imageName();
        if (m_name == QLatin1String("Glacier") && m_dataSetID == QLatin1String("Galdric"))
            image = QStringLiteral("GlacierOverlay");
        m_shape = ZoneShape::load(ZoneShape::pathForImageName(image));
        VH_ASSERT(m_shape != nullptr, QStringLiteral("zone %1 has image (%2)").arg(m_name, image));
    });
    return *m_shape;
}

bool MapZone::containsPoint(const QPointF& point) const
{
    // Rectangle zones return here and never load an image. The wide flag counts only together with
    // kZoneRectangle.
    if (hasFlag(kZoneRectangle)) {
        qreal margin = 2;
        if (hasFlag(kZoneRectangleWide)) margin = hasFlag(kZoneMovable) ? 7 : 20;
        return MapRectContainsPoint(MapRectGrown(m_bounds, margin), point);
    }
    // Testing the bounds first means that a point outside them does not cause the image to be
    // loaded.
    if (!MapRectContainsPoint(m_bounds, point)) return false;
    // Normalizing makes left and top the smaller edges even for a rectangle of negative size, so
    // pixel offsets count from its upper left corner. With left at 100.5, x = 103.2 gives 2.7 and
    // so pixel column 2.
    const QRectF bounds = m_bounds.normalized();
    return shape().isOpaqueAt(int(std::floor(point.x() - bounds.left())), int(std::floor(point.y() - bounds.top())));
}

QList<MapZone*> MapZone::growableNeighbors() const
{
    QList<MapZone*> growable;
    // Bits outside the mask are ignored: flags 0x44 and 0x54 match, while 0x44 and 0x40 differ in
    // bit 4.
    for (MapZone* neighbor : m_neighbors)
        if ((neighbor->m_flags & kZoneGrowableMatch) == (m_flags & kZoneGrowableMatch)) growable.append(neighbor);
    return growable;
}

void MapZone::randomizeWithinRange()
{
    // The rolls are separate statements because C++ does not fix the order in which arguments are
    // evaluated; inside the QPointF call, y might roll first.
    const int xRoll = Dice::rollSides(2 * m_xRange + 1);
    const int yRoll = Dice::rollSides(2 * m_yRange + 1);
    // The halving is integer division: with a range of 2, rolls 1 to 5 give offsets 0, 0, 1, 1, 2,
    // so the largest offset is half as likely as the others. Starting from the original centre
    // keeps repeated calls from drifting.
    setCenter(m_originalCenter + QPointF((xRoll - 1) / 2, (yRoll - 1) / 2));
}

QString MapZone::description() const
{
    const QString base = QStringLiteral("<MapZone: 0x%1> %2").arg(quintptr(this), 0, 16).arg(m_name);
    // Returning here lets a zone without a clan be described before any map services are
    // installed.
    if (m_clan < 1) return base;
    MapServices& services = MapServices::current();
    const Clan* holder = services.clanWithIndex(m_clan);
    // An index that the registry does not know is shown as its number.
    return QStringLiteral("%1 (%2)").arg(base, holder ? services.nameOfClan(holder) : QString::number(m_clan));
}

QPointF MapZone::centroidOfZones(const QList<MapZone*>& zones)
{
    if (zones.isEmpty()) return {};
    QPointF sum;
    for (const MapZone* zone : zones) sum += zone->centerWithOffset();
    return sum / qreal(zones.size());
}

QList<MapZone*> MapZone::neighborsOfZones(const QList<MapZone*>& zones)
{
    // Starting the set with the zones themselves lets one test drop both the given zones and
    // neighbours already found. The separate list keeps the order, which a QSet does not.
    QSet<const MapZone*> seen(zones.cbegin(), zones.cend());
    QList<MapZone*> result;
    for (const MapZone* zone : zones) {
        for (MapZone* neighbor : zone->m_neighbors) {
            if (seen.contains(neighbor)) continue;
            seen.insert(neighbor);
            result.append(neighbor);
        }
    }
    return result;
}

QString MapZone::descriptionForZoneList(const QList<MapZone*>& zones)
{
    if (zones.isEmpty()) return {};
    QStringList names;
    for (const MapZone* zone : zones) names.append(zone->m_name);
    return names.join(QStringLiteral(", "));
}

qreal MapZone::distanceSquaredBetweenPointAndZone(const QPointF& point, const MapZone& zone)
{
    // Measures to the plain centre, without the label offset that centroidOfZones includes. The
    // result is squared, so compare it with a squared limit.
    return MapDistanceSquared(point, zone.center());
}

qreal MapZone::distanceSquaredBetweenZoneAndZone(const MapZone& a, const MapZone& b)
{
    return MapDistanceSquared(a.center(), b.center());
}
