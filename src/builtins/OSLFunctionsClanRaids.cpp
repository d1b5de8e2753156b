// Raid history and strength built-ins: which clans of a list the player clan raided lately or
// was raided by, how often a clan raided it, how many of its raids on a clan it won or lost within
// a period (seasons, or turns above 20000), and how its strength compares.
#include "builtins/OSLClanLists.h"

#include "game/GameCalendar.h"
#include "game/Raid.h"
#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "utilities/Log.h"

namespace OSLFunctions {
namespace {

// Every raid a clan ever made on the player clan.
constexpr int kAllTurns = 32767;

// The members of the list that the player clan's own list (in its order) holds.
QList<Clan*> kept(const QList<Clan*>& ours, const OSLValue& list)
{
    // Objects that are not clans fail the cast and are dropped here, so a mixed list is accepted.
    QList<Clan*> members;
    for (KeyValueCoding* object : list.clanArray())
        if (Clan* clan = dynamic_cast<Clan*>(object)) members.append(clan);
    QList<Clan*> result;
    // Walking ours instead of the list gives the result the player clan's order and leaves a clan
    // named twice in the list from appearing twice on that account. With ours C, A, B and a list
    // A, C, A the result is C, A.
    for (Clan* clan : ours)
        if (members.contains(clan)) result.append(clan);
    return result;
}

// The second argument is a number of years, turned into turns before the player clan is asked for
// its raid targets. The list in the first argument then narrows the answer through kept().
void ClansWeRaidedRecently(OSL& osl, ScriptCall& call)
{
    // The product is formed in 64 bits because a large script number times kTurnsPerYear could
    // overflow an int. The clamp below then makes the narrowing to int lossless.
    const qint64 turns = qint64(call.integerArgument(1)) * kTurnsPerYear;
    const int within = int(std::clamp<qint64>(turns, -kAllTurns, kAllTurns));
    returnClans(osl, kept(playerClan().clansWeRaidedRecently(within), call.argument(0)));
}

// Takes no period: what counts as recent is left to PlayerClan, and the list argument just filters
// its answer.
void RecentRaiderClans(OSL& osl, ScriptCall& call)
{
    returnClans(osl, kept(playerClan().clansThatRaidedUsRecently(), call.argument(0)));
}

void CountRaidsBy(OSL& osl, ScriptCall& call)
{
    const OSLValue& value = call.argument(0);
    // clanOf is asked only for a value that passes the type test, so a null from it past the next
    // check means a clan-typed value that is not one single clan.
    Clan* clan = value.baseType() == OSLValue::kClan && !value.isNumber() ? clanOf(value) : nullptr;
    if (value.baseType() != OSLValue::kClan || value.isNumber()) {
        // A wrong type is logged and the handler ends without writing a result of its own.
        Log::message(QStringLiteral("CountRaidsBy with non-clan"));
        return;
    }
    VH_ASSERT(clan != nullptr, QStringLiteral("CountRaidsBy of a clan list"));
    osl.returnInteger(playerClan().timesTheyRaided(*clan, kAllTurns));
}

// Picks the clan with the highest raid count over the whole game. The comparison is strict, so
// counts of 2, 5, 5 give the second clan, the earlier of the equals.
void MostRaids(OSL& osl, ScriptCall& call)
{
    if (zeroGuard(osl, call.argument(0), QStringLiteral("MostRaids"))) return;
    Clan* chosen = nullptr;
    int most = -9999;
    for (Clan* clan : clanMembers(call.argument(0))) {
        const int times = playerClan().timesTheyRaided(*clan, kAllTurns);
        if (times > most) {
            most = times;
            chosen = clan;
        }
    }
    // The start value of -9999 lets a clan with no raids become the choice, so this test is what
    // turns a list of clans that never raided into an empty value.
    if (chosen && most > 0)
        osl.value() = OSLValue::valueWithClan(chosen);
    else
        osl.value() = OSLValue();
}

// Compares the turn of the last raid by each member. A later turn must be strictly greater to win,
// so of two clans that raided in the same turn the earlier in the list stays.
void MostRecentRaider(OSL& osl, ScriptCall& call)
{
    // The members are taken into a local list before the result is erased, so the loop does not
    // depend on the result value.
    const QList<Clan*> clans = clanMembers(call.argument(0));
    osl.value().erase();
    Clan* candidate = nullptr;
    int latest = -999;
    for (Clan* clan : clans) {
        const Raid* raid = playerClan().mostRecentRaidBy(*clan);
        // The first member becomes the candidate even without a raid, with -999 standing in for
        // its turn. Raids none, 40, 40, 55 move latest from -999 to 40, keep it, then set 55. If
        // no member ever raided, the first one is returned; an empty list leaves the result
        // erased.
        if (!candidate) {
            candidate = clan;
            latest = raid ? raid->when : -999;
        } else if (raid && raid->when > latest) {
            candidate = clan;
            latest = raid->when;
        }
    }
    if (candidate) osl.value() = OSLValue::valueWithClan(candidate);
}

// A clan's own lost raids are the measure here. Since most starts at 0, a clan that lost none
// cannot be chosen, and a list of such clans gives an empty value.
void MostVictoriesWhenRaiding(OSL& osl, ScriptCall& call)
{
    if (zeroGuard(osl, call.argument(0), QStringLiteral("MostVictoriesWhenRaiding"))) return;
    Clan* chosen = nullptr;
    int most = 0;
    for (Clan* clan : clanMembers(call.argument(0)))
        if (clan->raidsLost() > most) {
            most = clan->raidsLost();
            chosen = clan;
        }
    if (chosen)
        osl.value() = OSLValue::valueWithClan(chosen);
    else
        osl.value() = OSLValue();
}

void RaidVictoriesExceed(OSL& osl, ScriptCall& call)
{
    if (zeroGuard(osl, call.argument(0), QStringLiteral("RaidVictoriesExceed"))) return;
    const int32_t above = call.integerArgument(1);
    // The bound itself does not pass: with above at 3, a clan with 3 lost raids is dropped and one
    // with 4 is kept.
    returnFiltered(osl, call.argument(0), [above](const Clan& c) { return c.raidsLost() > above; });
}

// Raids of the player clan on a clan or a list within a period; `won` counts the won ones, else
// the others.
void raidCount(OSL& osl, const ScriptCall& call, const char* name, bool won)
{
    const OSLValue& what = call.argument(0);
    // A list gets through as long as its base type is clan; single clans and lists part ways
    // further down.
    if (what.baseType() != OSLValue::kClan || what.isNumber()) {
        Log::error(QStringLiteral("%1 of non-clan").arg(QLatin1String(name)));
        osl.value() = OSLValue();
        return;
    }
    if (!call.argument(1).isNumber()) {
        Log::error(QStringLiteral("%1 seasons not numeric").arg(QLatin1String(name)));
        osl.value() = OSLValue();
        return;
    }
    const int32_t turns = osl.delayFromSeasons(call.argument(1));
    // Every period below -1 counts nothing, as -1 does; held there so that the turn arithmetic
    // cannot run past the integer range.
    const int32_t within = std::max(turns, -1);
    PlayerClan& player = playerClan();
    // Shared by the list and the single-clan path, so both use the same held period and the same
    // choice between won and other raids.
    const auto count = [&](const Clan& clan) {
        return won ? player.timesWeRaidedAndBeat(clan, within) : player.timesWeRaidedAndLostTo(clan, within);
    };
    if (what.isList()) {
        // Added up in 64 bits and capped at INT32_MAX, because the result is a 32-bit integer. An
        // empty list returns 0, whereas a single value without a clan returns an empty value.
        qint64 sum = 0;
        for (KeyValueCoding* object : what.clanArray())
            if (Clan* clan = dynamic_cast<Clan*>(object)) sum += count(*clan);
        osl.returnInteger(int32_t(std::min<qint64>(sum, INT32_MAX)));
        return;
    }
    Clan* clan = clanOf(what);
    if (!clan) {
        osl.value() = OSLValue();
        return;
    }
    // Tests turns, not within: a period of -5 is held at -1 too, but must go on to the ordinary
    // count. For exactly -1 the answer comes from raidHistory, whose negative values are returned
    // as positive counts, so -3 gives 3. Zero or a positive history leaves the empty value set
    // first. INT32_MIN is excluded because its negation does not fit an int. Lists have returned
    // before this point.
    if (won && turns == -1) {
        osl.value() = OSLValue();
        if (clan->raidHistory() < 0 && clan->raidHistory() != INT32_MIN) osl.returnInteger(-clan->raidHistory());
        return;
    }
    osl.returnInteger(count(*clan));
}

// The two built-ins differ in the flag and in the name, which is used for the log messages.
void RaidVictoriesAgainst(OSL& osl, ScriptCall& call) { raidCount(osl, call, "RaidVictoriesAgainst", true); }
void RaidLossesAgainst(OSL& osl, ScriptCall& call) { raidCount(osl, call, "RaidLossesAgainst", false); }

// Averages strength over active clans that are not groups and whose knowledge is not 0. The
// division drops the fraction, so 100 over 3 clans gives 33, and without a matching clan the value
// stays empty instead of dividing by zero.
void AverageMilitary(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    qint64 sum = 0;
    qint64 count = 0;
    for (Clan* clan : Clan::allClans())
        if (clan->isActive() && !clan->isGroup() && clan->knowledge() != 0) {
            sum += clan->military();
            ++count;
        }
    osl.value() = OSLValue();
    if (count > 0) osl.returnInteger(int32_t(sum / count));
}

// One weaker member is enough. With our strength at 50 and a list of 30 and 80, both this and
// HaveSmallerMilitaryThan are true; equal strength counts for neither, and an empty list gives
// false.
void HaveBiggerMilitaryThan(OSL& osl, ScriptCall& call)
{
    bool any = false;
    for (Clan* clan : clanMembers(call.argument(0)))
        if (clan->military() < playerClan().military()) {
            any = true;
            break;
        }
    osl.returnBoolean(any);
}

// Mirror of HaveBiggerMilitaryThan: true as soon as one member is strictly stronger than the
// player clan.
void HaveSmallerMilitaryThan(OSL& osl, ScriptCall& call)
{
    bool any = false;
    for (Clan* clan : clanMembers(call.argument(0)))
        if (clan->military() > playerClan().military()) {
            any = true;
            break;
        }
    osl.returnBoolean(any);
}

void SuperiorMilitary(OSL& osl, ScriptCall& call)
{
    if (zeroGuard(osl, call.argument(0), QStringLiteral("SuperiorMilitary"))) return;
    // Read once and captured by value, so the filter compares all members with the same figure.
    const int ours = playerClan().military();
    returnFiltered(osl, call.argument(0), [ours](const Clan& c) { return c.military() > ours; });
}

}  // namespace

// The selector must carry one colon for each argument its handler reads: those ending in arg2:
// read argument 1 as well as 0, and AverageMilitary, which reads none, has no colon.
void registerClanRaids(ScriptFunctionRegistry& registry)
{
    registry.add(QStringLiteral("function_ClansWeRaidedRecently:arg2:"), &ClansWeRaidedRecently);
    registry.add(QStringLiteral("function_RecentRaiderClans:"), &RecentRaiderClans);
    registry.add(QStringLiteral("function_CountRaidsBy:"), &CountRaidsBy);
    registry.add(QStringLiteral("function_MostRaids:"), &MostRaids);
    registry.add(QStringLiteral("function_MostRecentRaider:"), &MostRecentRaider);
    registry.add(QStringLiteral("function_MostVictoriesWhenRaiding:"), &MostVictoriesWhenRaiding);
    registry.add(QStringLiteral("function_RaidVictoriesExceed:arg2:"), &RaidVictoriesExceed);
    registry.add(QStringLiteral("function_RaidVictoriesAgainst:arg2:"), &RaidVictoriesAgainst);
    registry.add(QStringLiteral("function_RaidLossesAgainst:arg2:"), &RaidLossesAgainst);
    registry.add(QStringLiteral("function_AverageMilitary"), &AverageMilitary);
    registry.add(QStringLiteral("function_HaveBiggerMilitaryThan:"), &HaveBiggerMilitaryThan);
    registry.add(QStringLiteral("function_HaveSmallerMilitaryThan:"), &HaveSmallerMilitaryThan);
    registry.add(QStringLiteral("function_SuperiorMilitary:"), &SuperiorMilitary);
}

}  // namespace OSLFunctions
