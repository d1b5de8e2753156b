// Treasure built-ins: scenes give, take, test, pick, price and describe treasures, and draw new
// ones from the game's pools (1 exploration, 2 trade, 16 relics). A treasure argument is a
// treasure value or a number taken as a treasure key; the player clan is P in the comments.
#include "builtins/OSLFunctions.h"

#include "game/Game.h"
#include "game/TreasureTable.h"
#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"

namespace OSLFunctions {
namespace {

// The most treasures a list built by a draw holds.
constexpr int kTreasuresOffered = 7;

TreasureTable& treasureFunctionTable() { return game().treasureTable(); }

// P's own entry of that key (its treasures, then its benefits shown as treasures); null when it
// holds none.
TreasurePtr heldByPlayer(int key)
{
    // The entry returned belongs to the player, unlike a treasure taken from the table by key. Its
    // count() is what TreasureCopies reports, and it is what the taking functions hand on when the
    // key is held.
    PlayerClan& player = playerClan();
    if (TreasurePtr held = player.treasures().treasureForKey(key)) return held;
    return player.quasiTreasures().treasureForKey(key);
}

TreasurePtr randomOf(const QList<TreasurePtr>& treasures)
{
    // With no treasures there is no index to pick, so the empty list is answered with null, which
    // setTreasureOrZero turns into zero.
    if (treasures.isEmpty()) return nullptr;
    // A roll counts from 1 and the list from 0, hence the minus 1: with three treasures, rolls 1
    // to 3 pick indexes 0 to 2.
    return treasures.at(Dice::rollSides(int(treasures.size())) - 1);
}

// The treasures of a pool's keys, in pool order.
QList<TreasurePtr> treasuresOfPool(int pool)
{
    QList<TreasurePtr> treasures;
    // A pool the table has no list for is treated as empty. Keys the table cannot resolve are left
    // out, so the result can be shorter than the pool's key list and holds no null.
    for (qint32 key : treasureFunctionTable().treasuresInPool(pool).value_or(QList<qint32>()))
        if (TreasurePtr treasure = treasureFunctionTable().treasureForKey(key)) treasures.append(treasure);
    return treasures;
}

// A treasure of the trade pool, noting a drawn key of 0.
TreasurePtr drawTradable()
{
    TreasurePtr drawn = game().randomTreasureFromPool(TreasureTable::kTradePool);
    // A drawn key of 0 is only logged; the treasure is still returned. A null draw passes through
    // without a log line, so callers must be ready for null.
    if (drawn && drawn->key() == 0) Log::message(QStringLiteral("TradableTreasure pool returned 0 key"));
    return drawn;
}

// A tag matches when it equals either the type or the fn of the definition. A treasure without a
// definition matches no tag, which means that a negated test, as in TreasuresWithTag, accepts it.
bool matchesTag(const Treasure& treasure, int tag)
{
    const TreasureDefinitionPtr& definition = treasure.definition();
    return definition && (definition->type() == tag || definition->fn() == tag);
}

// The shared ending of the picks: null, meaning that nothing qualified, clears the answer instead
// of leaving an earlier value in it.
void setTreasureOrZero(OSL& osl, const TreasurePtr& treasure)
{
    if (treasure)
        osl.value() = treasureValue(*treasure);
    else
        osl.value().erase();
}

// --- Giving and taking --------------------------------------------------------------------------

void AddTreasureTo(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    Clan* clan = clanOf(call.argument(0));
    VH_ASSERT(clan != nullptr, QStringLiteral("AddTreasureTo(%1… ) not to clan").arg(call.argument(0).description()));
    // Both arguments are resolved and checked before the clan gains anything. The receiver may be
    // the player clan too, as there is no test for it here, unlike in TransferTreasure.
    TreasurePtr treasure = treasureOf(call.argument(1));
    VH_ASSERT(treasure != nullptr, QStringLiteral("AddTreasureTo(%1) invalid").arg(call.argument(1).description()));
    clan->gainTreasure(treasure);
}

void GainTreasure(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    TreasurePtr treasure = treasureOf(call.argument(0));
    VH_ASSERT(treasure != nullptr, QStringLiteral("GainTreasure(%1) invalid").arg(call.argument(0).description()));
    // Benefits (quasi-treasures) are refused here unless their quasiSpecial is set: a definition
    // with quasiTreasure true and quasiSpecial 0 fails, one with quasiSpecial 3 passes. The test
    // reads the definition, so it has to follow the null check.
    VH_ASSERT(!(treasure->definition()->quasiTreasure() && treasure->definition()->quasiSpecial() == 0),
              QStringLiteral("GainTreasure(%1) should be AddBenefit").arg(call.argument(0).description()));
    playerClan().gainTreasure(treasure);
}

void GainTreasureFrom(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    Clan* clan = clanOf(call.argument(0));
    VH_ASSERT(clan != nullptr, QStringLiteral("GainTreasureFrom(%1… ) not from clan").arg(call.argument(0).description()));
    TreasurePtr treasure = treasureValueOf(call.argument(1), QStringLiteral("GainTreasureFrom"));
    // The clan gives up its own entry of the key where it has one, otherwise the treasure named by
    // the argument. The player then gains the argument's treasure in both cases, so the gain does
    // not depend on what the clan held.
    TreasurePtr held = clan->treasures().treasureForKey(treasure->key());
    clan->loseTreasure(held ? held : treasure);
    playerClan().gainTreasure(treasure);
}

void LoseTreasure(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const OSLValue& what = call.argument(0);
    // The argument's type decides who loses: a clan value costs that clan a random treasure, while
    // anything else is read as a treasure that the player loses. The clan case must be settled
    // first and return, or the value would go on to be read as a treasure.
    if (what.type() == OSLValue::kClan) {
        Clan* clan = clanOf(what);
        VH_ASSERT(clan != nullptr, QStringLiteral("LoseTreasure(%1) invalid").arg(what.description()));
        if (TreasurePtr lost = clan->randomTreasure()) {
            clan->loseTreasure(lost);
            Log::message(QStringLiteral("%1 clan loses %2").arg(clan->name(), lost->name()));
        } else {
            Log::message(QStringLiteral("%1 clan has no treasures").arg(clan->name()));
        }
        return;
    }
    TreasurePtr treasure = treasureOf(what);
    VH_ASSERT(treasure != nullptr, QStringLiteral("LoseTreasure(%1) invalid").arg(what.description()));
    // The player's own entry is preferred, and as heldByPlayer also searches the benefits, this
    // can take away a benefit as well as a treasure. If the player holds neither, the argument's
    // treasure is passed on instead.
    TreasurePtr held = heldByPlayer(treasure->key());
    playerClan().loseTreasure(held ? held : treasure);
}

void TransferTreasure(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    Clan* clan = clanOf(call.argument(0));
    VH_ASSERT(clan != nullptr,
              QStringLiteral("TransferTreasure(%1, …) not to clan").arg(call.argument(0).description()));
    // The player is the giving side here, so a transfer to the player clan would take the treasure
    // away and then hand it back.
    VH_ASSERT(!clan->isPlayerClan(), QStringLiteral("cannot TransferTreasure to ourClan"));
    TreasurePtr treasure = treasureOf(call.argument(1));
    VH_ASSERT(treasure != nullptr, QStringLiteral("TransferTreasure(%1) invalid").arg(call.argument(1).description()));
    // If the player does not hold the treasure, this is only logged and nothing is taken. The step
    // below still runs, so the other clan can gain a treasure the player never had.
    if (TreasurePtr held = heldByPlayer(treasure->key()))
        playerClan().loseTreasure(held);
    else
        Log::message(QStringLiteral(" ourClan does not own treasure %1").arg(call.integerArgument(1)));
    // Some definitions are marked to vanish on transfer: the player has lost the treasure by now,
    // and the other clan gets nothing.
    if (!treasure->definition()->removeOnTransfer()) clan->gainTreasure(treasure);
}

void UseTreasure(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    TreasurePtr treasure = treasureOf(call.argument(0));
    VH_ASSERT(treasure != nullptr, QStringLiteral("UseTreasure(%1) invalid").arg(call.argument(0).description()));
    // As in LoseTreasure, the game is given the player's own entry when there is one, and the
    // argument's treasure otherwise.
    TreasurePtr held = heldByPlayer(treasure->key());
    game().useTreasure(held ? held : treasure);
}

void RemoveTreasure(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    // This changes only what the pools can offer later; no clan loses a treasure here.
    treasureFunctionTable().removeTreasureFromPools(call.integerArgument(0));
}

// --- Tests and counts ---------------------------------------------------------------------------

void HaveTreasure(OSL& osl, ScriptCall& call)
{
    const OSLValue& what = call.argument(0);
    PlayerClan& player = playerClan();
    // Zero asks how many treasures the player has, so the answer is a count and not a yes or no.
    // This must come before the key test at the end, which would look up 0 as a key.
    if (what.isZero()) {
        osl.returnInteger(player.treasureCount());
        return;
    }
    if (what.isList() && what.isTreasure()) {
        bool any = false;
        // One held treasure is enough for a yes. Once any is true, the remaining keys are no
        // longer looked up.
        for (int32_t key : what.list()) any = any || player.hasTreasure(key);
        osl.returnBoolean(any);
        return;
    }
    osl.returnBoolean(player.hasTreasure(what.integerValue()));
}

void LackTreasure(OSL& osl, ScriptCall& call)
{
    const OSLValue& list = call.argument(0);
    VH_ASSERT(list.baseType() == OSLValue::kTreasure, QStringLiteral("LackTreasure w/o treasure"));
    QList<TreasurePtr> lacking;
    // A single treasure becomes a list of one key, so the same loop serves both forms. For a
    // single treasure the answer is then that treasure if the player lacks it, and zero if not.
    const QList<int32_t> keys = list.isList() ? list.list() : QList<int32_t>{list.integer()};
    for (int32_t key : keys)
        if (!playerClan().hasTreasure(key))
            if (TreasurePtr treasure = treasureFunctionTable().treasureForKey(key)) lacking.append(treasure);
    // The pick is made among the missing ones only: asked for keys 3, 5 and 8 by a player who
    // holds 5, it gives 3 or 8. If all are held, the answer is zero.
    setTreasureOrZero(osl, randomOf(lacking));
}

void TreasureCopies(OSL& osl, ScriptCall& call)
{
    // Copies of a treasure are counted inside one entry, so the number comes from that entry's
    // count() and not from counting entries.
    const TreasurePtr held = heldByPlayer(call.integerArgument(0));
    osl.returnInteger(held ? held->count() : 0);
}

void TreasureHasTag(OSL& osl, ScriptCall& call)
{
    const TreasurePtr treasure = treasureValueOf(call.argument(0), QStringLiteral("TreasureHasTag"));
    osl.returnBoolean(matchesTag(*treasure, call.integerArgument(1)));
}

void TreasurePoolExhausted(OSL& osl, ScriptCall& call)
{
    const int pool = call.integerArgument(0);
    // The sign of the argument separates a question from an order: 16 asks whether the relic pool
    // is empty, -16 merges it into the exploration pool. The other two pools have no negative form
    // and end in the assertion.
    switch (pool) {
    case TreasureTable::kExplorationPool:
    case TreasureTable::kTradePool:
    case TreasureTable::kRelicPool:
        // A pool the table has no list for counts as exhausted, just like an empty one.
        osl.returnBoolean(treasureFunctionTable().treasuresInPool(pool).value_or(QList<qint32>()).isEmpty());
        return;
    case -TreasureTable::kRelicPool:
        // The relics not found yet may now be found by exploring.
        treasureFunctionTable().mergePool(TreasureTable::kRelicPool, TreasureTable::kExplorationPool);
        // The merge is done for its effect; no answer is set in this case.
        return;
    default:
        VH_ASSERT(false, QStringLiteral("TreasurePoolExhausted invalid pool %1").arg(call.argument(0).description()));
    }
}

void TreasureValue(OSL& osl, ScriptCall& call)
{
    // The number -1 asks for the worth of all the player's treasures. The type test comes first,
    // so that a treasure value is never taken for this request.
    if (call.argument(0).isNumber() && call.integerArgument(0) == -1) {
        const int price = Game::integerVariable(QStringLiteral("standardTreasurePrice"));
        int total = 0;
        // A value is a percentage of the standard price. At a price of 15, a treasure of value 50
        // adds 750 / 100 = 7. The division rounds down for each treasure and not for the sum, so
        // two of them give 14, not 15. Benefits are not included, as only treasures() is walked.
        for (const TreasurePtr& treasure : playerClan().treasures().allTreasures())
            if (treasure->definition()) total += price * treasure->definition()->value() / 100;
        osl.returnInteger(total);
        return;
    }
    const TreasurePtr treasure = treasureValueOf(call.argument(0), QStringLiteral("TreasureValue"));
    // For a single treasure the answer is the bare percentage, not multiplied by the price as in
    // the total above.
    osl.returnInteger(treasure->definition()->value());
}

// --- Picks --------------------------------------------------------------------------------------

void AvailableTreasures(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    // The draw only reads the trade pool; this function takes nothing out of it.
    returnTreasures(osl, drawDistinct(treasuresOfPool(TreasureTable::kTradePool), kTreasuresOffered));
}

void CheapTreasure(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    // The limit is 100, the value at which TreasureValue counts a treasure at the full standard
    // price.
    setTreasureOrZero(osl, game().randomTreasureWithValueUnder(100));
}

void ExplorationTreasure(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    TreasurePtr found = game().randomTreasureFromPool(TreasureTable::kExplorationPool);
    // A null draw writes both log lines, because the next test covers null as well; a treasure
    // with key 0 writes only the second. Null then becomes zero, while the key 0 treasure is still
    // returned.
    if (!found) Log::message(QStringLiteral("ExplorationTreasure pool returned nil"));
    if (!found || found->key() == 0) Log::message(QStringLiteral("ExplorationTreasure pool returned 0 key"));
    setTreasureOrZero(osl, found);
}

void MostValuableTreasure(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    setTreasureOrZero(osl, playerClan().treasures().mostValuableTreasure());
}

void StealableTreasure(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    // Only treasures() is searched, so the player's benefits are never offered as loot. With
    // nothing stealable the answer is zero.
    setTreasureOrZero(osl, randomOf(playerClan().treasures().stealableTreasures()));
}

// P's treasures without those equal to any of `avoid`.
QList<TreasurePtr> playerTreasuresExcept(const QList<TreasurePtr>& avoid)
{
    QList<TreasurePtr> left;
    for (const TreasurePtr& treasure : playerClan().treasures().allTreasures()) {
        bool avoided = false;
        // Treasures are compared with isEqual and not by pointer, since the ones to avoid may come
        // from the table while these are the player's own entries.
        for (const TreasurePtr& other : avoid) avoided = avoided || treasure->isEqual(*other);
        if (!avoided) left.append(treasure);
    }
    return left;
}

void RandomTreasure(OSL& osl, ScriptCall& call)
{
    const OSLValue& avoid = call.argument(0);
    PlayerClan& player = playerClan();
    // With no treasures there is nothing to pick, whatever should be avoided, so the answer is
    // zero.
    if (player.treasureCount() == 0) {
        osl.value().erase();
        return;
    }
    if (avoid.isList()) {
        VH_ASSERT(avoid.baseType() == OSLValue::kTreasure,
                  QStringLiteral("RandomTreasure list %1 not treasure").arg(avoid.description()));
        QList<TreasurePtr> avoided;
        // Keys the table does not know are dropped and so exclude nothing. If the list covers all
        // the player's treasures, none is left and the answer is zero.
        for (int32_t key : avoid.list())
            if (TreasurePtr treasure = treasureFunctionTable().treasureForKey(key)) avoided.append(treasure);
        setTreasureOrZero(osl, randomOf(playerTreasuresExcept(avoided)));
        return;
    }
    // For a single key, or zero to avoid nothing, the pick comes first and is repeated only if it
    // hits that key. A player holding 3 and 7 who should avoid 7 keeps a first pick of 3; a first
    // pick of 7 is replaced by one from what is left, which is 3. If 7 is all the player has, the
    // answer is zero.
    TreasurePtr pick = player.randomTreasure();
    if (avoid.isNonZero() && pick && avoid.integerValue() == pick->key()) pick = randomOf(playerTreasuresExcept({pick}));
    setTreasureOrZero(osl, pick);
}

void TradableTreasure(OSL& osl, ScriptCall& call)
{
    // The answer is cleared up front, so the error return for a value that is no clan leaves zero
    // behind.
    osl.value().erase();
    const OSLValue& from = call.argument(0);
    // Zero means no clan at all: the treasure comes straight from the trade pool and nobody's
    // holdings change.
    if (from.isZero()) {
        setTreasureOrZero(osl, drawTradable());
        return;
    }
    Clan* clan = clanOf(from);
    if (!clan) {
        Log::error(QStringLiteral("TradableTreasure of non-clan"));
        return;
    }
    // The player clan is never topped up from the pool, and the pick is made with randomTreasure,
    // not with the tradable pick used for other clans.
    if (clan->isPlayerClan()) {
        setTreasureOrZero(osl, clan->randomTreasure());
        return;
    }
    // A clan with little to offer is given something from the trade pool first.
    if (clan->treasureCount() <= 1)
        if (TreasurePtr drawn = drawTradable()) clan->gainTreasure(drawn);
    // This has to follow the top-up so that the pick is made from the clan's enlarged holdings. A
    // clan with 0 or 1 treasures is topped up first, one with 2 is not. The answer can still be
    // zero.
    setTreasureOrZero(osl, clan->randomTradableTreasure());
}

void TreasuresWithTag(OSL& osl, ScriptCall& call)
{
    const int pool = call.integerArgument(0);
    const int tag = call.integerArgument(1);
    QList<TreasurePtr> matches;
    if (pool == 0) {
        for (const TreasurePtr& treasure : playerClan().treasures().allTreasures()) {
            // For the player's own treasures a negative tag turns the test round: -7 keeps those
            // whose type and fn both differ from 7. Tag 0 counts as an ordinary tag.
            const bool match = tag >= 0 ? matchesTag(*treasure, tag) : !matchesTag(*treasure, -tag);
            if (match) matches.append(treasure);
        }
    } else {
        VH_ASSERT(pool == TreasureTable::kExplorationPool || pool == TreasureTable::kTradePool
                      || pool == TreasureTable::kRelicPool,
                  QStringLiteral("TreasuresWithTag invalid pool %1").arg(call.argument(0).description()));
        for (const TreasurePtr& treasure : treasuresOfPool(pool)) {
            // Treasures the player already holds are not offered from a pool. From here on a
            // definition is required, since it is read directly below. A negative tag is not
            // turned round in this branch but compared as it stands.
            if (playerClan().hasTreasure(treasure->key())) continue;
            const TreasureDefinition& definition = *treasure->definition();
            // Tag 5 asks for treasures of no use in battle.
            const bool match = tag == 5 ? definition.fn() != 100 && definition.type() != 26
                                              && !definition.chooseForBattle() && definition.battle() == nullptr
                                        : matchesTag(*treasure, tag);
            if (match) matches.append(treasure);
        }
    }
    returnTreasures(osl, drawDistinct(matches, kTreasuresOffered));
}

void TreasureByKey(OSL& osl, ScriptCall& call)
{
    if (TreasurePtr treasure = treasureOf(call.argument(0))) {
        osl.value() = treasureValue(*treasure);
        return;
    }
    // A wrong key is logged as an error, but the script still gets a treasure value, so this
    // answer differs from the cleared one of the picks above.
    Log::error(QStringLiteral("Treasure: %1 not valid").arg(call.argument(0).description()));
    // A treasure of no kind: key 0, no name.
    static const Treasure none;
    osl.value() = treasureValue(none);
}

// --- Texts --------------------------------------------------------------------------------------

void TreasureExplanation(OSL& osl, ScriptCall& call)
{
    QString summary = treasureValueOf(call.argument(0), QStringLiteral("TreasureExplanation"))->summary();
    // With a small first letter the text can stand in the middle of a sentence. Only the local
    // copy changes. The test for an empty text is needed because it has no first character to
    // read.
    if (!summary.isEmpty()) summary[0] = summary.at(0).toLower();
    osl.value() = OSLValue::valueWithString(summary);
}

void TreasureFound(OSL& osl, ScriptCall& call)
{
    osl.value() = OSLValue::valueWithString(treasureValueOf(call.argument(0), QStringLiteral("TreasureFound"))->found());
}

void TreasureThe(OSL& osl, ScriptCall& call)
{
    osl.value() = OSLValue::valueWithString(treasureValueOf(call.argument(0), QStringLiteral("TreasureThe"))->theName());
}

void TreasureTheCap(OSL& osl, ScriptCall& call)
{
    const TreasurePtr treasure = treasureValueOf(call.argument(0), QStringLiteral("TreasureTheCap"));
    const QString name = treasure->name();
    // The definition decides whether the name takes an article, so a name such as Sword becomes
    // "The Sword" or stays as it is.
    osl.value() = OSLValue::valueWithString(treasure->definition()->thePrefix() ? QStringLiteral("The %1").arg(name)
                                                                                : name);
}

}  // namespace

// The name shows how many arguments a function reads: none without a colon, one with a closing
// colon, two with "arg2:" added. Keep name and function in step when changing either, because the
// functions fetch their arguments by position.
void registerTreasure(ScriptFunctionRegistry& registry)
{
    registry.add(QStringLiteral("function_AddTreasureTo:arg2:"), &AddTreasureTo);
    registry.add(QStringLiteral("function_AvailableTreasures"), &AvailableTreasures);
    registry.add(QStringLiteral("function_CheapTreasure"), &CheapTreasure);
    registry.add(QStringLiteral("function_ExplorationTreasure"), &ExplorationTreasure);
    registry.add(QStringLiteral("function_GainTreasure:"), &GainTreasure);
    registry.add(QStringLiteral("function_GainTreasureFrom:arg2:"), &GainTreasureFrom);
    registry.add(QStringLiteral("function_HaveTreasure:"), &HaveTreasure);
    registry.add(QStringLiteral("function_LackTreasure:"), &LackTreasure);
    registry.add(QStringLiteral("function_LoseTreasure:"), &LoseTreasure);
    registry.add(QStringLiteral("function_MostValuableTreasure"), &MostValuableTreasure);
    registry.add(QStringLiteral("function_RandomTreasure:"), &RandomTreasure);
    registry.add(QStringLiteral("function_RemoveTreasure:"), &RemoveTreasure);
    registry.add(QStringLiteral("function_StealableTreasure"), &StealableTreasure);
    registry.add(QStringLiteral("function_TradableTreasure:"), &TradableTreasure);
    registry.add(QStringLiteral("function_TransferTreasure:arg2:"), &TransferTreasure);
    // The one entry whose script name differs from its C++ name: a function called Treasure would
    // hide the Treasure type that this code uses.
    registry.add(QStringLiteral("function_Treasure:"), &TreasureByKey);
    registry.add(QStringLiteral("function_TreasureCopies:"), &TreasureCopies);
    registry.add(QStringLiteral("function_TreasureExplanation:"), &TreasureExplanation);
    registry.add(QStringLiteral("function_TreasureFound:"), &TreasureFound);
    registry.add(QStringLiteral("function_TreasureHasTag:arg2:"), &TreasureHasTag);
    registry.add(QStringLiteral("function_TreasurePoolExhausted:"), &TreasurePoolExhausted);
    registry.add(QStringLiteral("function_TreasuresWithTag:arg2:"), &TreasuresWithTag);
    registry.add(QStringLiteral("function_TreasureThe:"), &TreasureThe);
    registry.add(QStringLiteral("function_TreasureTheCap:"), &TreasureTheCap);
    registry.add(QStringLiteral("function_TreasureValue:"), &TreasureValue);
    registry.add(QStringLiteral("function_UseTreasure:"), &UseTreasure);
}

}  // namespace OSLFunctions
