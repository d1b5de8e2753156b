// The shared world map, its lookups by name, point and trail, the hexes of a zone, the random
// hex, compass directions and the saved form of the movable zones.
#include "map/WorldMap.h"

#include "platform/Assert.h"
#include "utilities/Dice.h"
#include "map/MapHex.h"
#include "map/MapLimits.h"
#include "map/MapServices.h"
#include "map/MapZone.h"
#include "utilities/SaveFile.h"

#include <QMutex>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

// Guards the pointer gSharedMap, not the contents of the map it points to.
QMutex gSharedMapMutex;
std::shared_ptr<WorldMap> gSharedMap;

// Point lookups try these priorities in turn.
constexpr qint32 kLookupPriorities[] = {2, 1, 0, -1};

// A zone is on a trail when its centre lies closer than 100 to it.
constexpr qreal kTrailDistanceSquared = 10000;
// The trail's search box is at least this wide and high.
constexpr int kTrailBoxSize = 100;

// Samples of the hexes of a zone: x every 10 points, y every 8.
constexpr int kZoneSampleStepX = 10;
constexpr int kZoneSampleStepY = 8;

// Bounds the search in hexOfType, which would never end if no hex met the conditions.
constexpr int kRandomHexTries = 500;

// The squared distance from `point` to the segment from `a` to `b`.
qreal DistanceSquaredToSegment(const QPointF& point, const QPointF& a, const QPointF& b)
{
    const QPointF along = b - a;
    const qreal lengthSquared = QPointF::dotProduct(along, along);
    // A trail that starts and ends at one point has length zero and would divide by zero below.
    if (lengthSquared == 0) return MapDistanceSquared(point, a);
    // The clamp keeps the nearest point on the segment. From (0,0) to (100,0), the point (150,30)
    // gives 1.5, cut to 1, so the distance is taken to the end: 50² + 30² = 3400.
    const qreal t = std::clamp(QPointF::dotProduct(point - a, along) / lengthSquared, qreal(0), qreal(1));
    return MapDistanceSquared(point, a + t * along);
}

QPointF Truncated(const QPointF& point) { return QPointF(std::trunc(point.x()), std::trunc(point.y())); }

// One side of the trail's search box: widened on both sides by half of what it lacks of 100.
void WidenTrailBox(qreal& low, qreal& high)
{
    // For example, 10 to 40 has size 30 and lacks 70, so it becomes -25 to 75.
    const qreal size = high - low;
    if (size > kTrailBoxSize - 1) return;
    const qreal half = (kTrailBoxSize - size) / 2;
    low = std::trunc(low - half);
    high = std::trunc(high + half);
}

struct MovableZoneEntry {
    QString name;
    QPointF center;
};

QList<MovableZoneEntry> ReadMovableZones(SaveFile& file)
{
    // The fields must be read in the order saveTo writes them: the count, then name, x and y for
    // each zone. The count is checked before the loop so that a damaged file cannot drive it.
    const qint32 count = file.readInt32();
    VH_ASSERT(count >= 0 && count <= kMaxMapZones, QStringLiteral("movable zone count implausible: %1").arg(count));
    QList<MovableZoneEntry> entries;
    for (qint32 i = 0; i < count; ++i) {
        MovableZoneEntry entry;
        entry.name = file.readString();
        const float x = file.readFloat();
        const float y = file.readFloat();
        entry.center = QPointF(x, y);
        entries.append(entry);
    }
    return entries;
}

}  // namespace

WorldMap::WorldMap() = default;
WorldMap::~WorldMap() = default;

// The returned pointer does not keep the map alive: after setSharedMap it may dangle. A reader
// that must outlast a replacement holds sharedMapReference instead.
WorldMap* WorldMap::sharedMap()
{
    QMutexLocker lock(&gSharedMapMutex);
    if (!gSharedMap) gSharedMap = std::make_shared<WorldMap>();
    return gSharedMap.get();
}

std::shared_ptr<const WorldMap> WorldMap::sharedMapReference()
{
    // Creates the map if needed. It must run before the lock is taken, because it locks the same
    // non-recursive mutex and would deadlock.
    sharedMap();
    QMutexLocker lock(&gSharedMapMutex);
    return gSharedMap;
}

