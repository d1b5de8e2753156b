// The raid decision.
#include "playerclan/RaidDecisions.h"

#include "combat/Combat.h"
#include "combat/Combatant.h"
#include "game/Game.h"
#include "platform/Assert.h"
#include "playerclan/PlayerClan.h"
#include "script/QueueKinds.h"
#include "script/ScriptTypes.h"
#include "utilities/Log.h"

#include <algorithm>

namespace raiddecisions {

// What `doesRaidArrive` answers for a raid called off before it left, for one that arrives,
// and for a herd raid that ends without a battle.
constexpr int kRaidCalledOff = -2;
constexpr int kRaidArrives = 1;
constexpr int kHerdRaidWithoutBattle = -3;

}  // namespace raiddecisions

// The plain raid has no case of its own: `type_Raid` and any unlisted kind fall to the ordinary
// battle muster. `raidLimits` uses the answer only to ask the clan how many regulars may go.
int RaidDecisions::musterKindFor(int kind)
{
    switch (kind) {
    case type_CattleRaid: return kDoCattleRaid;
    case type_HonorRaid: return kDoOffensiveHonorRaid;
    default: return kDoOffensiveBattle;
    }
}

// A herd raid parts ways with `musterKindFor` here: it musters as `kDoCattleRaid` but is fought as
// `kDoOffensiveBattle`.
int RaidDecisions::battleMessageFor(int kind) { return kind == type_HonorRaid ? kDoOffensiveHonorRaid : kDoOffensiveBattle; }

RaidDecisions::RaidLimits RaidDecisions::raidLimits(const PlayerClan& us, int kind)
{
    RaidLimits limits;
    limits.eliteMax = us.warriors();
    limits.elite = us.recommendedEliteFor(kind);
    limits.regularMax = us.musterFor(musterKindFor(kind));
    limits.regular = us.recommendedRegularFor(kind);
    // One horse is held back from the raid, so 12 horses allow 11 raiders together, and the clamp
    // turns the -1 of a clan without horses into 0. This limit is worked out apart from `eliteMax`
    // and `regularMax`, whose sum may exceed it, so a caller has to apply all three.
    limits.jointMax = std::max(0, us.horses() - 1);
    return limits;
}

// The helper is compared with the target by address, and a missing helper is accepted. The limits
// from `raidLimits` are not tested here.
bool RaidDecisions::canRaid(int elite, int regular, const Clan* target, const Clan* helper)
{
    return elite + regular >= 1 && target && (!helper || helper != target);
}

// The order matters: the helper is settled first, then our force is built and handed to the game
// as the current battle, and only then do the rules decide whether it arrives. Only an arriving
// raid goes on to the destination, the log and the turn's end.
RaidDecisions::Arrival RaidDecisions::sendRaid(int kind, Clan& target, int elite, int regular, Clan* helper, const RaidSteps& steps)
{
    VH_PARAMETER_ASSERT(kind == type_Raid || kind == type_CattleRaid || kind == type_HonorRaid);
    VH_PARAMETER_ASSERT(elite + regular >= 1);
    PlayerClan& us = *PlayerClan::playerClan();
    Game& game = Game::sharedGame();
    // A helper that is also the target is dropped.
    if (helper == &target) {
        helper = nullptr;
        // The script variable is zeroed along with the local pointer, so the two agree that nobody
        // helps.
        Game::setVariableToInteger(QStringLiteral("helperClan"), 0);
    }
    std::unique_ptr<Combatant> ours = Combatant::initWithClan(us.index(), false, regular, elite);
    ours->setAuxiliaries(us.recommendedAuxiliariesFor(kind));
    // A refusal is left in "helperRegular" for the scenes to tell.
    if (helper && game.determineRaidHelpersFromAlwaysAgree(*helper, false)) {
        ours->setHelperEliteWarriors(Game::integerVariable(QStringLiteral("helperElite")));
        ours->setHelperRegularWarriors(Game::integerVariable(QStringLiteral("helperRegular")));
    }
    // Ownership of our force passes into the combat, so `ours` is empty from here on. The battle
    // must be in place by now because the outcome below is read from `game.battle()`.
    game.prepareForOffensiveRaid(Combat::raidAgainstBy(kind, target, std::move(ours)));
    const int arrives = us.doesRaidArrive(kind);
    Arrival arrival = Arrival::Arrived;
    if (arrives == raiddecisions::kRaidCalledOff) arrival = Arrival::CalledOff;
    else if (arrives == raiddecisions::kHerdRaidWithoutBattle) arrival = game.battle()->wasSpotted() ? Arrival::Withdrew : Arrival::HerdsTaken;
    else if (arrives != raiddecisions::kRaidArrives) arrival = Arrival::TurnedAside;
    // This runs for every outcome, ahead of the early return. The test is needed because calling
    // an empty `std::function` throws.
    if (steps.decided) steps.decided(arrival);
    if (arrival != Arrival::Arrived) return arrival;
    game.battle()->arriveAtDestination();
    Log::script(QStringLiteral("WeRaid%1 %2").arg(kind).arg(target.name()), QString::number(game.time()));
    if (steps.arriving) steps.arriving();
    game.aboutToAdvanceTurn();
    return Arrival::Arrived;
}
