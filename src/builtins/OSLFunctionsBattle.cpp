// Battle and casualty built-ins: who won the fight under way and its victory points, the most
// allies the clan may have, and the band of warriors a scene sends into danger ("chosenElite",
// "chosenRegular"), who are killed, wounded or sickened one at a time, each warrior of the band
// equally likely to be struck.
#include "builtins/OSLFunctions.h"

#include "combat/Combat.h"
#include "combat/Combatant.h"
#include "game/Game.h"
#include "playerclan/PlayerClan.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"

#include <cmath>

namespace OSLFunctions {
namespace {

// Carries out what scenes order for a chosen band of warriors and for the fight under way. The
// band lives in the game variables chosenElite and chosenRegular: DeployShortcall fills them,
// harmChosen counts them down, and WarriorValue weighs them. The fight functions check their
// arguments, then pass the order to game().battle(); without a battle they do nothing or answer 0
// or false. Sides are plain codes, 1 for us and -1 for them, and winner() is compared with the
// same codes. registerBattle ties the functions to their script names.
constexpr int kUs = 1;
constexpr int kThem = -1;

enum class Harm { kKill, kWound, kSicken };

int variable(const char* name) { return Game::integerVariable(QLatin1String(name)); }
void setVariable(const char* name, int value) { Game::setVariableToInteger(QLatin1String(name), value); }

// Strikes up to `n` warriors of the chosen band and answers how many were struck.
int harmChosen(Harm harm, int n)
{
    // The band is read once, counted down in these locals and written back at the end, while the
    // player clan changes with each strike. Warriors are struck singly because each loss changes
    // the odds for the next. If the band runs out first, fewer than n are struck.
    int elite = variable("chosenElite");
    int regular = variable("chosenRegular");
    // With nothing to do, the kill or wound results are still set to 0, so a scene does not read
    // the counts of an earlier call. Sickness has no result variables.
    if (n < 1 || elite + regular < 1) {
        if (harm == Harm::kKill) {
            setVariable("eliteKilled", 0);
            setVariable("regularKilled", 0);
        } else if (harm == Harm::kWound) {
            setVariable("eliteWounded", 0);
            setVariable("regularWounded", 0);
        }
        return 0;
    }
    PlayerClan& player = playerClan();
    int eliteStruck = 0;
    int regularStruck = 0;
    for (int i = 0; i < n && elite + regular > 0; ++i) {
        // Rolls up to the number of regulars strike a regular, higher ones an elite. With 3 elite
        // and 7 regular, 1 to 7 is a regular and 8 to 10 an elite. If either kind is used up, no
        // roll can pick it.
        const bool struckElite = Dice::rollSides(elite + regular) > regular;
        switch (harm) {
        case Harm::kKill:
            if (struckElite) player.setWarriors(player.warriors() - 1);
            else player.killIncludingWarriors(1, false);
            break;
        case Harm::kWound:
            if (struckElite) player.woundElite(1);
            else player.woundRegular(1);
            break;
        case Harm::kSicken:
            if (struckElite) player.sickenElite(1);
            else player.sickenRegular(1);
            break;
        }
        if (struckElite) {
            --elite;
            ++eliteStruck;
        } else {
            --regular;
            ++regularStruck;
        }
    }
    if (harm == Harm::kKill) {
        setVariable("eliteKilled", eliteStruck);
        setVariable("regularKilled", regularStruck);
    } else if (harm == Harm::kWound) {
        setVariable("eliteWounded", eliteStruck);
        setVariable("regularWounded", regularStruck);
    }
    // Whatever the harm, a struck warrior leaves the band, so the wounded and sick cannot be
    // struck again by a later call on the same band.
    setVariable("chosenElite", elite);
    setVariable("chosenRegular", regular);
    return eliteStruck + regularStruck;
}

// The share `percent` of the band, rounded to the nearest warrior (halves to even); at least one
// when the band has anyone (sickness strikes at least one even without a band).
int harmPercentOfChosen(Harm harm, int percent, const char* function)
{
    if (percent < 1) {
        if (harm != Harm::kSicken) Log::message(QStringLiteral("%1(0)").arg(QLatin1String(function)));
        return 0;
    }
    const int band = variable("chosenElite") + variable("chosenRegular");
    // With a band of 10, 25 percent is 2.5 and gives 2, while 35 percent is 3.5 and gives 4.
    int n = int(std::nearbyint(double(percent) * band / 100.0));
    // A band of 4 at 10 percent comes to 0.4, rounds to 0 and is raised to 1. For killing and
    // wounding an empty band keeps n at 0.
    if (harm == Harm::kSicken ? n < 1 : band > 0 && n < 1) n = 1;
    harmChosen(harm, n);
    // Answers the computed share, not the count from harmChosen. The two differ when percent is
    // over 100, or for sickness without a band.
    return n;
}

// Unlike the percent functions, these three answer the number really struck, which is below the
// request when the band is smaller.
void KillChosen(OSL& osl, ScriptCall& call) { osl.returnInteger(harmChosen(Harm::kKill, call.integerArgument(0))); }
void WoundChosen(OSL& osl, ScriptCall& call) { osl.returnInteger(harmChosen(Harm::kWound, call.integerArgument(0))); }
void SickenChosen(OSL& osl, ScriptCall& call) { osl.returnInteger(harmChosen(Harm::kSicken, call.integerArgument(0))); }

void KillPercentChosen(OSL& osl, ScriptCall& call)
{
    osl.returnInteger(harmPercentOfChosen(Harm::kKill, call.integerArgument(0), "KillPercentChosen"));
}

void WoundPercentChosen(OSL& osl, ScriptCall& call)
{
    osl.returnInteger(harmPercentOfChosen(Harm::kWound, call.integerArgument(0), "WoundPercentChosen"));
}

void SickenPercentChosen(OSL& osl, ScriptCall& call)
{
    osl.returnInteger(harmPercentOfChosen(Harm::kSicken, call.integerArgument(0), "SickenPercentChosen"));
}

void WarriorValue(OSL& osl, ScriptCall& call)
{
    if (call.argument(0).isZero()) {
        Log::error(QStringLiteral("WarriorValue(0)"));
        osl.returnInteger(0);
        return;
    }
    const int divisor = call.integerArgument(0);
    const int elite = variable("chosenElite");
    const int regular = variable("chosenRegular");
    // The chapter code decides which kind counts five times: 2 elite and 10 regular make 20 under
    // code 2 and 52 under any other.
    const int strength = game().chapterCode() == 2 ? regular + 5 * elite : elite + 5 * regular;
    // The test for 0 protects the division from an argument that passed the check above yet reads
    // as the integer 0. The remainder is dropped: 20 divided by 6 answers 3.
    osl.returnInteger(divisor == 0 ? 0 : strength / divisor);
}

void DeployShortcall(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    Q_UNUSED(call);
    const PlayerClan& player = playerClan();
    // Replaces any band chosen before, so harm functions and WarriorValue called afterwards work
    // on the shortcall warriors.
    setVariable("chosenElite", player.shortcallElite());
    setVariable("chosenRegular", player.shortcallRegular());
}

void MaximumAllies(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    osl.returnInteger(game().maxAllies());
}

// A third side code, accepted by Casualties and Reinforcements but refused for healing and victory
// points.
constexpr int kHelpers = -10;
// Casualty orders of the fight: healing a number of the wounded, a share of them, everyone, and
// reinforcements joining.
constexpr int kHealCount = 16;
constexpr int kHealPercent = 17;
constexpr int kReinforcements = 19;
// Serves as both the amount and the type of the order that heals everyone.
constexpr int kHealEveryone = 99999;

void Casualties(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const int side = call.integerArgument(0);
    const int type = call.integerArgument(1);
    VH_ASSERT(side == kUs || side == kThem || side == kHelpers, QStringLiteral("invalid side %1 in Casualties").arg(side));
    // The range takes in the healing types 16 and 17, so a scene can order those here too.
    // Reinforcements (19) and healing everyone (99999) lie outside it and have their own
    // functions.
    VH_ASSERT(type >= 10 && type <= 18, QStringLiteral("invalid type %1 in Casualties").arg(type));
    // The script gives side, type, amount, but the battle takes amount, type, side. The checks
    // above run even when there is no battle.
    if (Combat* battle = game().battle()) battle->applyCasualtiesTypeTo(call.integerArgument(2), type, side);
}

void HealCasualties(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const int side = call.integerArgument(0);
    VH_ASSERT(side == kUs || side == kThem, QStringLiteral("HealCasualties invalid side"));
    Combat* battle = game().battle();
    if (!battle) return;
    const int n = call.integerArgument(1);
    // The size of n picks its meaning: 24 heals 24 wounded, 25 heals 25 percent, and 1000 or more
    // heals everyone. A count of 25 or more, or a share below 25 percent, therefore cannot be
    // asked for here.
    if (n < 25) battle->applyCasualtiesTypeTo(n, kHealCount, side);
    else if (n < 1000) battle->applyCasualtiesTypeTo(n, kHealPercent, side);
    else battle->applyCasualtiesTypeTo(kHealEveryone, kHealEveryone, side);
}

void Reinforcements(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const int side = call.integerArgument(0);
    // Our own side is refused here, though Casualties accepts it.
    VH_ASSERT(side == kHelpers || side == kThem, QStringLiteral("Reinforcements invalid side %1").arg(side));
    if (Combat* battle = game().battle()) battle->applyCasualtiesTypeTo(call.integerArgument(1), kReinforcements, side);
}

void VictoryPoints(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const int side = call.integerArgument(0);
    VH_ASSERT(side == kUs || side == kThem, QStringLiteral("VP must go to someone"));
    // Only zero is refused; a negative amount is passed on to the battle as it is.
    VH_ASSERT(call.integerArgument(1) != 0, QStringLiteral("must be some VP"));
    if (Combat* battle = game().battle()) battle->applyVictoryPointsTo(call.integerArgument(1), side);
}

void VictoryTotal(OSL& osl, ScriptCall& call)
{
    const int side = call.integerArgument(0);
    VH_ASSERT(side == kUs || side == kThem, QStringLiteral("VP must be someone’s"));
    const Combat* battle = game().battle();
    if (!battle) {
        // Having no battle reads the same as a total of 0, so a scene cannot tell the two apart by
        // this answer.
        osl.returnInteger(0);
        return;
    }
    osl.returnInteger(side == kUs ? battle->us().victoryPoints() : battle->them().victoryPoints());
}

void WeJustWon(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    const Combat* battle = game().battle();
    // False here does not mean a defeat: without a battle, or when winner() is neither 1 nor -1,
    // WeJustLost answers false as well.
    osl.returnBoolean(battle && battle->winner() == kUs);
}

void WeJustLost(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    const Combat* battle = game().battle();
    osl.returnBoolean(battle && battle->winner() == kThem);
}

}  // namespace

void registerBattle(ScriptFunctionRegistry& registry)
{
    // Casualties reads three arguments though its name shows a single colon, so the count is
    // stated outright. The two-argument functions below carry "arg2:" in their names instead.
    registry.add(QStringLiteral("function_Casualties:"), &Casualties, ScriptArity{3, 3});
    registry.add(QStringLiteral("function_HealCasualties:arg2:"), &HealCasualties);
    registry.add(QStringLiteral("function_Reinforcements:arg2:"), &Reinforcements);
    registry.add(QStringLiteral("function_VictoryPoints:arg2:"), &VictoryPoints);
    registry.add(QStringLiteral("function_KillChosen:"), &KillChosen);
    registry.add(QStringLiteral("function_WoundChosen:"), &WoundChosen);
    registry.add(QStringLiteral("function_SickenChosen:"), &SickenChosen);
    registry.add(QStringLiteral("function_KillPercentChosen:"), &KillPercentChosen);
    registry.add(QStringLiteral("function_WoundPercentChosen:"), &WoundPercentChosen);
    registry.add(QStringLiteral("function_SickenPercentChosen:"), &SickenPercentChosen);
    registry.add(QStringLiteral("function_WarriorValue:"), &WarriorValue);
    registry.add(QStringLiteral("function_DeployShortcall"), &DeployShortcall);
    registry.add(QStringLiteral("function_MaximumAllies"), &MaximumAllies);
    registry.add(QStringLiteral("function_VictoryTotal:"), &VictoryTotal);
    registry.add(QStringLiteral("function_WeJustWon"), &WeJustWon);
    registry.add(QStringLiteral("function_WeJustLost"), &WeJustLost);
}

}  // namespace OSLFunctions
