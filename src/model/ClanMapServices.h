// The clan registry's answers to what the hex grid and the zone map ask of the clans: every
// clan, each clan's lands, names and the player clan's centre. The game's map services build on
// it; tests of the lands install it alone.
#pragma once

#include "map/MapServices.h"

class ClanMapServices : public MapServices {
public:
    QList<Clan*> allClans() const override;
    QList<MapZone*> mapZonesOfClan(const Clan* clan) const override;
    Clan* clanWithIndex(int index) const override;
    QString nameOfClan(const Clan* clan) const override;
    QPointF playerClanCenter() const override;
};
