// A side of a combat: its record, creation, the values the rounds read, reserves, casualties,
// healing, auxiliaries, reinforcements, battle magic, ammunition, morale and the final losses.
#include "combat/Combatant.h"

#include "combat/Combat.h"
#include "combat/CombatTables.h"
#include "combat/CombatTypes.h"
#include "game/Game.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"
#include "model/ModelLimits.h"
#include "utilities/SaveFile.h"

#include <cmath>
#include <iterator>

namespace {

// Treasures and concerns that change a side's strength.
constexpr int kTreasureDoubleElite = 1234;
constexpr int kTreasureExtraElite = 1239;
// Each level of this concern adds a quarter to the regulars' strength in combatValueFor, so level
// 2 makes 10 regulars count as 15.
constexpr int kConcernRegularsEmboldened = 514;
constexpr int kConcernAmmunitionShort = 515;
// A defending computer clan that has no warriors still fields this many elite.
constexpr int kDefaultDefenders = 5;
// Healing everything.
constexpr int kHealAll = 99999;
// The deity whose worshippers heal the fallen.
constexpr int kHealingDeity = 5;

// The values a round's test may read, by the names the combat file uses.
struct TestableProperty {
    const char* name;
    // A pointer to a const getter, so testableProperty can read any row through the same call; a
    // getter that takes arguments does not fit this table.
    int (Combatant::*read)() const;
};
// The single list behind isTestableProperty, testablePropertyNames and testableProperty, so a row
// added here reaches all three. The combatValue row reads the general strength (kind 0), without
// the casualty blessings.
constexpr TestableProperty kTestableProperties[] = {
    {"leadership", &Combatant::leadership},
    {"magic", &Combatant::magic},
    {"fatigue", &Combatant::fatigue},
    {"morale", &Combatant::morale},
    {"victoryPoints", &Combatant::victoryPoints},
    {"eliteWarriors", &Combatant::eliteWarriors},
    {"regularWarriors", &Combatant::regularWarriors},
    {"totalFighters", &Combatant::totalFighters},
    {"combatValue", &Combatant::combatValue},
    {"battleMagicUsed", &Combatant::battleMagicUsed},
    {"skirmishes", &Combatant::skirmishes},
    {"auxiliaries", &Combatant::auxiliaries},
};

// Compares names exactly, case included, and answers null for an unknown one. The pointer leads
// into the constant table, so it stays valid for the whole run.
const TestableProperty* FindTestable(const QString& name)
{
    for (const TestableProperty& property : kTestableProperties)
        if (name == QLatin1String(property.name)) return &property;
    return nullptr;
}

// One step of a table row: n = max(minimum, trunc(percent × count / 100)).
int TableCount(int percent, int minimum, int count)
{
    // The cast drops the fraction before the minimum is applied: 15 percent of 33 is 4.95, which
    // gives 4, and a minimum of 5 would then win. The minimum can exceed the count, so a caller
    // that removes warriors must cap the result itself.
    return qMax(minimum, int(percent / 100.0 * count));
}

}  // namespace

