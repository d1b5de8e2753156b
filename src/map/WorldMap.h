// The world map of the running game: every zone, built from the chapter's "Map" and "Zones"
// data, and the questions of where things are: the zone or clan at a point, the zones and
// clans along a trail, the hexes of a zone, a random hex near the player's clan and the compass
// direction between two points. The map owns its zones; its movable zones are saved with the
// game. Changes happen on the main thread; another thread takes sharedMapReference() once.
#pragma once

#include "map/MapGeometry.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

class Chapter;
class Clan;
class MapZone;
class SaveFile;

class WorldMap {
public:
    WorldMap();
    ~WorldMap();
    WorldMap(const WorldMap&) = delete;
    WorldMap& operator=(const WorldMap&) = delete;

    // --- The shared map --------------------------------------------------------------------
    // The running game's map, made empty on first use.
    static WorldMap* sharedMap();
    // The same, held for a reader on another thread.
    static std::shared_ptr<const WorldMap> sharedMapReference();
    // Replaces the shared map (nullptr: an empty one on next use).
    static void setSharedMap(std::unique_ptr<WorldMap> map);

    // Builds a new shared map from the chapter's data files "Map" and "Zones" (urlForInfo:
    // "<dataID>-Map.lua", "<dataID>-Zones.lua") and sets up the hex grid from it.
    static void loadZonesFor(const Chapter& chapter);
    // The same for a data set's files in the main bundle.
    static void loadZonesFor(const QString& dataID);
    // The same from the files' tables as the Lua loader returns them; `mapFile` and `zonesFile`
    // name the files in errors. On a fault in the data it fails naming the file and the record,
    // and the shared map and the hex grid stay as they were.
    static void loadZonesFrom(const QString& dataID, const QVariantMap& mapData, const QVariantMap& zonesData,
                              const QString& mapFile, const QString& zonesFile);

    // A new map of copies of this map's zones, in the same order: their settings, bounds and
    // neighbours, without clans.
    std::unique_ptr<WorldMap> copyZones() const;

    // The data set whose images the zones use.
    const QString& dataSetID() const { return m_dataSetID; }

    // --- Zones -----------------------------------------------------------------------------
    const QList<MapZone*>& allZones() const { return m_zoneList; }
    // Appends a zone (the loader and tests); the map owns it.
    MapZone* appendZone(std::unique_ptr<MapZone> zone);
    MapZone* zoneWithName(const QString& name) const;
    // -1 when there is none.
    qsizetype indexOfZoneWithName(const QString& name) const;

    // --- Lookups ---------------------------------------------------------------------------
    // The first zone in map order, not of flag 0x2000, of that priority, containing the point.
    MapZone* zoneAtPointPriority(const QPointF& point, qint32 priority) const;
    // Priorities 2, 1, 0 and -1 in turn; in a later chapter's rules, the zones across the
    // Dunmara when nothing else is found.
    MapZone* zoneAtPoint(const QPointF& point) const;
    // The first zone, not of flag 0x2000, whose bounds grown by `tolerance` contain the point.
    MapZone* zoneNearPoint(const QPointF& point, qreal tolerance) const;
    // The first clan in registry order whose lands hold the zone.
    Clan* clanWithZone(const MapZone* zone) const;
    Clan* clanAtPoint(const QPointF& point) const;
    // The first clan at the point moved by up to 2 in each direction.
    Clan* clanNearPoint(const QPointF& point) const;
    // The zones whose centres lie within 100 of the trail, nearest to the start first.
    QList<MapZone*> zonesOnTrailFrom(const QPointF& from, const QPointF& to) const;
    // The clans holding those zones, each once, leaving out the two given ones.
    QList<Clan*> clansOnTrailFrom(const QPointF& from, const QPointF& to, const Clan* excluding,
                                  const Clan* andExcluding) const;
    // The hexes under the zone as row × 1000 + column, each once.
    QList<qint32> hexesInZone(const MapZone& zone) const;
    // A random accessible hex 4 to `within` steps out along (dRow, dColumn) from near the
    // player clan's hex: kind 0 unexplored, 1 explored, other kinds either; with no clan at its
    // centre unless `occupied`; not in a zone of `excluding` (zones of priority -1 do not
    // count). kNoHex after 500 tries.
    HexPosition hexOfType(qint32 kind, qint32 dRow, qint32 dColumn, qint32 within,
                          const std::optional<QList<MapZone*>>& excluding, bool occupied) const;
    // For the goal -10 (exploring at home) whether the hex under the zone's label centre is
    // accessible; for any other goal whether it is explored.
    bool isZone(const MapZone& zone, qint32 goal) const;
    // "north", "northeast", ... "west" from one point to another.
    static QString directionFrom(const QPointF& from, const QPointF& to);

    // --- Saved form: the movable zones' names and centres ------------------------------------
    void saveTo(SaveFile& file) const;
    // Centres the named zones at their saved points; an earlier chapter's save is read and
    // dropped.
    void loadFrom(SaveFile& file);
    // Reads the same entries into a dictionary from zone name to centre.
    static QHash<QString, QPointF> loadMovableZonesFrom(SaveFile& file);

private:
    QString m_dataSetID;
    std::vector<std::unique_ptr<MapZone>> m_zones;
    QList<MapZone*> m_zoneList;
    QHash<QString, MapZone*> m_byName;  // the first zone of each name
};
