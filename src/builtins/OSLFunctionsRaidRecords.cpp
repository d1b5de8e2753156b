// Raid record built-ins: a raid that a scene settles by story rather than by a fought battle goes
// into the player clan's raid history (and answers the raid omens as a fought one would); scenes
// ask whether the clan's last plain raids were all won or all lost.
#include "builtins/OSLPersonLists.h"

#include "game/ConcernTypes.h"
#include "game/Game.h"
#include "game/Raid.h"
#include "playerclan/PlayerClan.h"
#include "script/QueueKinds.h"

namespace OSLFunctions {
namespace {

// Direction of a tracked raid: the other clan raided us; any other direction is a raid of ours,
// and 1 is the one the second chapter's battle tracking counts as a raid.
constexpr int kRaidedUs = -1;
constexpr int kTrackedAsRaid = 1;
// Winners as the raid history keeps them.
constexpr int kWeWon = 1;
constexpr int kWeLost = -1;
// The raid history answers for its seven newest raids.
constexpr int kNewestRaids = 7;
// A campaign battle's kind in the raid history.
constexpr int kWarKind = -7;

void TrackRaid(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const int direction = call.integerArgument(0);
    const int clan = call.argument(1).clanIndex();
    const int winner = call.argument(2).booleanValue() ? kWeWon : kWeLost;
    const int kind = call.integerArgument(3);
    const int ourDead = call.integerArgument(4);
    PlayerClan& player = playerClan();
    if (direction == kRaidedUs) {
        player.raidedBy(clan, kind, winner, ourDead);
    } else {
        if (kind != 0) player.raided(clan, kind, winner, ourDead);
        // A raid made answers the omens that urged one; a lost herd raid does not.
        if (kind != type_CattleRaid || winner != kWeLost) {
            player.clearOmenOrWarning(concern_ShouldRaid1Omen);
            player.clearOmenOrWarning(concern_ShouldRaid2Omen);
        }
        if (ourDead < 0) player.clearOmenOrWarning(concern_NoRaidOmen);
    }
    // The second chapter follows its battles in a scene of its own.
    if (Game::isMorvain() && (kind == type_Raid || kind == kWarKind)) {
        Game::setVariableToInteger(QStringLiteral("battleWinner"), winner);
        Game::setVariableToInteger(QStringLiteral("isRaid"), direction == kTrackedAsRaid ? 1 : 0);
        Game::setVariableToValue(QStringLiteral("otherClan"), call.argument(1));
        game().runScript(QStringLiteral("fragment_BattleTracking"));
    }
}

// Whether the n newest plain raids of the clan all ended with that winner; raids of other kinds
// are passed over, and a plain raid with another outcome ends the walk.
void lastRaidsEndedWith(OSL& osl, const ScriptCall& call, int winner)
{
    const OSLValue& n = call.argument(0);
    VH_ASSERT(n.isNumber(), QStringLiteral("n must be a number"));
    VH_ASSERT(n.integerValue() <= kNewestRaids, QStringLiteral("n not too large"));
    osl.value().erase();
    int counted = 0;
    for (const Raid* raid : playerClan().weRaidedList()) {
        if (raid->type != type_Raid) continue;
        if (raid->winner != winner) return;
        if (++counted == n.integerValue()) {
            osl.returnBoolean(true);
            return;
        }
    }
}

void WeLostOurLastRaids(OSL& osl, ScriptCall& call) { lastRaidsEndedWith(osl, call, kWeLost); }
void WeWonOurLastRaids(OSL& osl, ScriptCall& call) { lastRaidsEndedWith(osl, call, kWeWon); }

}  // namespace

void registerRaidRecords(ScriptFunctionRegistry& registry)
{
    registry.add(QStringLiteral("function_TrackRaid:"), &TrackRaid, ScriptArity{5, 5});
    registry.add(QStringLiteral("function_WeLostOurLastRaids:"), &WeLostOurLastRaids);
    registry.add(QStringLiteral("function_WeWonOurLastRaids:"), &WeWonOurLastRaids);
}

}  // namespace OSLFunctions