const PropertyTable& Combatant::propertyTable()
{
    // Built once, on the first call, and shared by every side. The clan and the chosen option are
    // pointers and have no entry here: saveTo writes the clan as an index, and the option leaves
    // only its key in previousOption.
    static const PropertyTable table{{
        kv::field("isDefender", &Combatant::m_isDefender),
        kv::field("outOfAmmunition", &Combatant::m_outOfAmmunition),
        kv::field("auxiliaries", &Combatant::m_auxiliaries),
        kv::field("battleMagicUsed", &Combatant::m_battleMagicUsed),
        kv::field("battleTreasure", &Combatant::m_battleTreasure),
        kv::field("eliteWarriorBonus", &Combatant::m_eliteWarriorBonus),
        kv::field("eliteWarriorReserve", &Combatant::m_eliteWarriorReserve),
        kv::field("eliteWarriors", &Combatant::m_eliteWarriors),
        kv::field("eliteWarriorsIncapacitated", &Combatant::m_eliteWarriorsIncapacitated),
        kv::field("eliteWarriorsKilled", &Combatant::m_eliteWarriorsKilled),
        kv::field("eliteWarriorsWounded", &Combatant::m_eliteWarriorsWounded),
        kv::field("helperEliteWarriors", &Combatant::m_helperEliteWarriors),
        kv::field("helperRegularWarriors", &Combatant::m_helperRegularWarriors),
        kv::field("horsesLost", &Combatant::m_horsesLost),
        kv::field("permanentDeaths", &Combatant::m_permanentDeaths),
        kv::field("regularWarriorBonus", &Combatant::m_regularWarriorBonus),
        kv::field("regularWarriorReserve", &Combatant::m_regularWarriorReserve),
        kv::field("regularWarriors", &Combatant::m_regularWarriors),
        kv::field("regularWarriorsIncapacitated", &Combatant::m_regularWarriorsIncapacitated),
        kv::field("regularWarriorsKilled", &Combatant::m_regularWarriorsKilled),
        kv::field("regularWarriorsWounded", &Combatant::m_regularWarriorsWounded),
        kv::field("objective", &Combatant::m_objective),
        kv::field("auxiliariesLost", &Combatant::m_auxiliariesLost),
        kv::field("killsPrevented", &Combatant::m_killsPrevented),
        kv::field("woundsPrevented", &Combatant::m_woundsPrevented),
        kv::field("bonus", &Combatant::m_bonus),
        kv::field("fatigue", &Combatant::m_fatigue),
        kv::field("morale", &Combatant::m_morale),
        // Stored as it is: reading a saved side must not roll for its ammunition again.
        kv::field("skirmishes", &Combatant::m_skirmishes),
        kv::field("victoryPoints", &Combatant::m_victoryPoints),
        kv::field("jointRaid", &Combatant::m_jointRaid),
        kv::field("activeRitual", &Combatant::m_activeRitual),
        kv::field("previousOption", &Combatant::m_previousOption),
        kv::getter("leadership", &Combatant::leadership),
        kv::getter("magic", &Combatant::magic),
        kv::getter("combatValue", &Combatant::combatValue),
        kv::getter("totalFighters", &Combatant::totalFighters),
        kv::getter("totalCasualties", &Combatant::totalCasualties),
        kv::getter("totalDeaths", &Combatant::totalDeaths),
        kv::getter("isAttacker", &Combatant::isAttacker),
        kv::getter("name", &Combatant::name),
        kv::getter("plural", &Combatant::plural),
    }};
    return table;
}

// --- Creation ----------------------------------------------------------------------------------------

std::unique_ptr<Combatant> Combatant::initWithClan(int clanIndex, bool defending, int regular, int elite)
{
    auto side = std::make_unique<Combatant>();
    Clan* clan = Clan::clanWithIndex(clanIndex);
    // The clan is used at once without a null check, so the index must name an existing clan.
    // Leadership, magic and fatigue are copied here, and later changes in the clan do not reach
    // this side.
    side->m_clan = clan;
    side->m_leadership = clan->warLeadership();
    side->m_magic = clan->ritualMagicSkill();
    side->m_isDefender = defending;
    side->m_eliteWarriors = elite;
    side->m_regularWarriors = regular;
    side->m_fatigue = clan->fatigue();
    // The test looks at the numbers passed in, not at the clan's own count. The clan gains the
    // same 5 warriors because applyFinalLossesToClans later subtracts the killed elite from the
    // clan's count.
    if (defending && regular + elite == 0 && !clan->isPlayerClan()) {
        side->m_eliteWarriors = kDefaultDefenders;
        clan->setWarriors(clan->warriors() + kDefaultDefenders);
    }
    return side;
}

bool Combatant::isPlayerClanSide() const { return m_clan && m_clan->isPlayerClan(); }

// --- Values ------------------------------------------------------------------------------------------

