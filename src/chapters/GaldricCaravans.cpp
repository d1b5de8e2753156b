// Caravans: what a caravan's cargo is worth, the leader's bargaining, what it buys from the other
// clan's tradable stocks, what goes back home unspent, the sentence the trade news shows, the
// news that reports a caravan, and the news once every clan of a people has been visited.
#include "chapters/GaldricGame.h"
#include "chapters/GaldricIds.h"

#include "game/Mission.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "utilities/Log.h"

namespace {

// The climate's change raises the worth of food.
constexpr int kConcernClimateChange = 625;
// How hard it is to bargain with a clan that lives by trade, and with any other.
constexpr int kTradingClanLevel = 4;
constexpr int kOtherClanLevel = 2;
// The options of the bargaining test.
constexpr int kBargainingOptions = 5;
// The buying power a degree of success adds, and a degree of failure takes away.
constexpr double kSuccessPerDegree = 0.1;
constexpr double kFailurePerDegree = 0.075;
// The peoples whose cattle and horses the text names their own way.
constexpr int kTreasureGoals = goal_BuyTreasure | goal_SellTreasure;

// "a", "a and b", "a, b and c".
QString listed(const QStringList& items)
{
    if (items.size() <= 1) return items.join(QString());
    return QStringLiteral("%1 and %2").arg(items.mid(0, items.size() - 1).join(QStringLiteral(", ")), items.last());
}

// What the other clan offers to this trade.
struct Stocks {
    int goods = 0;
    int cattle = 0;
    int horses = 0;
    int food = 0;
};

struct Purchase {
    int goods = 0;
    int cattle = 0;
    int food = 0;
    int horses = 0;
    bool traded = false;
    bool refundable = true;  // false when the rest of the buying power went on goods
};

// Spends the buying power `r` on what the goals ask for, a unit of each at a time, while a pass
// changes what is left.
Purchase buy(int goal, Stocks stocks, double foodValue, int horseValue, int& r)
{
    Purchase bought;
    while (r >= 1) {
        const int before = r;
        if ((goal & goal_BuyGoods) && stocks.goods >= 1) {
            ++bought.goods;
            --stocks.goods;
            --r;
            bought.traded = true;
        }
        if ((goal & goal_BuyCattle) && r >= 1 && stocks.cattle >= 1) {
            ++bought.cattle;
            --stocks.cattle;
            --r;
            bought.traded = true;
        }
        if ((goal & goal_BuyFood) && 2 * foodValue <= r && stocks.food >= 1) {
            bought.food += 2;
            stocks.food -= 2;
            r = int(r - 2 * foodValue);
            bought.traded = true;
        }
        if ((goal & goal_BuyHorses) && stocks.horses >= 1) {
            if (r >= horseValue) {
                ++bought.horses;
                r -= horseValue;
                if (r == before) return bought;
                bought.traded = true;
                --stocks.horses;
                if (r < 1) return bought;
            } else if (!(goal & (goal_BuyGoods | goal_BuyFood | goal_BuyCattle))) {
                // Too little left for a horse: it goes on goods, and nothing comes back.
                bought.goods += qMin(stocks.goods, r);
                bought.traded = true;
                bought.refundable = false;
                return bought;
            }
        }
        if (r == before) break;
    }
    return bought;
}

}  // namespace

