// Where the sample chapter's clans live: each takes its first zones from the names its template
// lists, the player clan first, and the others are placed again until the player clan has two
// neighbours; then the clan learns who its neighbours are.
#include "chapters/GaldricGame.h"
#include "playerclan/PlayerClan.h"

#include "model/Clan.h"
#include "utilities/DataRecord.h"
#include "utilities/Log.h"
#include "map/MapHex.h"

namespace {

// Placing the clans again until the player clan has two neighbours gives up after this many
// rounds: the chapter's zones then cannot seat them so, which is a fault of its data.
constexpr int kPlacementRounds = 200;
constexpr int kNeighborsWanted = 2;

QStringList startingZonesOf(const Clan& clan)
{
    QStringList names;
    for (const QVariant& name : arrayFromProto(clan.blueprint(), QStringLiteral("startingZones"))) names.append(name.toString());
    return names;
}

int zoneCountOf(const Clan& clan) { return int32FromProto(clan.blueprint(), QStringLiteral("zoneCount"), 2); }

}  // namespace

void GaldricGame::initializeClans()
{
    // Without clans (world services that make none) there is nothing to place.
    Clan* player = Clan::playerClanIfAny();
    if (!player) return;
    const QStringList home = startingZonesOf(*player);
    if (!home.isEmpty()) {
        VH_ASSERT(player->addZonesFrom(zoneCountOf(*player), home),
                  QStringLiteral("Unable to add zones for %1").arg(player->name()));
        MapHex::exploreZones(player->mapZones(), true);
    }

    QList<Clan*> placed;
    for (Clan* clan : Clan::allClans())
        if (!clan->isPlayerClan() && clan->isActive() && !startingZonesOf(*clan).isEmpty()) placed.append(clan);
    if (placed.isEmpty()) return;
    for (int round = 1;; ++round) {
        for (Clan* clan : placed)
            VH_ASSERT(clan->addZonesFrom(zoneCountOf(*clan), startingZonesOf(*clan)),
                      QStringLiteral("Unable to add %1 zones for %2").arg(zoneCountOf(*clan)).arg(clan->name()));
        if (player->neighboringClans().size() >= kNeighborsWanted) break;
        VH_ASSERT(round < kPlacementRounds, QStringLiteral("no placement gives %1 two neighbours").arg(player->name()));
        Log::message(QStringLiteral("redoing clan locations (%1)").arg(round));
        for (Clan* clan : placed) clan->resetZones();
    }
    for (Clan* clan : placed) MapHex::exploreZones(clan->mapZones(), true);

    // Neighbours, and what the clan knows of the clans around it.
    if (PlayerClan* ours = PlayerClan::playerClan()) ours->calculateNeighbors();
    for (Clan* clan : placed) {
        if (clan->culture() == 3)
            clan->setKnowledge(clan->isNeighbor() ? 1 : clan->knowledge());
        else if (clan->isNeighbor() || (clan->culture() == 4 && clan->isClose()))
            clan->setKnowledge(2);
    }
}