int Combatant::combatValueFor(int kind) const
{
    // The multiplier starts at 1. For kind 1 either blessing doubles it, and holding both still
    // gives 2; the treasure below doubles it again for both kinds, so 4 is the most an elite
    // warrior's worth can be multiplied by.
    float eliteMultiplier = 1;
    if (kind == 1
        && (m_clan->blessingActive(QStringLiteral("Flaming Lance")) || m_clan->blessingActive(QStringLiteral("Truesword"))))
        eliteMultiplier = 2;
    if (m_clan->hasTreasure(kTreasureDoubleElite)) eliteMultiplier *= 2;
    // Worth one more elite warrior, a flat 5 points. It stands outside the multiplier and counts
    // even when the side has no elite left.
    const float extraElite = m_clan->hasTreasure(kTreasureExtraElite) ? 1 : 0;
    const float regularMultiplier = 1 + 0.25f * float(m_clan->levelOfConcern(kConcernRegularsEmboldened));
    // With 10 regulars, 4 elite and no bonuses or helpers the value is 10 + 5 × 4 = 30; a casualty
    // blessing makes it 10 + 5 × 8 = 50 for kind 1. Helpers are added outside both multipliers, so
    // neither blessings, treasures nor the concern strengthen them.
    const float value = regularMultiplier * float(m_regularWarriors + m_regularWarriorBonus)
                        + 5 * (extraElite + eliteMultiplier * float(m_eliteWarriors + m_eliteWarriorBonus))
                        + float(m_helperRegularWarriors) + 5 * float(m_helperEliteWarriors);
    // The fraction is dropped only after everything is summed: concern level 1 with 10 regulars
    // and 4 elite gives 12.5 + 20 = 32.5, so 32.
    int total = int(value);
    // One point for each full ten riders, where riders are limited by both fighters and horses: 35
    // fighters with 28 horses add 2. Reserves and helpers do not count as riders.
    if (m_activeRitual == QLatin1String("Firehoof")) total += qMin(m_eliteWarriors + m_regularWarriors, m_clan->horses()) / 10;
    return total;
}

int Combatant::netBonus() const
{
    if (!m_option) return 0;
    int bonus = m_option->bonus();
    if (m_objective == objective_DriveOff) bonus += 1;
    // The existence of a game is tested first, so that sharedGame is not asked for when there is
    // none. The ferocity compared is the option's own, without the point that netFerocity adds for
    // the kill objective.
    if (Game::sharedGameExists() && Game::sharedGame().chapterCode() == 2 && m_option->ferocity() >= 1
        && isPlayerClanSide() && m_clan->blessingActive(QStringLiteral("FerocityVirtue"))) {
        Log::message(QStringLiteral("FerocityVirtue gives +1"));
        bonus += 1;
    }
    return bonus;
}

int Combatant::netFerocity() const
{
    if (!m_option) return 0;
    // The objective shifts the option's own number by one: an option of ferocity 1 counts as 2 for
    // a side out to kill. In the same way netRisk takes one off for a side fighting for survival,
    // which can bring the result below 0.
    return m_option->ferocity() + (m_objective == objective_Kill ? 1 : 0);
}

int Combatant::netRisk() const
{
    if (!m_option) return 0;
    return m_option->risk() - (m_objective == objective_Survival ? 1 : 0);
}

int Combatant::bonusForState(int) const
{
    int bonus = 0;
    if (m_isDefender && m_clan->blessingActive(QStringLiteral("Steadfast"))) bonus += 1;
    // Either blessing is enough, and both together still add only 1. The match is on the option's
    // key, so renaming the skirmish option in the combat data would silently end this bonus.
    if (m_option && m_option->key() == QLatin1String("skirmish")
        && (m_clan->blessingActive(QStringLiteral("Firearrow")) || m_clan->blessingActive(QStringLiteral("Thunderstone"))))
        bonus += 1;
    return bonus;
}

bool Combatant::isTestableProperty(const QString& name) { return FindTestable(name) != nullptr; }

QStringList Combatant::testablePropertyNames()
{
    QStringList names;
    for (const TestableProperty& property : kTestableProperties) names.append(QLatin1String(property.name));
    return names;
}

int Combatant::testableProperty(const QString& name) const
{
    const TestableProperty* property = FindTestable(name);
    // Callers should check a name taken from data with isTestableProperty first, because an
    // unknown name has no getter to call below.
    VH_ASSERT(property, QStringLiteral("a side cannot be tested on \"%1\"").arg(name));
    return (this->*(property->read))();
}

