// The saved world that lives in class-level registries rather than in the game object: the zone
// map, the hex grid, the families, the player clan and the other clans.
// The writer and the reader walk the same records in the same order.
#include "game/Game.h"

#include "platform/Assert.h"
#include "script/Chapter.h"
#include "model/Clan.h"
#include "model/Lineage.h"
#include "playerclan/PlayerClan.h"
#include "map/MapHex.h"
#include "utilities/SaveFile.h"
#include "map/WorldMap.h"

namespace {

// Written in the player clan's place when the registry has no player clan. A clan record opens
// with its boolean bytes (0 or 1 each), so its first int32 is never -1.
constexpr qint32 kNoPlayerClan = -1;

}  // namespace

void Game::saveWorldTo(SaveFile& file) const
{
    WorldMap::sharedMap()->saveTo(file);
    MapHex::saveTo(file);
    Lineage::saveRegistryTo(file);
    if (const Clan* player = Clan::playerClanIfAny()) player->saveTo(file);
    else file.outputInt32(kNoPlayerClan);
    Clan::saveAllTo(file);
}

QHash<QString, QPointF> Game::loadWorldFrom(SaveFile& file, const Chapter& chapter)
{
    QHash<QString, QPointF> movableZones;
    if (chapter.isCurrentOrTutorial()) {
        WorldMap::loadZonesFor(chapter);
        WorldMap::sharedMap()->loadFrom(file);
    } else {
        movableZones = WorldMap::loadMovableZonesFrom(file);
    }
    MapHex::initializeFrom(file);
    Lineage::initializeFrom(file);
    Clan::reset();
    if (file.readInt32() != kNoPlayerClan) {
        file.unreadInt32();
        Clan* player = Clan::adopt(std::make_unique<PlayerClan>());
        player->initFrom(file);
        VH_ASSERT(Clan::playerClanIfAny() == player, QStringLiteral("not player clan"));
    }
    Clan::initializeFrom(file);
    return movableZones;
}