QString GaldricGame::resultsFromCaravan(TradeMission& m)
{
    Clan* them = Clan::clanWithIndexIfAny(m.clan());
    PlayerClan* us = PlayerClan::playerClan();
    if (!them || !us) {
        Log::error(QStringLiteral("resultsFromCaravan: no clan %1 to trade with").arg(m.clan()));
        m.returnLoot();
        return QString();
    }
    Person* leader = m.leaderPerson();
    // The year without a summer; 0 while there has been none (year 0 is the clan's first).
    const int noSummer = integerVariable(QStringLiteral("noSummer"));
    const bool summerless = noSummer > 0 && year() == noSummer;
    const bool afterSummerless = noSummer > 0 && year() == noSummer + 1;

    // 1-3. The cargo's worth and what helps the bargaining.
    const double foodValue = (us->foodIsSurplus() ? 0.9 : 1.0) * variable(QStringLiteral("foodTradeValue"))->doubleValue()
                                 * (summerless ? 2 : 1)
                             + us->levelOfConcern(kConcernClimateChange);
    const int horseValue = integerVariable(QStringLiteral("horseTradeValue"));
    const int basic = int(foodValue * m.food() + m.goods() + m.herds() + horseValue * m.horses());
    int modifier = integerVariable(QStringLiteral("tradeBonus"));
    if (variableHoldsClan(QStringLiteral("bargainingBonusClans"), *them)) modifier += 3;
    if (leader && leader->isOnRing()) modifier += 1;
    if (us->blessingActive(QStringLiteral("Trading"))) modifier += 1;

    // 4-5. The leader's bargaining sets the buying power.
    const bool tradingClan = them->isStereotype(QStringLiteral("trade")) || them->isStereotype(QStringLiteral("richRam"));
    int degree = 0;
    const bool success = test(QStringLiteral("Bargaining"), leader ? int(leader->bargaining()) : 0, QStringLiteral("Caravan"),
                              tradingClan ? kTradingClanLevel : kOtherClanLevel, m.leader(), kBargainingOptions, modifier,
                              QString(), &degree, true);
    const double power = success ? basic + kSuccessPerDegree * basic * degree : basic - kFailurePerDegree * basic * (degree - 1);
    const int actual = qMax(1, int(power));
    int r = actual;

    // 6-7. What the other clan offers, and what the caravan buys of it.
    Stocks stocks{them->tradableGoods(), them->tradableHerds(), them->tradableHorses(), them->tradableFood()};
    const int divisor = summerless ? 10 : afterSummerless ? 2 : 1;
    stocks.goods /= divisor;
    stocks.cattle /= divisor;
    stocks.horses /= divisor;
    stocks.food /= divisor;
    const int goal = m.goal();
    const Purchase bought = buy(goal, stocks, foodValue, horseValue, r);

    setVariableToPerson(QStringLiteral("p"), leader, m.leader());
    if (!bought.traded) {
        // 8. Nothing to be had: the whole cargo comes home.
        m.returnLoot();
        Log::message(QStringLiteral("no trade."));
        setVariableToInteger(QStringLiteral("chosenGoods"), 0);
        setVariableToInteger(QStringLiteral("chosenHerds"), 0);
        setVariableToInteger(QStringLiteral("chosenHorses"), 0);
        QString text = QStringLiteral("We weren’t able to trade at all.");
        if (goal & goal_SellGoods) {
            text += them->culture() == us->culture()
                        ? QStringLiteral(" They preferred goods with <their clan designs/their own designs to ours>.")
                        : QStringLiteral(" They didn’t <think much of/value> the <designs/decoration> of our goods.");
        }
        bool shortage = false;
        if ((goal & goal_BuyFood) && stocks.food == 0) {
            text += QStringLiteral(" They couldn’t spare any food.");
            shortage = true;
        }
        if ((goal & goal_BuyGoods) && stocks.goods == 0) {
            text += QStringLiteral(" They had no surplus trade goods.");
            shortage = true;
        }
        if (shortage && booleanVariable(QStringLiteral("cataclysmIsRecent")))
            text += QStringLiteral(" Considering the skyfall, this was not a surprise.");
        return replacePlaceholdersIn(text);
    }

    // 9. What was not spent goes back home, food first.
    if (r >= 1 && bought.refundable) {
        const double factor = double(basic) / actual;
        Log::message(QString::asprintf("refund. unused saleValue=%d basic=%d actual=%d factor=%f\n", r, basic, actual, factor));
        int j = int(factor * r);
        if (j >= 1 && foodValue > 0) {
            const double k = qMin(foodValue * m.food(), double(j));
            j -= int(k);
            const int units = int(k / foodValue);
            m.setFood(m.food() - units);
            us->setFood(us->food() + units);
        }
        if (j >= 1) {
            const int n = qMin(j, m.herds());
            j -= n;
            m.setHerds(m.herds() - n);
            us->setHerds(us->herds() + n);
        }
        if (j >= 1 && horseValue > 0) {
            const int v = qMin(j, horseValue * m.horses());
            j -= v;
            m.setHorses(m.horses() - v / horseValue);
            us->setHorses(us->horses() + v / horseValue);
        }
        if (j >= 1) {
            const int n = qMin(j, m.goods());
            j -= n;
            m.setGoods(m.goods() - n);
            us->setGoods(us->goods() + n);
        }
        if (j != 0)
            Log::message(QString::asprintf("refund failed? saleValue=%d basic=%d actual=%d factor=%f\n", j, basic, actual, factor));
    }

    // 10. The purchases change hands.
    us->setHerds(us->herds() + bought.cattle);
    them->setHerds(them->herds() - bought.cattle);
    us->setFood(us->food() + bought.food);
    us->setGoods(us->goods() + bought.goods);
    them->setGoods(them->goods() - bought.goods);
    us->setHorses(us->horses() + bought.horses);
    them->setHorses(them->horses() - bought.horses);
    setVariableToInteger(QStringLiteral("chosenGoods"), m.goods());
    setVariableToInteger(QStringLiteral("chosenHerds"), m.herds());
    setVariableToInteger(QStringLiteral("chosenHorses"), m.horses());
    setVariableToInteger(QStringLiteral("g"), bought.goods);
    setVariableToInteger(QStringLiteral("c"), bought.cattle);
    setVariableToInteger(QStringLiteral("h"), bought.horses);

    // 11-12. The sentence.
    QStringList sold;
    if (m.herds() >= 1) sold << QStringLiteral("<chosenHerds> <cow#cattle>");
    if (m.food() >= 1) sold << foodAsText(m.food());
    if (m.goods() >= 1) sold << QStringLiteral("<chosenGoods> <cow’s#cows’> worth of goods");
    if (m.horses() >= 1) sold << QStringLiteral("<chosenHorses> <horse#horses>");
    QStringList got;
    if (bought.cattle >= 1)
        got << (them->culture() == Galdric::kRamsCulture ? QStringLiteral("<c> <shaggy cow#shaggy cattle>") : QStringLiteral("<c> <cow#cattle>"));
    if (bought.food >= 1) got << foodAsText(bought.food);
    if (bought.goods >= 1) got << QStringLiteral("<g> <cow’s#cows’> worth of goods");
    if (bought.horses >= 1)
        got << (them->culture() == Galdric::kWheelsCulture ? QStringLiteral("<h> <pulling horse#pulling horses>")
                                                  : QStringLiteral("<h> <horse#horses>"));
    const QString opening = m.treasure() ? QStringLiteral("<p.null><He/She> traded ") : QStringLiteral("We traded ");
    return replacePlaceholdersIn(opening + listed(sold) + QStringLiteral(" for ") + listed(got) + QStringLiteral("."));
}