// --- Reserves ----------------------------------------------------------------------------------------

void Combatant::allocateReserves()
{
    // Adding 5 before dividing lets even 2 elite hold one back, while 1 elite holds back none.
    // With 20 of each, 3 elite and 2 regulars go into reserve and 17 and 18 stay in the line. The
    // reserves are set, not added to, so both must be empty when this is called.
    m_eliteWarriorReserve = (m_eliteWarriors + 5) / 7;
    m_regularWarriorReserve = m_regularWarriors / 7;
    m_eliteWarriors -= m_eliteWarriorReserve;
    m_regularWarriors -= m_regularWarriorReserve;
}

void Combatant::commitReserves()
{
    m_eliteWarriors += m_eliteWarriorReserve;
    m_regularWarriors += m_regularWarriorReserve;
    // Clearing the reserves keeps a second call from adding the same warriors again, and makes
    // haveReserves answer false.
    m_eliteWarriorReserve = 0;
    m_regularWarriorReserve = 0;
}

// --- Casualties --------------------------------------------------------------------------------------

int Combatant::applyCasualties(int level, int type)
{
    const CasualtyRow& row = CombatTables::casualtyRow(type, level);
    const bool reinforcing = type == casualty_Reinforcements;
    // Each step points at the live count and tally, so the loop changes the side directly and a
    // later step sees what an earlier one left. With 50 regulars and 10 percent for both killed
    // and wounded, 5 are killed and then 4 of the remaining 45 are wounded. Reordering the rows
    // would change the results.
    const struct Step {
        int percent;
        int minimum;
        int* count;
        int* tally;
    } steps[] = {
        {row.regularKilledPercent, row.regularKilledMinimum, &m_regularWarriors, &m_regularWarriorsKilled},
        {row.regularWoundedPercent, row.regularWoundedMinimum, &m_regularWarriors, &m_regularWarriorsWounded},
        {row.eliteKilledPercent, row.eliteKilledMinimum, &m_eliteWarriors, &m_eliteWarriorsKilled},
        {row.eliteWoundedPercent, row.eliteWoundedMinimum, &m_eliteWarriors, &m_eliteWarriorsWounded},
    };
    int total = 0;
    for (const Step& step : steps) {
        int n = TableCount(step.percent, step.minimum, *step.count);
        // Reinforcements read the same percentages as additions: the tallies stay untouched and
        // there is no cap. The second step for a line works on the count the first has already
        // raised.
        if (reinforcing) {
            *step.count += n;
        } else {
            // The table's minimum may ask for more warriors than are left, so this cap keeps the
            // line from going below 0. An empty line loses nobody, and the total counts only those
            // really moved.
            n = qMin(n, *step.count);
            *step.count -= n;
            *step.tally += n;
        }
        total += n;
    }
    return total;
}

