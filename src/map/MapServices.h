// What the hex grid and the zone map ask of the rest of the game: the chapter's rule code, the
// clans with their lands and the player clan's centre (from the game state and the clan
// registry), and the signal that the map image must be rebuilt (to the map-image builder).
// The game installs its services when it starts; asking the map's services before any are
// installed is an error that names them.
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
    virtual int chapterCode() const = 0;
    // Every clan of the registry, in registry order.
    virtual QList<Clan*> allClans() const = 0;
    // The clan's lands (its mapZones), in the order they were given.
    virtual QList<MapZone*> mapZonesOfClan(const Clan* clan) const = 0;
    // The clan at that registry index (counted from 1), or nullptr.
    virtual Clan* clanWithIndex(int index) const = 0;
    // The clan's name, for descriptions.
    virtual QString nameOfClan(const Clan* clan) const = 0;
    // The player clan's centre (the centroid of its zones); the zero point without one.
    virtual QPointF playerClanCenter() const = 0;

    // The installed services; without any, the assertion names these services.
    static MapServices& current();
    // Installs `services`, which the caller keeps alive while installed; nullptr removes them.
    static void install(MapServices* services);

    // The map-image builder's request to rebuild its image, called on the
    // main thread whenever a hex's state byte changes. Empty: nothing is told.
    static void setNeedsRebuildHandler(std::function<void()> handler);
    static void setNeedsRebuild();
};
