// Casualties and victory points: the losses of every fought round, the casualty, healing and
// reinforcement orders of battle scripts, and victory points awarded by scripts.
#include "combat/Combat.h"

#include "game/Game.h"
#include "model/Clan.h"
#include "platform/Assert.h"
#include "utilities/Log.h"

#include <cmath>

namespace {

// The sides a casualty order may name.
constexpr int kHelpers = -10;
// Order types beyond the casualty tables: losses by count, healing, and healing everyone.
constexpr int kCountLosses = 13;
constexpr int kCountKilled = 14;
constexpr int kCountWounded = 15;
constexpr int kHealCount = 16;
constexpr int kHealPercent = 17;
constexpr int kRegularsKilled = 18;
constexpr int kCasualtiesHealAll = 99999;
// The largest count an order may carry, but for healing everyone and type 13.
constexpr int kLargestOrder = 99;

// Rounds to the nearest whole number, halves to even.
int RoundEven(double value) { return int(std::nearbyint(value)); }

// TallyOf fills these fields by position, so a change in their order must be made there and in
// both tables of variable names as well.
struct Tally {
    int eliteKilled, eliteWounded, regularKilled, regularWounded;
};

Tally TallyOf(const Combatant& side)
{
    return {side.eliteWarriorsKilled(), side.eliteWarriorsWounded(), side.regularWarriorsKilled(), side.regularWarriorsWounded()};
}

// The script variables that report a casualty order on a side, in the order of the tally.
constexpr const char* kOurVariables[] = {"eliteKilled", "eliteWounded", "regularKilled", "regularWounded"};
constexpr const char* kTheirVariables[] = {"eliteWeKilled", "eliteWeWounded", "regularWeKilled", "regularWeWounded"};

}  // namespace

// Carries out one casualty order of a script. Helpers have their own small table and leave early,
// without reporting to script variables. For the two fighting sides the losses are found by
// comparing tallies taken before and after the order, so the variables show what really changed
// and not what was asked for.
void Combat::applyCasualtiesTypeTo(int n, int type, int side)
{
    VH_ASSERT(n <= kLargestOrder || n == kCasualtiesHealAll || type == kCountLosses, QStringLiteral("reasonable casualty count"));
    if (side == kHelpers) {
        Combatant& us = *m_us;
        const int h = us.helperRegularWarriors();
        const int e = us.helperEliteWarriors();
        int regularLoss = 0;
        int eliteLoss = 0;
        // Here n only picks the row: 1 is the light one, any other number the heavy one. The
        // minimums hold even for tiny bands: 10 regular helpers under the heavy row give 2.5,
        // rounded to 2, but lose 4.
        if (type == casualty_Normal && n == 1) {
            regularLoss = qMax(RoundEven(h * 0.05), 1);
            eliteLoss = RoundEven(e * 0.05);
        } else if (type == casualty_Normal) {
            regularLoss = qMax(RoundEven(h * 0.25), 4);
            eliteLoss = qMax(RoundEven(e * 0.25), 2);
        } else if (type == casualty_RegularOnly) {
            regularLoss = RoundEven(h * 0.05);
        } else if (type == casualty_Reinforcements) {
            // Reinforcements add helpers, so this leaves before the subtraction below, which would
            // write back the old counts.
            us.addHelpersAsReinforcements(n);
            return;
        } else {
            VH_ASSERT(false, QStringLiteral("can\u2019t handle 'helpers CasualtyType %1").arg(type));
            return;
        }
        // A minimum loss can be larger than the band itself, as with 2 helpers losing 4, so the
        // count stops at zero.
        us.setHelperRegularWarriors(qMax(0, h - regularLoss));
        us.setHelperEliteWarriors(qMax(0, e - eliteLoss));
        return;
    }
    if (side != kUs && side != kThem) {
        Log::error(QStringLiteral("applyCasualties for invalid %1").arg(side));
        return;
    }
    Combatant& v = side == kUs ? *m_us : *m_them;
    const Combatant& o = opponentOf(v);
    const Tally before = TallyOf(v);
    switch (type) {
    case casualty_Normal:
    case casualty_RegularOnly: {
        // The opponent's objective shifts the severity by one step. A foe out to kill turns class
        // 3 into 4 but leaves 5 alone; one bent on survival turns 3 into 2 but leaves 1 alone. An
        // order from 1 to 5 therefore stays within the range checked below.
        int level = n;
        if (o.objective() == objective_Kill && n <= 4) level = n + 1;
        else if (o.objective() == objective_Survival && n > 1) level = n - 1;
        const QString who = side == kUs ? QStringLiteral("'us") : QStringLiteral("'them");
        VH_ASSERT(level >= 1, QStringLiteral("%1 casualtyClass %2 too small").arg(who).arg(level));
        VH_ASSERT(level <= 5, QStringLiteral("%1 casualtyClass %2 too big").arg(who).arg(level));
        v.applyCasualties(level, type);
        break;
    }
    case casualty_Light:
        v.applyCasualties(n, type);
        break;
    // These three orders share one call and differ in its second argument: 0 kills, 2 wounds, and
    // 1 is used for general losses. The last argument is 3 here, while the order for killed
    // regulars passes 2.
    case kCountLosses: v.distributeLossesResultingInAffects(n, 1, 3); break;
    case kCountKilled: v.distributeLossesResultingInAffects(n, 0, 3); break;
    case kCountWounded: v.distributeLossesResultingInAffects(n, 2, 3); break;
    case kHealCount: v.distributeHealing(n); break;
    case kHealPercent: {
        // The percentage is taken of all wounded, elite and regular together, and rounded down: 30
        // percent of 7 wounded is 210 / 100, so 2 heal. With two or more wounded, a share below
        // one whole warrior still heals one: 10 percent of 5 gives 1.
        const int w = v.eliteWarriorsWounded() + v.regularWarriorsWounded();
        const int p = n * w;
        const int healed = (w >= 2 && p > -100 && p < 100) ? 1 : p / 100;
        v.distributeHealing(healed);
        if (side == kUs) Game::setVariableToInteger(QStringLiteral("auxiliariesHelped"), healed);
        break;
    }
    case kRegularsKilled: v.distributeLossesResultingInAffects(n, 0, 2); break;
    case casualty_Reinforcements:
        VH_ASSERT(side != kUs, QStringLiteral("reinforcements should be to 'helpers"));
        v.applyCasualties(n, type);
        break;
    case kCasualtiesHealAll: v.distributeHealing(kCasualtiesHealAll); break;
    default: VH_ASSERT(false, QStringLiteral("can\u2019t handle CasualtyType %1").arg(type)); return;
    }
    const Tally after = TallyOf(v);
    // Healing lowers the wounded counts, so these differences can be negative, and scripts then
    // read a negative number.
    const int changes[] = {after.eliteKilled - before.eliteKilled, after.eliteWounded - before.eliteWounded,
                           after.regularKilled - before.regularKilled, after.regularWounded - before.regularWounded};
    const auto& names = side == kUs ? kOurVariables : kTheirVariables;
    for (int i = 0; i < 4; ++i) Game::setVariableToInteger(QLatin1String(names[i]), changes[i]);
}