void Combatant::distributeLossesResultingInAffects(int count, int result, int mask)
{
    const bool eliteMayBeHit = mask & 1;
    const bool regularsMayBeHit = mask & 2;
    const bool woad = m_clan->blessingActive(QStringLiteral("Woad"));
    const bool shield = m_clan->blessingActive(QStringLiteral("Shield"));
    const bool protection = m_clan->blessingActive(QStringLiteral("Protection"));
    const bool hasHorses = m_clan->hasHorses();
    const bool mounted = m_clan->mounted();
    // Each loss is drawn against the line as the earlier losses left it, so the odds shift as
    // warriors fall.
    for (int i = 0; i < count; ++i) {
        // An elite warrior weighs twice a regular one. With 4 elite, 12 regulars and both open to
        // hits the weight is 20, and a roll of 1 to 8 strikes an elite. A line the mask excludes
        // weighs nothing.
        const int weight = (eliteMayBeHit ? 2 * m_eliteWarriors : 0) + (regularsMayBeHit ? m_regularWarriors : 0);
        // Nobody in the permitted lines is left to hit, so the loss lapses; this also keeps the
        // dice from being rolled with no sides.
        if (weight < 1) continue;
        if (result == 3) {
            // Incapacitation goes by plain head count instead of the doubled weight: with 3 elite
            // among 12 fighters a roll of 1 to 3 takes an elite. It passes by the blessings and
            // the horse losses below.
            if (Dice::rollSides(m_eliteWarriors + m_regularWarriors) <= m_eliteWarriors) {
                --m_eliteWarriors;
                ++m_eliteWarriorsIncapacitated;
            } else {
                --m_regularWarriors;
                ++m_regularWarriorsIncapacitated;
            }
            continue;
        }
        const bool killed = result == 0 || (result == 1 && Dice::rollSides(3) == 1);
        const bool eliteHit = eliteMayBeHit && Dice::rollSides(weight) <= 2 * m_eliteWarriors;
        const bool guard = eliteHit ? shield : woad;
        // A warded loss is used up, not passed to another warrior. The line's own blessing stops
        // one in four and the general one then stops one in five, so with both, 3/4 × 4/5 = 3/5 of
        // the losses get through.
        if (guard && Dice::rollSides(4) == 1) continue;
        if (protection && Dice::rollSides(5) == 1) continue;
        const bool costsHorse = eliteHit ? hasHorses : mounted;
        int& line = eliteHit ? m_eliteWarriors : m_regularWarriors;
        --line;
        if (killed) {
            ++(eliteHit ? m_eliteWarriorsKilled : m_regularWarriorsKilled);
            if (costsHorse) ++m_horsesLost;
        } else {
            ++(eliteHit ? m_eliteWarriorsWounded : m_regularWarriorsWounded);
            // A kill always costs the horse, a wound only one time in three. Elite count as riders
            // when the clan has any horses, regulars only when the clan is mounted.
            if (costsHorse && Dice::rollSides(3) == 1) ++m_horsesLost;
        }
    }
}

int Combatant::doCasualtiesElite(int eliteKilled, int eliteWounded, int regularKilled, int regularWounded)
{
    const auto move = [](int n, int& line, int& tally) {
        // Negative requests become 0 and larger ones stop at what the line still holds. Kills are
        // moved before wounds: with 3 elite, a call for 2 killed and 4 wounded gives 2 killed and
        // 1 wounded.
        n = qMax(0, qMin(n, line));
        line -= n;
        tally += n;
        return n;
    };
    const int ek = move(eliteKilled, m_eliteWarriors, m_eliteWarriorsKilled);
    const int ew = move(eliteWounded, m_eliteWarriors, m_eliteWarriorsWounded);
    const int rk = move(regularKilled, m_regularWarriors, m_regularWarriorsKilled);
    const int rw = move(regularWounded, m_regularWarriors, m_regularWarriorsWounded);
    // The capped numbers are used, so no horse is lost for a warrior who was not there to fall.
    // Wounds cost no horses here, unlike in distributeLossesResultingInAffects.
    if (m_clan->hasHorses()) m_horsesLost += ek;
    if (m_clan->mounted()) m_horsesLost += rk;
    return ek + ew + rk + rw;
}

int Combatant::distributeHealing(int count)
{
    if (count == kHealAll) {
        // The answer has to be worked out before the tallies are cleared below. Incapacitated
        // warriors are not part of this healing.
        const int restored = m_eliteWarriorsWounded + m_regularWarriorsWounded + m_eliteWarriorsKilled
                             + m_regularWarriorsKilled - m_permanentDeaths;
        m_eliteWarriors += m_eliteWarriorsKilled + m_eliteWarriorsWounded;
        m_regularWarriors += m_regularWarriorsKilled + m_regularWarriorsWounded;
        m_eliteWarriorsKilled = m_eliteWarriorsWounded = m_regularWarriorsKilled = m_regularWarriorsWounded = 0;
        return restored;
    }
    int healed = 0;
    // Stops early once no wounded remain, so the answer may be less than the count asked for.
    for (; healed < count && m_eliteWarriorsWounded + m_regularWarriorsWounded > 0; ++healed) {
        // Wounded elite are drawn with double weight: with 2 elite and 3 regulars wounded the roll
        // has 7 sides, and 1 to 4 heals an elite. If one kind has no wounded the roll can only
        // pick the other, which is what the assertions below check.
        if (Dice::rollSides(2 * m_eliteWarriorsWounded + m_regularWarriorsWounded) > 2 * m_eliteWarriorsWounded) {
            VH_ASSERT(m_regularWarriorsWounded > 0, QStringLiteral("wounded Bows"));
            --m_regularWarriorsWounded;
            ++m_regularWarriors;
        } else {
            VH_ASSERT(m_eliteWarriorsWounded > 0, QStringLiteral("wounded Swords"));
            --m_eliteWarriorsWounded;
            ++m_eliteWarriors;
        }
    }
    return healed;
}

