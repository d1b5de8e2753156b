// The caravan decision.
#include "playerclan/CaravanDecisions.h"

#include "game/Game.h"
#include "game/Mission.h"
#include "model/Person.h"
#include "platform/Assert.h"
#include "playerclan/PlayerClan.h"
#include "script/MissionTypes.h"
#include "script/QueueKinds.h"
#include "script/ScriptTypes.h"

#include <algorithm>

CaravanDecisions::CaravanLimits CaravanDecisions::caravanLimits(const PlayerClan& us)
{
    CaravanLimits limits;
    limits.eliteMax = us.warriors();
    limits.elite = us.recommendedEliteFor(type_TradeMission);
    // A muster of 45 offers 30 regulars, a muster of 12 offers 12.
    limits.regularMax = std::min(us.musterFor(kDoOffensiveBattle), kMaximumCaravanRegulars);
    limits.regular = us.recommendedRegularFor(type_TradeMission);
    // With no horses the subtraction gives -1; the clamp keeps the limit at 0.
    limits.jointMax = std::max(0, us.horses() - 1);
    return limits;
}

bool CaravanDecisions::keepsHorses(const Clan* target) { return !target || target->hasHorses(); }

CaravanDecisions::TradeOptions CaravanDecisions::tradeOptions(const PlayerClan& us, const Clan* target)
{
    TradeOptions options;
    options.sellFood = us.isOKToSellFood();
    options.buyFood = us.isOKToBuyFood();
    // The limit itself is still kept: 19 goods offer no sale, 20 do.
    options.sellGoods = us.goods() > kMostGoodsKept;
    options.buyGoods = true;
    options.sellHerds = us.herds() > kMostHerdsKept;
    options.buyHerds = true;
    options.sellHorses = keepsHorses(target) && !us.horsesAreScant();
    options.buyHorses = keepsHorses(target);
    return options;
}

int CaravanDecisions::goalFor(const Trade& trade, const PlayerClan& us, const Clan& target)
{
    // The route excludes the other goals, so boxes ticked beside it are dropped.
    if (trade.establishRoute) return goal_EstablishRoute;
    int goal = 0;
    // A ticked box that the clan or the target cannot honour is left out without notice. When no
    // box survives the result is 0, which sendCaravan's assertion rejects.
    if (trade.sellHerds && us.cowEquivalent() > kMostHerdsKept) goal |= goal_SellCattle;
    if (trade.buyHerds) goal |= goal_BuyCattle;
    if (trade.sellTreasure) goal |= goal_SellTreasure;
    if (trade.buyTreasure) goal |= goal_BuyTreasure;
    if (trade.sellHorses && target.hasHorses() && !us.horsesAreScant()) goal |= goal_SellHorses;
    if (trade.buyHorses && target.hasHorses()) goal |= goal_BuyHorses;
    if (trade.sellGoods) goal |= goal_SellGoods;
    if (trade.buyGoods) goal |= goal_BuyGoods;
    if (trade.sellFood) goal |= goal_SellFood;
    if (trade.buyFood) goal |= goal_BuyFood;
    return goal;
}

bool CaravanDecisions::isCompleteTrade(const Trade& trade, bool treasureChosen, const Clan* target)
{
    if (trade.establishRoute) return true;
    // Horse boxes count only with a target that keeps horses: selling horses and buying food is
    // incomplete with a clan that has none. A treasure sold or bought needs no matching trade on
    // the other side.
    const bool horses = keepsHorses(target);
    const bool sale = trade.sellHerds || trade.sellFood || trade.sellGoods || (trade.sellHorses && horses);
    const bool purchase = trade.buyHerds || trade.buyFood || trade.buyGoods || (trade.buyHorses && horses);
    return (sale && purchase) || (trade.sellTreasure && treasureChosen) || trade.buyTreasure;
}

bool CaravanDecisions::canSendCaravan(int leader, int elite, int regular, const Clan* target, const Trade& trade, bool treasureChosen)
{
    // The leader is not part of the escort count, so one elite and one regular just suffice. The
    // target is tested before the trade because isCompleteTrade takes a missing target as keeping
    // horses.
    return leader >= 1 && elite + regular >= kMinimumCaravanEscort && target && isCompleteTrade(trade, treasureChosen, target);
}

std::shared_ptr<TradeMission> CaravanDecisions::sendCaravan(Clan& target, int goal, int leader, int elite, int regular, int size,
                                                            std::shared_ptr<Treasure> treasure)
{
    VH_PARAMETER_ASSERT(leader >= 1 && goal != 0);
    VH_PARAMETER_ASSERT(size >= kSmallCaravan && size <= kLargeCaravan);
    PlayerClan& us = *PlayerClan::playerClan();
    // The last argument is the escort and one more for the leader: 3 elite and 5 regulars give 9.
    auto mission = std::make_shared<TradeMission>(goal, leader, elite, regular, elite + regular + 1);
    // Target, treasure and size are set before sendMission, so the game receives the mission
    // complete.
    mission->setClan(target.index());
    mission->setTreasure(std::move(treasure));
    mission->setCaravanSize(size);
    Game::sharedGame().sendMission(mission);
    // When no person has that index, only the leader's reward is skipped; the caravan has already
    // gone.
    if (const Person* person = us.personWithIndex(leader)) us.choseMissionLeader(*person);
    us.sentCaravan(target);
    return mission;
}
