// Missions to another clan: the emissary with its gifts and the caravan with its loads.
#include "game/Mission.h"

#include "game/Game.h"
#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "utilities/Log.h"
#include "map/MapHex.h"
#include "model/Person.h"

#include <iterator>

namespace {


// Rounds up a non-negative quotient.
int ceilingOf(int numerator, int denominator) { return (numerator + denominator - 1) / denominator; }

}  // namespace

// --- ClanMission ------------------------------------------------------------------------------------

Clan& ClanMission::targetClan() const
{
    // The result is a reference, so a mission without a target has nothing to return. Methods that
    // must cope with that, such as description and setVariables, use clanWithIndexIfAny instead.
    VH_ASSERT(m_clan >= 1, QStringLiteral("ClanMission clan invalid %1").arg(m_clan));
    return *Clan::clanWithIndex(m_clan);
}

void ClanMission::departFromPlayerClan()
{
    Mission::departFromPlayerClan();
    // A feud mission leaves the player's goods, herds and horses alone, so everything below is
    // skipped for it.
    if (m_goal == goal_ResolveFeud) return;
    PlayerClan& player = *PlayerClan::playerClan();
    // Nothing here limits the loads to what the clan owns; they must be settled beforehand, as
    // TradeMission does by calling fillLoads first.
    player.setGoods(player.goods() - m_goods);
    player.setHerds(player.herds() - m_herds);
    player.setHorses(player.horses() - m_horses);
    if (!Game::isMorvain()) return;
    Log::message(QStringLiteral("Mission departing with %1 herds, %2 horses").arg(m_herds).arg(m_horses));
    if (m_herds > 0) {
        // Added to the variable's present value, so departures accumulate: missions with 10 and
        // then 15 herds raise it by 25.
        Game::setVariableToInteger(QStringLiteral("herdGrantOffset"), Game::integerVariable(QStringLiteral("herdGrantOffset")) + m_herds);
        player.debugHerds(QStringLiteral("mission"));
    }
    if (m_horses > 0) {
        Game::setVariableToInteger(QStringLiteral("horsesGrantOffset"),
                                   Game::integerVariable(QStringLiteral("horsesGrantOffset")) + m_horses);
        player.debugHorses(QStringLiteral("mission"));
    }
}

void ClanMission::setVariables()
{
    Mission::setVariables();
    const Clan* clan = Clan::clanWithIndexIfAny(m_clan);
    // With no clan an empty value is written, so that scripts do not go on seeing the target of an
    // earlier mission.
    Game::setVariableToValue(QStringLiteral("otherClan"), clan ? OSLValue::valueWithClan(clan) : OSLValue());
}

void ClanMission::revealExploration()
{
    MapHex::exploreZones(targetClan().mapZones(), false);
    Mission::revealExploration();
}

QPointF ClanMission::center() const { return targetClan().center(); }

int ClanMission::baseDelay() const
{
    if (targetClan().isNeighbor()) return 0;
    // Turns of travel rounded up, less one, and never below 0. With 25 miles at 10 a turn the
    // quotient rounds up to 3 and the delay is 2; with 10 miles or fewer it is 0.
    return qMax(0, ceilingOf(milesFromPlayerClan(), milesPerTurn()) - 1);
}

QString ClanMission::description() const
{
    // The tolerant lookup lets a mission without a valid target still be described, with nothing
    // after the arrow.
    const Clan* clan = Clan::clanWithIndexIfAny(m_clan);
    return QStringLiteral("%1 →%2").arg(Mission::description(), clan ? clan->name() : QString());
}

QStringList ClanMission::int32PropertiesForVersion(qint32 version) const
{
    QStringList names = Mission::int32PropertiesForVersion(version);
    names.append(QStringLiteral("clan"));
    // Records older than version 10 take the four loads from this list. From 10 on this class adds
    // only the clan, so dropping the test would change the layout of one kind of record or the
    // other.
    if (version < 10)
        names << QStringLiteral("food") << QStringLiteral("goods") << QStringLiteral("herds") << QStringLiteral("horses");
    return names;
}

