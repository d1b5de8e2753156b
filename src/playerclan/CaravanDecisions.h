// The player's decision to send a trade caravan: what the caravan dialog offers (the escort, the
// trade boxes the clan can honour), the goal bits a choice of trades makes, whether the caravan
// can go, and the one rule call that sends it. The caravan dialog and the headless player both
// send caravans through these calls.
#pragma once

#include <memory>

class Clan;
class PlayerClan;
class Treasure;
class TradeMission;

namespace CaravanDecisions {

// The escort the dialog offers at most among the regulars, and needs at least in all.
inline constexpr int kMaximumCaravanRegulars = 30;
inline constexpr int kMinimumCaravanEscort = 2;
// The caravan's sizes: small, medium (the first choice), large.
inline constexpr int kSmallCaravan = 1;
inline constexpr int kMediumCaravan = 2;
inline constexpr int kLargeCaravan = 3;
// A clan sells goods only above this stock, herds only above this herd.
inline constexpr int kMostGoodsKept = 19;
inline constexpr int kMostHerdsKept = 100;

// The limits and first values of the escort's two sliders.
struct CaravanLimits {
    int eliteMax = 0;    // the warriors
    int elite = 0;       // the recommended elite escort
    int regularMax = 0;  // the muster, at most 30
    int regular = 0;     // the recommended regular escort
    int jointMax = 0;    // elite and regulars together: the horses less the leader's
};
CaravanLimits caravanLimits(const PlayerClan& us);

// What the player asks of the caravan: a trade route, or the boxes ticked.
struct Trade {
    bool establishRoute = false;
    bool sellFood = false, buyFood = false;
    bool sellGoods = false, buyGoods = false;
    bool sellHerds = false, buyHerds = false;
    bool sellHorses = false, buyHorses = false;
    bool sellTreasure = false, buyTreasure = false;
};

// Whether the target keeps horses; with no target chosen yet it counts as keeping them.
bool keepsHorses(const Clan* target);

// The commodity boxes the clan can honour with that target.
struct TradeOptions {
    bool sellFood = false, buyFood = false;
    bool sellGoods = false, buyGoods = false;
    bool sellHerds = false, buyHerds = false;
    bool sellHorses = false, buyHorses = false;
};
TradeOptions tradeOptions(const PlayerClan& us, const Clan* target);

// The goal bits of a trade with `target`: the route alone when it is chosen; else a bit for
// every ticked box, but a herd sale only above 100 herds, a horse trade only with a clan that
// keeps horses, and a horse sale only while the clan's own horses are not scant.
int goalFor(const Trade& trade, const PlayerClan& us, const Clan& target);

// Whether the trade is complete: a sale with a purchase, a treasure sold (with one chosen), a
// treasure bought, or the route.
bool isCompleteTrade(const Trade& trade, bool treasureChosen, const Clan* target);

// Whether the caravan can go: a leader (a person index from 1), an escort of two, a target and a
// complete trade.
bool canSendCaravan(int leader, int elite, int regular, const Clan* target, const Trade& trade, bool treasureChosen);

// Sends the caravan with those goal bits to `target`, led by person `leader` with that escort,
// of that size (1 to 3), carrying `treasure` to sell (or none); pays what choosing that leader
// earns and answers the clan's concern about sending caravans.
std::shared_ptr<TradeMission> sendCaravan(Clan& target, int goal, int leader, int elite, int regular, int size,
                                          std::shared_ptr<Treasure> treasure);

}  // namespace CaravanDecisions
