// A clan's treasures: gaining one takes it out of the game's pools, losing one, and the random
// picks that trade and plunder make among them.
#include "model/Clan.h"

#include "model/ModelWorld.h"
#include "game/TreasureDefinition.h"
#include "utilities/RandomPicks.h"

namespace {

// Treasures bound to the clan that no trade may take, whatever their definition says.
constexpr int kBoundTreasures[] = {1318, 1320};

bool IsTradable(const Treasure& treasure)
{
    for (int key : kBoundTreasures)
        if (treasure.key() == key) return false;
    const TreasureDefinitionPtr& definition = treasure.definition();
    return !(definition && definition->neverTrade());
}

}  // namespace

void Clan::gainTreasure(const TreasurePtr& treasure)
{
    if (treasure) ModelWorld::shared().treasureLeftThePools(treasure->key());
    m_treasures.addTreasure(treasure);
}

void Clan::loseTreasure(const TreasurePtr& treasure) { m_treasures.removeTreasure(treasure); }

TreasurePtr Clan::randomTradableTreasure() const
{
    QList<TreasurePtr> tradable;
    for (const TreasurePtr& treasure : m_treasures.allTreasures())
        if (IsTradable(*treasure)) tradable.append(treasure);
    return randomElementOrNil(tradable);
}
