// Building the world map from the chapter's "Map" and "Zones" data: the hex grid's size, the
// zones with their frames and settings, the special zones with their images, the neighbours.
#include "map/WorldMap.h"

#include "utilities/CVLua.h"
#include "utilities/KeptBuild.h"
#include "script/Chapter.h"
#include "map/MapHex.h"
#include "map/MapLimits.h"
#include "map/MapRecord.h"
#include "map/MapZone.h"
#include "utilities/RuntimeHelpers.h"
#include "map/ZoneShape.h"

#include <QSet>

namespace {

// A frame's source rectangle on the map: its four numbers, each a record key.
QRectF FrameRect(const MapRecord& frame)
{
    const QRectF rect(frame.doubleFromProto(QStringLiteral("sourceX")), frame.doubleFromProto(QStringLiteral("sourceY")),
                      frame.doubleFromProto(QStringLiteral("width")), frame.doubleFromProto(QStringLiteral("height")));
    if (rect.width() < 0 || rect.height() < 0) frame.fail(QStringLiteral("negative width or height"));
    return rect;
}

// The whole number at `key` (`fallback` when absent), from `low` to `high`; any other fails.
qint32 Int32Within(const MapRecord& map, const QString& key, qint32 fallback, qint32 low, qint32 high)
{
    const qint32 value = map.int32FromProto(key, fallback);
    if (value < low || value > high)
        map.fail(QStringLiteral("\"%1\" is %2, not %3 to %4").arg(key).arg(value).arg(low).arg(high));
    return value;
}

qint32 GridSize(const MapRecord& map, const QString& key, qint32 limit)
{
    if (!map.hasKey(key)) map.fail(QStringLiteral("\"%1\" is missing").arg(key));
    return Int32Within(map, key, 0, 1, limit);
}

QString NameAt(const MapRecord& owner, const QVariantList& names, qsizetype i, const QString& listKey)
{
    const QVariant name = names.at(i);
    if (name.typeId() != QMetaType::QString || name.toString().isEmpty())
        owner.fail(QStringLiteral("\"%1\" entry %2 is not a zone name").arg(listKey).arg(i + 1));
    return name.toString();
}

// The table that the data file at `path` returns; `file` names it in errors.
QVariantMap LoadDataFile(const QString& path, const QString& file)
{
    if (path.isEmpty()) MapRecord::fail(file, QString(), QStringLiteral("no such data file in the bundle"));
    const QVariant table = CVLua::loadFromURL(path);
    if (table.typeId() != QMetaType::QVariantMap) MapRecord::fail(file, QString(), QStringLiteral("not a table of named entries"));
    return table.toMap();
}

// The map last built from a data set's two files, as built, with the grid it set up: a game
// started or loaded later builds the same map from the same tables. Only a map built without a
// fault is kept.
struct KeptWorldMap {
    QString dataID;
    QVariant zonesData;
    std::shared_ptr<const WorldMap> map;
    qsizetype framedZones = 0;  // the zones placed by a frame, before the special zones
    qint32 rows = 0;
    qint32 columns = 0;
    qint32 radius = 0;
};

KeptBuild<KeptWorldMap>& keptWorldMap()
{
    static KeptBuild<KeptWorldMap> kept;
    return kept;
}

// A new shared map made of the kept one's zones, with the same draws from the random source
// that building it makes: each movable zone with a range moves anew from its original centre,
// in the map's order (a special zone draws too, and keeps the bounds its image gives).
void CopyKeptWorldMap(const KeptWorldMap& kept)
{
    std::unique_ptr<WorldMap> map = kept.map->copyZones();
    const QList<MapZone*>& zones = map->allZones();
    for (qsizetype i = 0; i < zones.size(); ++i) {
        MapZone* zone = zones.at(i);
        if (!zone->hasFlag(kZoneMovable) || (zone->xRange() == 0 && zone->yRange() == 0)) continue;
        const QRectF bounds = zone->bounds();
        zone->randomizeWithinRange();
        if (i >= kept.framedZones) zone->setBounds(bounds);
    }
    MapHex::initializeWithRows(kept.rows, kept.columns, kept.radius);
    WorldMap::setSharedMap(std::move(map));
}

// Builds the map from the data set's two files, found by `find` from their names.
template <class Find>
void LoadZonesFromFiles(const QString& dataID, Find find)
{
    const QString mapFile = QStringLiteral("%1-Map.lua").arg(dataID);
    const QString zonesFile = QStringLiteral("%1-Zones.lua").arg(dataID);
    const QVariant mapData = LoadDataFile(find(QStringLiteral("Map")), mapFile);
    const QVariant zonesData = LoadDataFile(find(QStringLiteral("Zones")), zonesFile);
    const KeptWorldMap* kept = keptWorldMap().find(mapData);
    if (kept && kept->dataID == dataID && CVLua::isSameTable(kept->zonesData, zonesData)) {
        CopyKeptWorldMap(*kept);
        return;
    }
    keptWorldMap().forget();
    WorldMap::loadZonesFrom(dataID, mapData.toMap(), zonesData.toMap(), mapFile, zonesFile);
    // What was built is kept before anything of the game changes it.
    const WorldMap* built = WorldMap::sharedMap();
    const qsizetype specials = mapData.toMap().value(QStringLiteral("specialZones")).toList().size();
    keptWorldMap().keep(mapData, KeptWorldMap{dataID, zonesData, std::shared_ptr<const WorldMap>(built->copyZones()),
                                              built->allZones().size() - specials, MapHex::rows(), MapHex::columns(),
                                              MapHex::radiusOfAccessibility()});
}

}  // namespace