void Combatant::applyAuxiliaries()
{
    if (m_auxiliaries < 1) {
        Log::message(QStringLiteral("No auxilaries for %1").arg(name()));
        return;
    }
    int healer = 0;
    int health = 0;
    if (isPlayerClanSide()) {
        if (const PlayerClan* player = PlayerClan::playerClan()) {
            if (const Person* person = player->findPerson(player->ringWhoIsReligion(kHealingDeity)))
                healer = int(0.5 * person->magic());
            health = player->healthMagic();
        }
    }
    const int temple = m_clan->templeSizeFor(kHealingDeity) > 1 ? 1 : 0;
    // Takes saved warriors off a pair of tallies, the elite twice as likely as their number.
    // The elite among the saved are counted apart, so that the results can tell each line's losses.
    const auto save = [](int n, int& elite, int& regular, int& prevented, int& elitePrevented) {
        for (int k = n; k >= 1; --k) {
            // When the roll points at a line with no losses left, the other line is taken instead.
            // As long as n is no more than both tallies together, neither can go below 0.
            const bool regularSaved = Dice::rollSides(k) > 2 * elite ? regular > 0 : elite <= 0;
            if (regularSaved) {
                --regular;
            } else {
                // The saved warrior leaves the tally but does not rejoin the line. The effect
                // comes through applyFinalLossesToClans, which charges the clan by these tallies,
                // so the auxiliaries must have done their work before it runs.
                --elite;
                ++elitePrevented;
            }
            ++prevented;
        }
    };
    // The cap at the number of wounded is what the save step relies on. The healer's full value
    // counts here, whereas for kills it adds 1 at most.
    const int wounds = qMin(Dice::roll(2, m_auxiliaries) / 3 + healer + health + temple,
                            m_eliteWarriorsWounded + m_regularWarriorsWounded);
    save(wounds, m_eliteWarriorsWounded, m_regularWarriorsWounded, m_woundsPrevented, m_eliteWoundsPrevented);
    // Permanent deaths lower the cap, so that many of the killed stay beyond saving. A cap of 0 or
    // less simply leaves the loop with nothing to do.
    const int kills = qMin(Dice::roll(2, m_auxiliaries) / 3 + (healer > 0 ? 1 : 0) + health + temple,
                           m_eliteWarriorsKilled + m_regularWarriorsKilled - m_permanentDeaths);
    save(kills, m_eliteWarriorsKilled, m_regularWarriorsKilled, m_killsPrevented, m_eliteKillsPrevented);
    Log::message(QStringLiteral("%1 auxiliaries prevented %2 kills and %3 wounds")
                     .arg(name())
                     .arg(m_killsPrevented)
                     .arg(m_woundsPrevented));
}

int Combatant::addHelpersAsReinforcements(int level)
{
    // The numbers for a call below level 1, which uses no table row.
    int elite = 2;
    int regular = 2 + m_clan->shortcallRegular();
    if (level >= 1) {
        // The table has five rows; a stronger call brings what the strongest row brings.
        const CasualtyRow& row =
            CombatTables::casualtyRow(casualty_Normal, qMin(level, CombatTables::casualtyLevels(casualty_Normal)));
        // The killed and wounded figures of the row are read as arrivals. Both percentages are
        // taken from the same count and rounded down separately: 15 elite at 10 percent each give
        // 1 + 1 = 2, not 3. The last 1 is added after the minimum, so at least one elite helper
        // comes unless the table's minimums are negative.
        elite = qMax(row.eliteKilledMinimum + row.eliteWoundedMinimum,
                     m_eliteWarriors * row.eliteKilledPercent / 100 + m_eliteWarriors * row.eliteWoundedPercent / 100)
                + 1;
        regular = qMax(row.regularKilledMinimum + row.regularWoundedMinimum,
                       m_regularWarriors * row.regularKilledPercent / 100 + m_regularWarriors * row.regularWoundedPercent / 100)
                  + m_clan->shortcallRegular();
    }
    // Helpers are kept apart from the line and add up over several calls. They strengthen
    // combatValueFor, but totalFighters does not count them and the casualty methods do not touch
    // them.
    m_helperEliteWarriors += elite;
    m_helperRegularWarriors += regular;
    return elite + regular;
}