// Passing nullptr drops the current map, and the next sharedMap call makes an empty one.
void WorldMap::setSharedMap(std::unique_ptr<WorldMap> map)
{
    std::shared_ptr<WorldMap> replaced;
    {
        QMutexLocker lock(&gSharedMapMutex);
        replaced = std::move(gSharedMap);
        gSharedMap = std::move(map);
    }
    // The old map goes when its last reader lets go of it, outside the lock.
}

std::unique_ptr<WorldMap> WorldMap::copyZones() const
{
    auto copy = std::make_unique<WorldMap>();
    copy->m_dataSetID = m_dataSetID;
    QHash<const MapZone*, MapZone*> copies;
    // Every copy must exist before neighbours are linked, since a zone may have neighbours that
    // come later in the list.
    for (const MapZone* zone : m_zoneList) copies.insert(zone, copy->appendZone(zone->copySettings()));
    for (const MapZone* zone : m_zoneList) {
        QList<MapZone*> neighbors;
        neighbors.reserve(zone->neighbors().size());
        // The hash yields nullptr for a zone it does not hold, so neighbours must belong to this
        // map.
        for (const MapZone* neighbor : zone->neighbors()) neighbors.append(copies.value(neighbor));
        copies.value(zone)->setNeighbors(neighbors);
    }
    return copy;
}

MapZone* WorldMap::appendZone(std::unique_ptr<MapZone> zone)
{
    VH_PARAMETER_ASSERT(zone != nullptr);
    MapZone* added = zone.get();
    m_zones.push_back(std::move(zone));
    m_zoneList.append(added);
    // When two zones share a name, the first keeps the lookup by name; the later one is still in
    // the list and can be found by point.
    if (!m_byName.contains(added->name())) m_byName.insert(added->name(), added);
    return added;
}

MapZone* WorldMap::zoneWithName(const QString& name) const { return m_byName.value(name); }

qsizetype WorldMap::indexOfZoneWithName(const QString& name) const
{
    const MapZone* zone = zoneWithName(name);
    return zone ? m_zoneList.indexOf(zone) : -1;
}

MapZone* WorldMap::zoneAtPointPriority(const QPointF& point, qint32 priority) const
{
    // Among zones of equal priority that contain the point, the one added first wins.
    for (MapZone* zone : m_zoneList) {
        if (zone->hasFlag(kZoneWithoutImage) || zone->priority() != priority) continue;
        if (zone->containsPoint(point)) return zone;
    }
    return nullptr;
}

MapZone* WorldMap::zoneAtPoint(const QPointF& point) const
{
    // A zone with a priority outside this table is never found here, though zoneAtPointPriority
    // can still find it.
    for (qint32 priority : kLookupPriorities)
        if (MapZone* zone = zoneAtPointPriority(point, priority)) return zone;
    if (MapServices::current().chapterCode() == 1) return nullptr;
    // A later chapter's map ends at the Dunmara: what lies beyond counts as across it.
    const MapZone* nasquell = zoneWithName(QStringLiteral("Nasquell"));
    // Without a Nasquell zone every unmatched point falls through to AcrossDunmara. Either result
    // is nullptr when the map has no zone of that name.
    if (nasquell && point.x() > nasquell->bounds().normalized().right())
        return zoneWithName(QStringLiteral("AcrossDunmaraBlackEel"));
    return zoneWithName(QStringLiteral("AcrossDunmara"));
}

MapZone* WorldMap::zoneNearPoint(const QPointF& point, qreal tolerance) const
{
    // Tests only the grown rectangles, ignoring image shape and priority. The first match in list
    // order is returned, even if a later zone lies closer.
    for (MapZone* zone : m_zoneList) {
        if (zone->hasFlag(kZoneWithoutImage)) continue;
        if (MapRectContainsPoint(MapRectGrown(zone->bounds(), tolerance), point)) return zone;
    }
    return nullptr;
}

Clan* WorldMap::clanWithZone(const MapZone* zone) const
{
    if (!zone) return nullptr;
    const MapServices& services = MapServices::current();
    // Goes by the clans' own lists of lands, whereas clansOnTrailFrom goes by the index stored in
    // the zone.
    for (Clan* clan : services.allClans())
        if (services.mapZonesOfClan(clan).contains(zone)) return clan;
    return nullptr;
}

Clan* WorldMap::clanAtPoint(const QPointF& point) const
{
    const MapZone* zone = zoneAtPoint(point);
    return zone ? clanWithZone(zone) : nullptr;
}