void WorldMap::loadZonesFor(const Chapter& chapter)
{
    LoadZonesFromFiles(chapter.dataID(), [&chapter](const QString& name) { return chapter.urlForInfo(name); });
}

void WorldMap::loadZonesFor(const QString& dataID)
{
    LoadZonesFromFiles(dataID, [&dataID](const QString& name) { return LuaFileURL(QStringLiteral("%1-%2").arg(dataID, name)); });
}

void WorldMap::loadZonesFrom(const QString& dataID, const QVariantMap& mapData, const QVariantMap& zonesData,
                             const QString& mapFile, const QString& zonesFile)
{
    auto map = std::make_unique<WorldMap>();
    map->m_dataSetID = dataID;

    // The hex grid.
    const MapRecord mapRecord(mapData, mapFile, QString());
    const qint32 rows = GridSize(mapRecord, QStringLiteral("rows"), kMaxMapRows);
    const qint32 columns = GridSize(mapRecord, QStringLiteral("columns"), kMaxMapColumns);
    const qint32 radius =
        Int32Within(mapRecord, QStringLiteral("radius"), kDefaultRadiusOfAccessibility, 0, kMaxRadiusOfAccessibility);
    const MapRecord settings = mapRecord.record(QStringLiteral("zones"));

    auto append = [&map](std::unique_ptr<MapZone> zone, const MapRecord& where) {
        if (map->zoneWithName(zone->name())) where.fail(QStringLiteral("duplicate zone %1").arg(zone->name()));
        if (map->m_zoneList.size() >= kMaxMapZones) where.fail(QStringLiteral("more than %1 zones").arg(kMaxMapZones));
        map->appendZone(std::move(zone));
    };

    // Zones with a frame on the map, in the order of their names.
    const MapRecord sheet = MapRecord(zonesData, zonesFile, QString()).record(QStringLiteral("sheet"));
    const QVariantList frames = sheet.list(QStringLiteral("frames"));
    const MapRecord frameIndex = sheet.record(QStringLiteral("frameIndex"));
    for (auto it = frameIndex.values().cbegin(); it != frameIndex.values().cend(); ++it) {
        const QString& name = it.key();
        const MapRecord entry(frameIndex.values(), zonesFile, frameIndex.path());
        const qint32 number = entry.int32FromProto(name);
        if (number < 1 || number > frames.size())
            entry.fail(QStringLiteral("%1 names frame %2 of %3").arg(name).arg(number).arg(frames.size()));
        const QVariant frame = frames.at(number - 1);
        const QString framePath = QStringLiteral("%1.frames[%2]").arg(sheet.path()).arg(number);
        if (frame.typeId() != QMetaType::QVariantMap) MapRecord::fail(zonesFile, framePath, QStringLiteral("not a frame"));
        auto zone = std::make_unique<MapZone>(name, FrameRect(MapRecord(frame.toMap(), zonesFile, framePath)));
        zone->setDataSetID(dataID);
        zone->initializeFrom(settings, name);
        append(std::move(zone), settings);
    }

    // Special zones: no frame; an image of their own, or none.
    const QVariantList specials = mapRecord.list(QStringLiteral("specialZones"));
    for (qsizetype i = 0; i < specials.size(); ++i) {
        const QString name = NameAt(mapRecord, specials, i, QStringLiteral("specialZones"));
        auto zone = std::make_unique<MapZone>(name);
        zone->setDataSetID(dataID);
        zone->initializeFrom(settings, name);
        const MapRecord zoneSettings = settings.record(name);
        zone->setImageName(zoneSettings.stringFromProto(QStringLiteral("image")));
        QSizeF size(0, 0);
        if (!zone->hasFlag(kZoneWithoutImage)) {
            const QSize imageSize = ZoneShape::imageSizeAt(ZoneShape::pathForImageName(zone->imageName()));
            if (imageSize.isValid()) size = imageSize;
            else if (!zone->hasFlag(kZoneImageOptional))
                zoneSettings.fail(QStringLiteral("zone image %1 exists").arg(zone->imageName()));
        }
        zone->setBounds(QRectF(QPointF(0, 0), size));
        append(std::move(zone), zoneSettings);
    }

    // Neighbours, in the order listed.
    for (auto it = settings.values().cbegin(); it != settings.values().cend(); ++it) {
        const MapRecord zoneSettings = settings.record(it.key());
        if (!zoneSettings.values().contains(QStringLiteral("neighbors"))) continue;
        MapZone* zone = map->zoneWithName(it.key());
        if (!zone) continue;  // settings of a zone this data set does not place
        const MapRecord where(zoneSettings.values(), mapFile, zoneSettings.path() + QStringLiteral(".neighbors"));
        const QVariantList names = zoneSettings.list(QStringLiteral("neighbors"));
        QList<MapZone*> neighbors;
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString name = NameAt(where, names, i, QStringLiteral("neighbors"));
            if (name == zone->name()) where.fail(QStringLiteral("%1 not neighbor to itself").arg(name));
            MapZone* neighbor = map->zoneWithName(name);
            if (!neighbor) where.fail(QStringLiteral("neighbor %1 exists").arg(name));
            if (neighbors.contains(neighbor)) where.fail(QStringLiteral("duplicate %1").arg(name));
            neighbors.append(neighbor);
        }
        zone->setNeighbors(neighbors);
    }

    // Everything read: the new map and grid replace the old ones.
    MapHex::initializeWithRows(rows, columns, radius);
    setSharedMap(std::move(map));
}