void ClanMission::checkLoadedRecord(const QString& record) const
{
    Mission::checkLoadedRecord(record);
    // The same bound that targetClan asserts, but thrown while loading, so that a bad record is
    // refused by name before anything asks for its clan.
    if (m_clan < 1) throw MissionRecordException(QStringLiteral("%1: target clan %2").arg(record).arg(m_clan));
}

// --- DiplomaticMission ------------------------------------------------------------------------------

DiplomaticMission::DiplomaticMission(const Clan& clan, int leader, int elite, int regular, int mounts)
    : ClanMission(clan.haveFeud() ? goal_ResolveFeud : goal_GiveGifts, leader, elite, regular, mounts)
{
    // The goal was already fixed in the initializer from the clan's feud. With a feud it is
    // goal_ResolveFeud, and the departure then takes no gifts from the stores.
    m_clan = clan.index();
}

void DiplomaticMission::departFromPlayerClan()
{
    ClanMission::departFromPlayerClan();
    if (Person* person = leaderPerson()) person->setLocation(kMissionLocationDiplomacy);
    const int now = Game::sharedGame().time();
    PlayerClan& player = *PlayerClan::playerClan();
    player.setEmissaryComplaint(now);
    player.setLastEmissary(now);
}

// Emptying the loads is what records the delivery: returnToPlayerClan calls returnLoot in any
// case, and after an arrival these four have nothing left to give back.
void DiplomaticMission::missionArrives()
{
    // The gifts are handed over.
    m_food = m_goods = m_herds = m_horses = 0;
}

void DiplomaticMission::returnToPlayerClan()
{
    ClanMission::returnToPlayerClan();
    returnLoot();  // gifts never delivered come back
}

void DiplomaticMission::setVariables()
{
    ClanMission::setVariables();
    Game::setVariableToInteger(QStringLiteral("chosenGoods"), m_goods);
    Game::setVariableToInteger(QStringLiteral("chosenHerds"), m_herds);
    Game::setVariableToInteger(QStringLiteral("chosenHorses"), m_horses);
    const double horseValue = Game::variable(QStringLiteral("horseTradeValue"))->doubleValue();
    // Goods and herds count one each and a horse counts horseTradeValue; food is left out. At a
    // value of 4, 10 goods, 5 herds and 2 horses make 23. The sum is a double because the horse
    // value may be fractional.
    Game::setVariableToValue(QStringLiteral("gifts"), OSLValue::valueWithDouble(m_goods + m_herds + m_horses * horseValue));
}

QString DiplomaticMission::explanationVerb() const { return QStringLiteral("on a diplomatic mission"); }

// --- TradeMission -----------------------------------------------------------------------------------

namespace {

// What a caravan of each size may carry of a good it sells, and what limits it at home.
struct CaravanLoad {
    // Used as a bit mask by fillLoads but compared for equality by loadCap, so each row needs a
    // single goal and not a combination.
    int sellGoal;
    // A pointer to the setter lets one loop in fillLoads fill whichever load the row names.
    void (Mission::*setLoad)(int);
    int caps[3];  // caravan sizes 1, 2, 3
    int (*available)(const Clan& player, const Mission& mission);
};

// Horses ridden by the caravan cannot be sold as well. With 10 horses and 6 mounts 4 remain, so a
// size 2 caravan takes 4 although its cap is 8.
const CaravanLoad kCaravanLoads[] = {
    {goal_SellCattle, &Mission::setHerds, {25, 50, 100}, [](const Clan& c, const Mission&) { return c.herds(); }},
    {goal_SellFood, &Mission::setFood, {6, 12, 24}, [](const Clan& c, const Mission&) { return c.food(); }},
    {goal_SellGoods, &Mission::setGoods, {20, 40, 80}, [](const Clan& c, const Mission&) { return c.goods(); }},
    {goal_SellHorses, &Mission::setHorses, {4, 8, 16},
     [](const Clan& c, const Mission& m) { return c.horses() - m.mounts(); }},
};

}  // namespace