void Combatant::decideOnBattleMagicFor(const Combat& combat)
{
    const int m = m_clan->magic();
    // With 5 magic a raider spends 3, a raid's defender 4 or 5, and either side in another kind of
    // combat 2.
    int spend = combat.type() == type_Raid ? (m + 1) / 2 + (m_isDefender ? Dice::rollSides(2) : 0) : (m - 1) / 2;
    // The defender's extra roll can ask for more than the clan has, as with 1 magic and a demand
    // of 2 or 3, so the spending is held between 0 and what is there.
    spend = qBound(0, spend, qMax(0, m));
    m_clan->setMagic(m - spend);
    // The clan's war magic comes on top without being taken from its store, so the value used may
    // exceed what was spent.
    m_battleMagicUsed = spend + m_clan->warMagic();
}

void Combatant::setSkirmishes(int n)
{
    m_skirmishes = n;
    int penalty = 0;
    if (m_clan->levelOfConcern(kConcernAmmunitionShort) > 0) penalty = -3;
    else if (m_clan->isStereotype(QStringLiteral("verdani"))) penalty = -7;
    // Without a penalty the first skirmish runs the side out on a roll of 2, and the second always
    // does. A penalty of -3 moves those points to the fourth and fifth, and -7 to the eighth and
    // ninth. Nothing here clears the flag again, and each call rolls anew, so the setter should
    // run once per change of the count.
    if (n + Dice::rollSides(2) + penalty >= 3) m_outOfAmmunition = true;
}

// --- Morale and staying power ---------------------------------------------------------------------

bool Combatant::moraleShattered() const
{
    // Here a higher morale number is worse: the side breaks only above the threshold, not on it,
    // and the blessing lets it bear one point more.
    return m_morale > CombatTables::moraleThreshold() + (m_clan->blessingActive(QStringLiteral("Morale")) ? 1 : 0);
}

bool Combatant::notEnoughFightersFor(int combatType) const
{
    // Only warriors in the line count, not reserves or helpers, so a side may fall short until
    // commitReserves is called. Exactly 10 in a raid, or 4 otherwise, is still enough.
    return totalFighters() < (combatType == type_Raid ? 10 : 4);
}

bool Combatant::willParley() const
{
    // The player's side is answered first, so neither the variable nor a joint raid below can rule
    // out a parley for it.
    if (isPlayerClanSide()) return true;
    if (Game::booleanVariable(QStringLiteral("directToBattle")) || m_jointRaid > 0) return false;
    return m_clan->willParley() != 0;
}

// --- Choices -----------------------------------------------------------------------------------------

void Combatant::playerChose(const CombatOption& option)
{
    // Only the address is kept, so the option must outlive its use here; a temporary copy would
    // leave netBonus, netFerocity and netRisk reading a dead object. The key is kept as text
    // because it can be saved.
    m_option = &option;
    m_previousOption = option.key();
}

int Combatant::combatOfWarLeaderWithTags(const QString& tags) const { return m_clan->combatOfWarLeaderWithTags(tags); }

int Combatant::strategyOfWarLeaderWithTags(const QString& tags) const { return m_clan->strategyOfWarLeaderWithTags(tags); }

// --- The end -----------------------------------------------------------------------------------------