QString GaldricGame::sceneForCaravan(const Mission& mission)
{
    if (tricksterTroubleForMission(mission)) return QStringLiteral("news_TricksterTrade");
    if (mission.goal() & kTreasureGoals) return QStringLiteral("mission_TradeTreasure");
    return QStringLiteral("news_Trade");
}

void GaldricGame::visit(KeyValueCoding* visited, int why)
{
    const auto* clan = dynamic_cast<const Clan*>(visited);
    if (!clan || (why != type_TradeMission && why != type_DiplomaticMission)) return;
    static const char* const kCaravanNews[] = {"news_CaravanVisitedAllRams", "news_CaravanVisitedAllRiders",
                                               "news_CaravanVisitedAllWheels"};
    static const char* const kEmissaryNews[] = {"news_EmissaryVisitedAllRams", "news_EmissaryVisitedAllRiders",
                                                "news_EmissaryVisitedAllWheels"};
    const int culture = clan->culture();
    if (culture < Galdric::kRamsCulture || culture > Galdric::kWheelsCulture) return;
    int known = 0;
    int visitedCount = 0;
    for (const Clan* other : Clan::allClans()) {
        if (other->isGroup() || other->isPlayerClan() || !other->isActive() || other->knowledge() <= 0
            || other->culture() != culture)
            continue;
        ++known;
        const int visits = why == type_TradeMission ? other->visitsByCaravan() : other->visitsByEmissary();
        if (visits > 0) ++visitedCount;
    }
    if (known != visitedCount) return;
    const QString news = QString::fromLatin1((why == type_TradeMission ? kCaravanNews : kEmissaryNews)[culture - Galdric::kRamsCulture]);
    if (sceneUsed(news) || isInQueue(news)) return;
    queueScript(news, 0);
}