// Fights out the losses of a round. Each side's multiplier scales the combat value it turns into
// enemy losses. Lightning strikes first and with the multipliers as passed in; the Berserker
// blessing raises them only afterwards, so it never strengthens the lightning.
void Combat::giveCasualtiesFromOurMultiplier(double ourMult, double theirMult)
{
    const Clan* player = m_us->clan();
    const Clan* other = m_them->clan();
    if (player && player->blessingActive(QStringLiteral("Lightning"))) {
        // The fraction is cut off: a value of 90 with a multiplier of 1 gives 13.5, thus 13
        // wounds.
        const int n = int(m_us->combatValueForCausingCasualties() * ourMult * 0.15);
        m_them->distributeLossesResultingInAffects(n, 2, 3);
        Log::message(QStringLiteral("We cause %1 wounds from Lightning").arg(n));
    }
    if (other && other->blessingActive(QStringLiteral("Lightning")) && theirMult != 0) {
        const int n = int(m_them->combatValueForCausingCasualties() * theirMult * 0.15);
        m_us->distributeLossesResultingInAffects(n, 2, 3);
        Log::message(QStringLiteral("They cause %1 wounds from Lightning").arg(n));
    }
    if (m_state == state_InContact || m_state == state_Melee) {
        // The blessing is double-edged and works only at close quarters: its owner deals 20
        // percent more and suffers 10 percent more. If both clans have it, the factors multiply
        // and each side's multiplier grows by 1.32.
        if (player && player->blessingActive(QStringLiteral("Berserker"))) {
            ourMult *= 1.2;
            theirMult *= 1.1;
        }
        if (other && other->blessingActive(QStringLiteral("Berserker"))) {
            ourMult *= 1.1;
            theirMult *= 1.2;
        }
    }
    // Our side falls first; what it strikes back with is counted after its losses.
    m_us->distributeLossesResultingInAffects(int(theirMult * m_them->combatValueForCausingCasualties()), 1, 3);
    m_them->distributeLossesResultingInAffects(int(ourMult * m_us->combatValueForCausingCasualties()), 1, 3);
}

// Adds points, or takes them away when negative, and ends the combat at once if the side reaches
// the number needed. Orders for any other side are ignored.
void Combat::applyVictoryPointsTo(int points, int side)
{
    if (side != kUs && side != kThem) return;
    Combatant& v = side == kUs ? *m_us : *m_them;
    const int total = v.victoryPoints() + points;
    if (total < 0) {
        // Points never go below zero here: 2 points less 5 leaves 0, with no debt to work off
        // later.
        v.setVictoryPoints(0);
        return;
    }
    v.setVictoryPoints(total);
    if (total >= m_vpNeeded) {
        // State and winner must be set before the finishing call, which concludes the combat.
        m_state = state_Final;
        m_winner = side;
        finishCombatDueToTribute(false);
    }
}