void Combatant::applyFinalLossesToClans()
{
    // A value of 0 means no joint raid and must not become a divisor. Each tally is divided
    // separately and the remainder dropped: 7 killed shared by 3 charges this clan with 2.
    const int share = m_jointRaid != 0 ? m_jointRaid : 1;
    const int eliteKilled = m_eliteWarriorsKilled / share;
    const int eliteWounded = m_eliteWarriorsWounded / share;
    const int regularKilled = m_regularWarriorsKilled / share;
    const int regularWounded = m_regularWarriorsWounded / share;
    // Only the killed and wounded are charged to the clan here; the incapacitated and the lost
    // horses are not passed on by this method. The tallies are not cleared, so a second call would
    // charge the clan again.
    m_clan->setWarriors(m_clan->warriors() - eliteKilled);
    m_clan->woundElite(eliteWounded);
    m_clan->killIncludingWarriors(regularKilled, false);
    m_clan->woundRegular(regularWounded);
}

// --- Texts -------------------------------------------------------------------------------------------

QString Combatant::name() const
{
    VH_ASSERT(m_clan, QStringLiteral("either clan or federation set"));
    return m_clan->shortName();
}

QString Combatant::plural() const
{
    VH_ASSERT(m_clan, QStringLiteral("either clan or federation set"));
    return m_clan->plural();
}

QString Combatant::description() const
{
    return QStringLiteral("%1 [%2 C=%3 S=%4 e=%5 r=%6 ✝︎=%7 VP=%8]")
        .arg(m_clan ? m_clan->name() : QStringLiteral("?"))
        .arg(m_bonus >= 0 ? QStringLiteral("+%1").arg(m_bonus) : QString::number(m_bonus))
        .arg(combatOfWarLeaderWithTags(QString()))
        .arg(strategyOfWarLeaderWithTags(QString()))
        .arg(m_eliteWarriors)
        .arg(m_regularWarriors)
        .arg(totalCasualties())
        .arg(m_victoryPoints);
}

// --- The record --------------------------------------------------------------------------------------

QStringList Combatant::booleanProperties() const
{
    return {QStringLiteral("isDefender"), QStringLiteral("outOfAmmunition")};
}

QStringList Combatant::int32Properties() const
{
    return {QStringLiteral("auxiliaries"),
            QStringLiteral("battleMagicUsed"),
            QStringLiteral("battleTreasure"),
            QStringLiteral("eliteWarriorBonus"),
            QStringLiteral("eliteWarriorReserve"),
            QStringLiteral("eliteWarriors"),
            QStringLiteral("eliteWarriorsIncapacitated"),
            QStringLiteral("eliteWarriorsKilled"),
            QStringLiteral("eliteWarriorsWounded"),
            QStringLiteral("helperEliteWarriors"),
            QStringLiteral("helperRegularWarriors"),
            QStringLiteral("horsesLost"),
            QStringLiteral("regularWarriorBonus"),
            QStringLiteral("regularWarriorReserve"),
            QStringLiteral("regularWarriors"),
            QStringLiteral("regularWarriorsIncapacitated"),
            QStringLiteral("regularWarriorsKilled"),
            QStringLiteral("regularWarriorsWounded"),
            QStringLiteral("objective"),
            QStringLiteral("auxiliariesLost"),
            QStringLiteral("killsPrevented"),
            QStringLiteral("woundsPrevented"),
            QStringLiteral("bonus"),
            QStringLiteral("fatigue"),
            QStringLiteral("morale"),
            QStringLiteral("skirmishes"),
            QStringLiteral("victoryPoints")};
}

QStringList Combatant::stringProperties() const
{
    return {QStringLiteral("activeRitual"), QStringLiteral("previousOption")};
}

void Combatant::saveTo(SaveFile& file) const
{
    PersistentObject::saveTo(file);
    // The clan is written as its index after the base record, and initFrom must read both in this
    // same order.
    file.outputInt32(m_clan ? m_clan->index() : 0);
}

void Combatant::initFrom(SaveFile& file)
{
    PersistentObject::initFrom(file);
    const qint32 index = file.readInt32();
    // The index is turned back into a pointer to the registry's clan, so the clans have to be
    // loaded before any side of a combat. An index without a clan ends the loading with an
    // exception, since nearly every method here needs the clan.
    m_clan = Clan::clanWithIndexIfAny(index);
    if (!m_clan) throw SavedRecordException(QStringLiteral("a side of the battle names clan %1, which does not exist").arg(index));
}
