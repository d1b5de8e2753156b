// The clan registry seen from the map.
#include "model/ClanMapServices.h"

#include "model/Clan.h"

// Passes the map's questions on to Clan. A null clan yields no zones and a null name, a missing
// player clan a point at (0, 0), while an index lookup may itself return null.
QList<Clan*> ClanMapServices::allClans() const { return Clan::allClans(); }

QList<MapZone*> ClanMapServices::mapZonesOfClan(const Clan* clan) const
{
    return clan ? clan->mapZones() : QList<MapZone*>();
}

Clan* ClanMapServices::clanWithIndex(int index) const { return Clan::clanWithIndexIfAny(index); }

QString ClanMapServices::nameOfClan(const Clan* clan) const { return clan ? clan->name() : QString(); }

QPointF ClanMapServices::playerClanCenter() const
{
    const Clan* player = Clan::playerClanIfAny();
    return player ? player->center() : QPointF();
}