Clan* WorldMap::clanNearPoint(const QPointF& point) const
{
    // Tries up to 25 points, starting at offset (-2,-2) and running through dy first. The first
    // clan met is returned, so near a border this order decides between two clans.
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            if (Clan* clan = clanAtPoint(point + QPointF(dx, dy))) return clan;
    return nullptr;
}

QList<MapZone*> WorldMap::zonesOnTrailFrom(const QPointF& fromPoint, const QPointF& toPoint) const
{
    const QPointF from = Truncated(fromPoint);
    const QPointF to = Truncated(toPoint);
    qreal left = std::min(from.x(), to.x()) - 1;
    qreal right = std::max(from.x(), to.x()) + 1;
    qreal top = std::min(from.y(), to.y()) - 1;
    qreal bottom = std::max(from.y(), to.y()) + 1;
    WidenTrailBox(left, right);
    WidenTrailBox(top, bottom);

    struct Found {
        MapZone* zone;
        qreal distanceFromStart;
    };
    QList<Found> found;
    for (MapZone* zone : m_zoneList) {
        const QPointF center = zone->center();
        // The box limits the result as well as saving work. A trail from (0,0) to (300,0) gets a
        // box from -50 to 50 in height, so a centre at (150,60) is left out although it is only 60
        // from the trail.
        if (center.x() < left || center.x() > right || center.y() < top || center.y() > bottom) continue;
        if (DistanceSquaredToSegment(center, from, to) < kTrailDistanceSquared)
            found.append({zone, MapDistanceSquared(from, center)});
    }
    // Squared distances sort in the same order as distances. The stable sort keeps list order for
    // zones equally far from the start.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.distanceFromStart < b.distanceFromStart; });
    QList<MapZone*> zones;
    for (const Found& f : found) zones.append(f.zone);
    return zones;
}

QList<Clan*> WorldMap::clansOnTrailFrom(const QPointF& from, const QPointF& to, const Clan* excluding,
                                        const Clan* andExcluding) const
{
    const MapServices& services = MapServices::current();
    QList<Clan*> clans;
    for (const MapZone* zone : zonesOnTrailFrom(from, to)) {
        if (zone->clan() <= 0) continue;
        Clan* clan = services.clanWithIndex(zone->clan());
        // Unknown clans are dropped first, so passing nullptr for either exclusion excludes
        // nothing. Each clan stays at the place of its zone nearest the start.
        if (!clan || clan == excluding || clan == andExcluding || clans.contains(clan)) continue;
        clans.append(clan);
    }
    return clans;
}

QList<qint32> WorldMap::hexesInZone(const MapZone& zone) const
{
    const QRectF bounds = zone.bounds().normalized();
    QList<qint32> hexes;
    QSet<qint32> seen;
    for (qreal x = bounds.left(); x <= bounds.right(); x += kZoneSampleStepX) {
        // Samples stay 1 inside the top and bottom edges: a zone from 0 to 20 is tested at y = 1,
        // 9 and 17. Bounds less than 2 high give no hexes.
        for (qreal y = bounds.top() + 1; y <= bounds.bottom() - 1; y += kZoneSampleStepY) {
            const QPointF point(x, y);
            if (!zone.containsPoint(point)) continue;
            const HexPosition hex = MapHex::hexAtPoint(point);
            // Row 12, column 34 becomes 12034. Codes are unique only while columns stay below
            // 1000.
            const qint32 code = hex.row * 1000 + hex.column;
            if (seen.contains(code)) continue;
            seen.insert(code);
            hexes.append(code);
        }
    }
    return hexes;
}

