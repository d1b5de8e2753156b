// What the hex grid and the zone map ask of the rest of the game: the chapter's rule code, the
// clans with their lands and the player clan's centre (from the game state and the clan
// registry), and the signal that the map image must be rebuilt (to the map-image builder).
// The game installs its services when it starts; until then the map answers as a game of this
// chapter without clans would, and no one is told of changes.
#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <functional>

class Clan;
class MapZone;

class MapServices {
public:
    virtual ~MapServices() = default;

    // The game's chapter code (Game::chapterCode): 1 in this chapter; 2 selects the rules
    // of a later chapter.
    virtual int chapterCode() const { return 1; }
    // Every clan of the registry, in registry order.
    virtual QList<Clan*> allClans() const { return {}; }
    // The clan's lands (its mapZones), in the order they were given.
    virtual QList<MapZone*> mapZonesOfClan(const Clan* clan) const { return {}; }
    // The clan at that registry index (counted from 1), or nullptr.
    virtual Clan* clanWithIndex(int index) const { return nullptr; }
    // The clan's name, for descriptions.
    virtual QString nameOfClan(const Clan* clan) const { return {}; }
    // The player clan's centre (the centroid of its zones); the zero point without one.
    virtual QPointF playerClanCenter() const { return {}; }

    // The installed services; a default instance when none is installed.
    static MapServices& current();
    // Installs `services`, which the caller keeps alive while installed; nullptr restores
    // the default.
    static void install(MapServices* services);

    // The map-image builder's request to rebuild its image, called on the
    // main thread whenever a hex's state byte changes. Empty: nothing is told.
    static void setNeedsRebuildHandler(std::function<void()> handler);
    static void setNeedsRebuild();
};