const PropertyTable& TradeMission::propertyTable()
{
    // Linked to Mission's table for the inherited keys, so only the caravan's own key is listed
    // here.
    static const PropertyTable table{{
        kv::accessor("caravanSize", &TradeMission::caravanSize, &TradeMission::setCaravanSize),
    }, &Mission::propertyTable()};
    return table;
}

int TradeMission::loadCap(int sellGoal, int caravanSize)
{
    // Guards the array index below: sizes 1 to 3 map to positions 0 to 2, so selling food with
    // size 2 gives 12.
    VH_ASSERT(caravanSize >= 1 && caravanSize <= 3, QStringLiteral("caravan size %1 is not 1, 2 or 3").arg(caravanSize));
    for (const CaravanLoad& load : kCaravanLoads)
        if (load.sellGoal == sellGoal) return load.caps[caravanSize - 1];
    // A goal without a row, or several sell goals combined, has no cap of its own and yields 0.
    return 0;
}

void TradeMission::fillLoads()
{
    const Clan& player = *Clan::playerClan();
    // The goal can carry several bits, and each sell bit fills its own load with the smaller of
    // cap and stock. Loads whose bit is not set keep their value.
    for (const CaravanLoad& load : kCaravanLoads)
        if (m_goal & load.sellGoal)
            (this->*load.setLoad)(qMin(loadCap(load.sellGoal, m_caravanSize), load.available(player, *this)));
}

void TradeMission::departFromPlayerClan()
{
    // Must come before the base departure, which subtracts the loads from the player's stores;
    // filled afterwards, the caravan would carry goods that were never taken out.
    fillLoads();
    ClanMission::departFromPlayerClan();
    if (Person* person = leaderPerson()) person->setLocation(kMissionLocationTrading);
    const int now = Game::sharedGame().time();
    PlayerClan& player = *PlayerClan::playerClan();
    player.setTradeComplaint(now);
    player.setLastCaravan(now);
}

void TradeMission::returnToPlayerClan()
{
    ClanMission::returnToPlayerClan();
    // Without success the loads go back and no trade result is worked out.
    if (m_outcome != outcome_Success) {
        returnLoot();
        return;
    }
    // For treasure trades caravanResults is left as it was.
    if (m_goal & (goal_BuyTreasure | goal_SellTreasure)) return;
    Game::setVariableToString(QStringLiteral("caravanResults"), Game::sharedGame().resultsFromCaravan(*this));
}

void TradeMission::setVariables()
{
    ClanMission::setVariables();
    Game::setVariableToInteger(QStringLiteral("caravanSize"), m_caravanSize);
}

QString TradeMission::explanationVerb() const
{
    return m_treasure ? QStringLiteral("trading a treasure") : QStringLiteral("trading");
}

QString TradeMission::goalText() const
{
    if (m_goal == goal_EstablishRoute) return Mission::goalText();
    // The goal is a set of bits, so it is written in hexadecimal: a value of 48 gives goal_30. The
    // cast to uint keeps a minus sign out of the key.
    return QStringLiteral("goal_%1").arg(uint(m_goal), 0, 16);
}

QStringList TradeMission::int32PropertiesForVersion(qint32 version) const
{
    return ClanMission::int32PropertiesForVersion(version) << QStringLiteral("caravanSize");
}

void TradeMission::checkLoadedRecord(const QString& record) const
{
    ClanMission::checkLoadedRecord(record);
    // The range that loadCap asserts. Checked on loading, a wrong size is refused with its record
    // instead of stopping the game when the loads are filled.
    if (m_caravanSize < 1 || m_caravanSize > 3)
        throw MissionRecordException(QStringLiteral("%1: caravan size %2").arg(record).arg(m_caravanSize));
}