HexPosition WorldMap::hexOfType(qint32 kind, qint32 dRow, qint32 dColumn, qint32 within,
                                const std::optional<QList<MapZone*>>& excluding, bool occupied) const
{
    const qint32 rows = MapHex::rows();
    const qint32 columns = MapHex::columns();
    if (rows <= 0 || columns <= 0) return kNoHex;
    const HexPosition home = MapHex::hexAtPoint(MapServices::current().playerClanCenter());
    for (int attempt = 0; attempt < kRandomHexTries; ++attempt) {
        // With `within` at 10 this gives 4 to 10 steps; it must exceed 3 for the die to have a
        // side. All three dice are rolled on each attempt before any test, so a rejected hex still
        // uses up its rolls.
        const qint64 steps = Dice::rollSides(within - 3) + 3;
        const qint64 rowRoll = Dice::rollSides(7);
        // The -4 and a roll of 1 to 7 scatter the row by -3 to 3. From row 20, 5 steps with dRow
        // -1 and a roll of 7 give 20 - 4 - 5 + 7 = 18. Results beyond the map are moved to its
        // edge row.
        const qint32 row = qint32(std::clamp<qint64>(home.row - 4 + steps * dRow + rowRoll, 0, rows - 1));
        const qint64 columnRoll = Dice::rollSides(7);
        const qint32 column = qint32(std::clamp<qint64>(home.column - 4 + steps * dColumn + columnRoll, 0, columns - 1));

        if (!MapHex::isAccessibleRow(row, column)) continue;
        const bool explored = MapHex::isExploredRow(row, column);
        // Kind 0 wants an unexplored hex and kind 1 an explored one; other values accept both.
        if ((kind == 0 && explored) || (kind == 1 && !explored)) continue;
        const QPointF center = MapHex::centerOfHex({row, column});
        if (!occupied && clanAtPoint(center)) continue;
        if (excluding) {
            const MapZone* zone = zoneAtPoint(center);
            // Zones of priority -1 are never excluded, even when listed, and neither is a hex that
            // lies in no zone.
            if (zone && zone->priority() != -1 && excluding->contains(zone)) continue;
        }
        return {row, column};
    }
    return kNoHex;
}

bool WorldMap::isZone(const MapZone& zone, qint32 goal) const
{
    const HexPosition hex = MapHex::hexAtPoint(zone.centerWithOffset());
    // Goal -10 asks whether the hex under the zone's label is accessible; every other goal asks
    // whether it is explored.
    if (goal == -10) return MapHex::isAccessibleRow(hex.row, hex.column);
    return MapHex::isExploredRow(hex.row, hex.column);
}

QString WorldMap::directionFrom(const QPointF& from, const QPointF& to)
{
    // Positive dx means the target lies west, positive dy that it lies north, as y grows downward.
    // The clamp comes before the cast because converting a double beyond the range of qint64 is
    // undefined.
    qint64 dx = qint64(std::trunc(std::clamp(from.x() - to.x(), -1e15, 1e15)));
    const qint64 dy = qint64(std::trunc(std::clamp(from.y() - to.y(), -1e15, 1e15)));
    // An axis shorter than half the other is ignored. From (100,100) to (70,20), dx = 30 is below
    // 80 / 2, giving north; to (50,20), dx = 50 is not, giving northwest.
    if (std::abs(dx) < std::abs(dy) / 2) dx = 0;
    if (dy != 0 && std::abs(dy) >= std::abs(dx) / 2) {
        if (dx == 0) return dy > 0 ? QStringLiteral("north") : QStringLiteral("south");
        if (dx > 0) return dy > 0 ? QStringLiteral("northwest") : QStringLiteral("southwest");
        return dy > 0 ? QStringLiteral("northeast") : QStringLiteral("southeast");
    }
    // Here dx is zero only when dy is too, so two equal points give west.
    return dx >= 0 ? QStringLiteral("west") : QStringLiteral("east");
}

void WorldMap::saveTo(SaveFile& file) const
{
    // Gathered first because the count must be written ahead of the entries.
    QList<const MapZone*> movable;
    for (const MapZone* zone : m_zoneList)
        if (zone->hasFlag(kZoneMovable)) movable.append(zone);
    file.outputCount(quint64(movable.size()));
    for (const MapZone* zone : movable) {
        file.outputString(zone->name());
        file.outputFloat(float(zone->center().x()));
        file.outputFloat(float(zone->center().y()));
    }
}

void WorldMap::loadFrom(SaveFile& file)
{
    // Read even when the entries go unused, so that the file stands after this block for whatever
    // is read next.
    const QList<MovableZoneEntry> entries = ReadMovableZones(file);
    if (file.previousChapter()) return;
    // Names that this map lacks are skipped, and movable zones missing from the file keep their
    // present centre.
    for (const MovableZoneEntry& entry : entries)
        if (MapZone* zone = zoneWithName(entry.name)) zone->setCenter(entry.center);
}

QHash<QString, QPointF> WorldMap::loadMovableZonesFrom(SaveFile& file)
{
    QHash<QString, QPointF> centers;
    // If a name occurs twice, the later centre replaces the earlier one.
    for (const MovableZoneEntry& entry : ReadMovableZones(file)) centers.insert(entry.name, entry.center);
    return centers;
}
