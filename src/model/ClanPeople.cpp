// A clan's people: the estates by health state, the cohorts of children, moving people between
// health states, deaths and births, the fighters a clan can muster, the leaders' ratings of a
// computer clan and the resource levels.
#include "model/Clan.h"

#include "utilities/DataRecord.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"
#include "model/ModelWorld.h"
#include "model/Person.h"
#include "utilities/RandomPicks.h"
#include "script/ScriptTypes.h"

#include <algorithm>
#include <cmath>

namespace {

// Counts and moves a clan's people, who are held as numbers per estate and health state, with
// children in separate cohorts and a computer clan's leader as one Person outside those numbers.
// Changes shift people one at a time or in blocks between the states, many of them drawn by dice.
// The counts then feed the musters and the scant and surplus tests, so a wound or an illness
// lowers the fighters available. These three slots also fix the order in which killFromEstate
// looks for someone to remove.
constexpr int kLivingSlots[] = {health_Healthy, health_Sick, health_Wounded};

// The blessings that each add a die to the short-call of regulars.
const char* const kShortcallBlessings[] = {
    "Battle Luck", "Berserker", "Firearrow", "Flaming Lance", "Lightning", "Morale", "Protection",
    "Shield", "Steadfast", "Sureshot", "Thunderstone", "Truesword", "Woad",
};

// Horses per adult, by culture: below the first share they are scant, above the second in surplus.
double HorsesScantShare(int culture) { return culture == 4 ? 0.67 : 0.2; }
double HorsesSurplusShare(int culture) { return culture == 4 ? 1.1 : 0.33; }

// The range test relies on the enum placing the sick state between healthy and wounded.
void CheckHealth(int health)
{
    VH_ASSERT((health >= health_Healthy && health <= health_Wounded) || health == health_Total,
              QStringLiteral("Invalid parameter not satisfying: (aHealth >= health_Healthy && aHealth <= "
                             "health_Wounded) || aHealth == health_Total"));
}

}  // namespace

// --- Counts ------------------------------------------------------------------------------------

int Clan::estateWithHealth(int estate, int health) const
{
    CheckHealth(health);
    if (health != health_Total) return m_estates[estate][health];
    int total = 0;
    // The total runs over all the health slots, not just the three living ones that
    // anonymousAdults adds up.
    for (int slot = 0; slot < kHealthSlots; ++slot) total += m_estates[estate][slot];
    return total;
}

// Only the fit count here, and a healthy leader is one of them.
int Clan::nobles() const { return m_estates[estate_Nobles][health_Healthy] + leadersWithHealth(health_Healthy); }

int Clan::noblesWithHealth(int health) const { return estateWithHealth(estate_Nobles, health) + leadersWithHealth(health); }

int Clan::anonymousAdults() const
{
    int total = 0;
    for (int e = 0; e < 4; ++e)
        for (int slot : kLivingSlots) total += m_estates[e][slot];
    return total;
}

// The leader is added separately because the estates never include that person.
int Clan::adults() const { return leadersWithHealth(health_Total) + anonymousAdults(); }

int Clan::children() const
{
    int total = 0;
    for (int cohort : m_cohorts) total += cohort;
    return total;
}

int Clan::sickAmong(int who) const
{
    // The leader counts only for kAnyone; changeHealth asks for the anonymous population, since it
    // cannot move a leader.
    int total = who == kAnyone ? leadersWithHealth(health_Sick) : 0;
    for (int e = 0; e < 4; ++e) total += m_estates[e][health_Sick];
    return total;
}

int Clan::woundedAmong(int who) const
{
    int total = who == kAnyone ? leadersWithHealth(health_Wounded) : 0;
    for (int e = 0; e < 4; ++e) total += m_estates[e][health_Wounded];
    return total;
}

// --- Setting counts ------------------------------------------------------------------------------

void Clan::setCommoners(int n) { m_estates[estate_Commoners][health_Healthy] = qMax(0, n); }
void Clan::setThralls(int n) { m_estates[estate_Thralls][health_Healthy] = qMax(0, n); }
// Only the healthy slot is set, so sick and wounded warriors remain on top of n. A negative n
// becomes 0, which lets callers subtract losses without checking.
void Clan::setWarriors(int n) { m_estates[estate_Warriors][health_Healthy] = qMax(0, n); }

void Clan::setNobles(int n)
{
    // The number asked for includes a healthy leader: setting 10 stores 9 beside one, and setting
    // 0 cannot remove the leader.
    m_estates[estate_Nobles][health_Healthy] = qMax(0, n - leadersWithHealth(health_Healthy));
}

void Clan::setAdults(int n)
{
    // Growth goes to healthy commoners alone, while a reduction kills at random across the
    // estates, warriors included.
    const int difference = n - adults();
    if (difference > 0) m_estates[estate_Commoners][health_Healthy] += difference;
    else if (difference < 0) killIncludingWarriors(-difference, true);
}

void Clan::addAdults(int n)
{
    // A roll under 4 makes a noble, about 3 newcomers in 100; the rest become commoners.
    for (int i = 0; i < n; ++i)
        ++m_estates[Dice::d100() < 4 ? estate_Nobles : estate_Commoners][health_Healthy];
}

void Clan::setChildren(int n)
{
    // One die per child placed or taken: held to what a clan can hold, so a count no clan has
    // cannot keep the dice rolling for ever.
    n = std::clamp(n, 0, kMaxClanPeople);
    int current = children();
    for (; current < n; ++current) ++m_cohorts[Dice::rollSides(kCohortCount) - 1];
    while (current > n) {
        int& cohort = m_cohorts[Dice::rollSides(kCohortCount) - 1];
        // An empty cohort costs a roll but no child. The loop still ends, because with more than n
        // children left some cohort is not empty.
        if (cohort == 0) continue;
        --cohort;
        --current;
    }
}

void Clan::setBabies(int n)
{
    VH_ASSERT(n >= 0, QStringLiteral("Invalid parameter not satisfying: aValue >= 0"));
    // Replaces the youngest cohort, where addBabies adds to it; the other cohorts stay as they
    // are.
    m_cohorts[0] = n;
}

void Clan::addBabies(int n)
{
    VH_ASSERT(n >= 0, QStringLiteral("Invalid parameter not satisfying: aBirths >= 0"));
    m_cohorts[0] += n;
}

// --- Health ----------------------------------------------------------------------------------------

void Clan::changeHealth(int n, int from, int to)
{
    // Callers may pass 0 or less when there turns out to be nobody to move.
    if (n < 1) return;
    VH_ASSERT(from >= health_Healthy && from <= health_Wounded, QStringLiteral("changeHealth: from %1").arg(from));
    // A target of -1 takes the people out of the clan instead of giving them another state.
    VH_ASSERT(to == -1 || (to >= health_Healthy && to <= health_Wounded), QStringLiteral("changeHealth: to %1").arg(to));
    const int c = m_estates[estate_Commoners][from];
    const int b = m_estates[estate_Nobles][from];
    const int h = m_estates[estate_Thralls][from];
    const int w = m_estates[estate_Warriors][from];
    // The estates' shares of the draw are fixed here and not reckoned again as people move.
    const int pool = c + b + h + w;
    if (from == health_Wounded) n = qMin(n, woundedAmong(kAnonymousPopulation));
    else if (from == health_Sick) n = qMin(n, sickAmong(kAnonymousPopulation));
    else if (from == health_Healthy)
        n = qMin(n, anonymousAdults() - sickAmong(kAnonymousPopulation) - woundedAmong(kAnonymousPopulation));
    if (n > pool) {
        Log::message(QStringLiteral("changeHealth: pool too small for %1").arg(m_name));
        n = pool;
    }
    // Must stay ahead of the loop, which would otherwise roll a die with no sides.
    if (pool < 1) {
        Log::message(QStringLiteral("changeHealth: nobody in pool for %1").arg(m_name));
        return;
    }
    for (int moved = 0; moved < n;) {
        // With 50 commoners, 5 nobles, 10 thralls and 10 warriors the d75 gives commoners up to
        // 50, nobles to 55, thralls to 65 and warriors above that.
        const int roll = Dice::rollSides(pool);
        int estate = roll <= c ? estate_Commoners : roll <= c + b ? estate_Nobles : roll <= c + b + h ? estate_Thralls
                                                                                                  : estate_Warriors;
        // An estate already emptied passes its turn to the commoners, and if they are used up too
        // the die is rolled again. This ends because n is no larger than the pool.
        if (m_estates[estate][from] == 0) estate = estate_Commoners;
        if (m_estates[estate][from] == 0) continue;
        --m_estates[estate][from];
        if (to != -1) ++m_estates[estate][to];
        ++moved;
    }
}

void Clan::setSick(int n)
{
    // Only the difference is moved: new sick come from the healthy, and those no longer sick
    // become healthy, never wounded.
    const int current = sick();
    if (n > current) changeHealth(n - current, health_Healthy, health_Sick);
    else if (n < current) changeHealth(current - n, health_Sick, health_Healthy);
}

void Clan::setWounded(int n)
{
    const int current = wounded();
    if (n > current) changeHealth(n - current, health_Healthy, health_Wounded);
    else if (n < current) healWounded(current - n);
}

void Clan::healWounded(int n)
{
    VH_ASSERT(n > 0, QStringLiteral("Invalid parameter not satisfying: aPeopleHealed > 0"));
    int (&warriors)[kHealthSlots] = m_estates[estate_Warriors];
    // Warriors come first: healing 8 when 5 warriors are wounded cures those 5, then draws 3 from
    // the other estates.
    const int healed = qMin(n, warriors[health_Wounded]);
    warriors[health_Wounded] -= healed;
    warriors[health_Healthy] += healed;
    if (n > healed) changeHealth(n - healed, health_Wounded, health_Healthy);
}

void Clan::killIncludingWarriors(int n, bool includingWarriors)
{
    auto living = [this](int estate) {
        int total = 0;
        for (int slot : kLivingSlots) total += m_estates[estate][slot];
        return total;
    };
    for (int i = 0; i < n; ++i) {
        // Counted again for each death, so the odds follow the survivors, unlike in changeHealth.
        // The leader and the children are not in the draw.
        const int b = living(estate_Nobles);
        const int w = includingWarriors ? living(estate_Warriors) : 0;
        const int h = living(estate_Thralls);
        const int c = living(estate_Commoners);
        const int total = b + w + h + c;
        // Asking for more deaths than there are people empties the estates and stops.
        if (total < 1) return;
        const int roll = Dice::rollSides(total);
        const int estate = roll <= b ? estate_Nobles : roll <= b + w ? estate_Warriors : roll <= b + w + h ? estate_Thralls
                                                                                                       : estate_Commoners;
        killFromEstate(estate);
        if (estate == estate_Warriors && isPlayerClan()) Log::message(QStringLiteral("kill: warrior"));
    }
}

void Clan::killFromEstate(int estate)
{
    // The healthy die first, then the sick, then the wounded; an empty estate is left unchanged
    // without a message.
    for (int slot : kLivingSlots) {
        if (m_estates[estate][slot] == 0) continue;
        --m_estates[estate][slot];
        return;
    }
}

void Clan::killSick(int n)
{
    // The order decides who dies: with 6 sick commoners and 3 sick nobles, 10 deaths take both
    // groups and then 1 warrior. Thralls are passed over, and deaths beyond these three estates
    // are dropped.
    for (int estate : {estate_Commoners, estate_Nobles, estate_Warriors}) {
        const int dying = qMin(n, m_estates[estate][health_Sick]);
        m_estates[estate][health_Sick] -= dying;
        n -= dying;
    }
}

void Clan::sickenElite(int n)
{
    for (int i = 0; i < n; ++i) sickenFromEstate(estate_Warriors);
    // A negative n means recovery; the loop above has then done nothing. At most the warriors who
    // are sick get well.
    if (n >= 0) return;
    int (&warriors)[kHealthSlots] = m_estates[estate_Warriors];
    const int recovered = qMin(-n, warriors[health_Sick]);
    warriors[health_Sick] -= recovered;
    warriors[health_Healthy] += recovered;
}

void Clan::sickenRegular(int n)
{
    for (int i = 0; i < n; ++i) {
        // One case in 25 falls on a noble, and the d25 is rolled only while there are healthy
        // nobles.
        const bool noble = m_estates[estate_Nobles][health_Healthy] > 0 && Dice::rollSides(25) == 1;
        sickenFromEstate(noble ? estate_Nobles : estate_Commoners);
    }
    // A negative n cures commoners only, although falling ill can also strike nobles.
    if (n >= 0) return;
    int (&commoners)[kHealthSlots] = m_estates[estate_Commoners];
    const int recovered = qMin(-n, commoners[health_Sick]);
    commoners[health_Sick] -= recovered;
    commoners[health_Healthy] += recovered;
}

void Clan::woundElite(int n)
{
    // Unlike sickenElite, a negative n does nothing here.
    for (int i = 0; i < n; ++i) woundFromEstate(estate_Warriors);
}

void Clan::woundRegular(int n)
{
    for (int i = 0; i < n; ++i) {
        const bool noble = m_estates[estate_Nobles][health_Healthy] > 0 && Dice::rollSides(25) == 1;
        woundFromEstate(noble ? estate_Nobles : estate_Commoners);
    }
}

void Clan::sickenFromEstate(int estate)
{
    int (&people)[kHealthSlots] = m_estates[estate];
    // The healthy fall ill first. When none are left a wounded person becomes sick instead, so the
    // wounded count drops by one.
    for (int from : {int(health_Healthy), int(health_Wounded)}) {
        if (people[from] == 0) continue;
        --people[from];
        ++people[health_Sick];
        return;
    }
    Log::message(QStringLiteral("Unable to sickenFromEstate:"));
}

void Clan::woundFromEstate(int estate)
{
    int (&people)[kHealthSlots] = m_estates[estate];
    // The mirror of sickenFromEstate: after the healthy, the sick are the ones wounded and leave
    // the sick count.
    for (int from : {int(health_Healthy), int(health_Sick)}) {
        if (people[from] == 0) continue;
        --people[from];
        ++people[health_Wounded];
        return;
    }
    Log::message(QStringLiteral("Unable to woundFromEstate:"));
}

// --- Births ----------------------------------------------------------------------------------------

double Clan::babiesExpected() const { return qMax(11.0, adults() * ModelWorld::shared().peopleGrowthRate()); }

int Clan::ratePerTurn(double perYear) const
{
    // The half added or taken off varies the turns around the yearly share. For 33 a year the
    // share is 3, and 3.5 rounds to 4 while 2.5 rounds to 2, as rint takes halves to the even
    // number.
    const double share = perYear / 11 + (Dice::rollSides(2) == 1 ? 0.5 : -0.5);
    return qMax(0, int(std::rint(share)));
}

// --- Fighters --------------------------------------------------------------------------------------

int Clan::musterFor(int battleKind) const
{
    // The raids build on the offensive battle's muster, which matches neither of these tests, so
    // the call goes only one level deep.
    if (battleKind == kDoOffensiveHonorRaid || battleKind == kDoCattleRaid) return qMin(musterFor(kDoOffensiveBattle), 25);
    if (battleKind == kDoDefensiveHonorRaid) return qMin(musterFor(kDoOffensiveBattle) / 2, 50);
    // An offensive battle draws a quarter of the nobles, the remaining kinds half of them.
    const int nobleShare = battleKind == kDoOffensiveBattle ? nobles() / 4 : nobles() / 2;
    // For an offensive battle, 20 nobles and 101 commoners give (5 + 50) * 0.8 = 44. Fyrdwomen are
    // added afterwards and so escape the reduction.
    return int((nobleShare + commoners() / 2) * 0.8) + fyrdwomen();
}

// One warrior weighs as much as five of the defensive muster.
int Clan::military() const { return 5 * warriors() + musterFor(kDoDefensiveBattle); }

// A muster of 60 gives 15, and from 80 up the escort stays at 20.
int Clan::escortRegular() const { return qMin(musterFor(kDoOffensiveBattle) / 4, 20); }

int Clan::shortcallRegular() const
{
    int dice = 0;
    for (const char* blessing : kShortcallBlessings) dice += blessingActive(QLatin1String(blessing)) ? 1 : 0;
    if (fyrdwomen() > 0) ++dice;
    // This blessing alone is worth five dice, where those in the table give one each.
    if (blessingActive(QStringLiteral("Vigilance"))) dice += 5;
    if (dice < 1) return Dice::rollSides(3) + 5;
    // Rolled in a statement of its own, since C++ does not fix the order of two calls within one
    // sum. Two dice make the result 8 to 14; none leaves 6 to 8.
    const int rolled = Dice::roll(dice, 3);
    return rolled + Dice::rollSides(3) + 5;
}

// Whole-number division rounds down: 119 adults give 5.
int Clan::fyrdwomen() const { return blessingActive(QStringLiteral("Fyrdwomen")) ? adults() * 5 / 100 : 0; }

// --- Leaders of a computer clan ------------------------------------------------------------------

int Clan::leadersWithHealth(int health) const
{
    // A clan without a leader of its own still counts one in the total but none in a particular
    // state, so adults() includes one that nobles() does not.
    if (isGroup() || !m_bigCheese) return health == health_Total ? 1 : 0;
    if (m_bigCheese->isDead()) return 0;
    switch (health) {
    case health_Healthy: return m_bigCheese->isHealthy() ? 1 : 0;
    case health_Sick: return m_bigCheese->isSick() ? 1 : 0;
    case health_Wounded: return m_bigCheese->isWounded() ? 1 : 0;
    case health_Total: return 1;
    default: return 0;
    }
}

Person* Clan::personWithIndex(int index) const
{
    // Index 1 is the only one a computer clan has; findPerson answers the others with null instead
    // of failing an assertion.
    VH_ASSERT(index == 1, QStringLiteral("Invalid parameter not satisfying: anIndex == 1"));
    return m_bigCheese.get();
}

Person* Clan::findPerson(int index) const { return index == 1 ? m_bigCheese.get() : nullptr; }

Person* Clan::personWithVariable(const QString& name) const
{
    const OSLValuePtr v = ModelWorld::shared().variable(name);
    // The variable must hold a single person, and the log entry is written before the assertion so
    // the value is on record.
    if (v->type() != OSLValue::kPerson) {
        const QString message = QStringLiteral("must be single person (%1=%2)").arg(name, v->description());
        Log::error(message);
        VH_ASSERT(false, message);
    }
    return personWithIndex(v->personIndex());
}

int Clan::lawspeaker() const
{
    VH_ASSERT(false, QStringLiteral("npc.lawspeaker not implemented in Varnhol"));
    return -1;
}

int Clan::loremaster() const
{
    VH_ASSERT(false, QStringLiteral("npc.loremaster not implemented in Varnhol"));
    return -1;
}

int Clan::trader() const
{
    VH_ASSERT(false, QStringLiteral("npc.trader not implemented in Varnhol"));
    return -1;
}

int Clan::warLeader() const
{
    VH_ASSERT(false, QStringLiteral("npc.warLeader not implemented in Varnhol"));
    return -1;
}

int Clan::drawnRating(int& stored, const char* key)
{
    // Zero means not drawn yet. The first call stores the rating and later ones return the same
    // number without touching the dice.
    if (stored != 0) return stored;
    // Rolled before the blueprint is consulted, so the die is spent even when the blueprint
    // supplies the choices.
    const int roll = Dice::rollSides(3);
    const QVariantList choices = arrayFromProto(m_blueprint, QLatin1String(key));
    // Without choices in the blueprint the rating is 3 to 5.
    stored = choices.isEmpty() ? roll + 2 : randomInt32(choices);
    return stored;
}

// The tags make no difference for a computer clan.
int Clan::combatOfWarLeaderWithTags(const QString&) { return drawnRating(m_recentCombat, "warCombat"); }
int Clan::warLeadership() { return drawnRating(m_recentLeadership, "warLeadership"); }
int Clan::ritualMagicSkill() { return drawnRating(m_recentMagic, "ritualMagic"); }

int Clan::strategyOfWarLeaderWithTags(const QString& tags)
{
    // The average is cut to a whole number, so 5 and 4 give 4.
    return int((combatOfWarLeaderWithTags(tags) + warLeadership()) * 0.5);
}

// --- Resource levels -------------------------------------------------------------------------------

bool Clan::herdsAreScant() const { return m_herds < population() * 0.9; }
// With a population of 200, herds are scant below 180 and in surplus from 300.
bool Clan::herdsAreSurplus() const { return m_herds >= population() * 1.5; }

bool Clan::horsesAreScant() const
{
    // Fewer horses than warriors is scant whatever the culture, so this test comes before the
    // share per adult.
    if (m_horses < warriors()) return true;
    const ModelWorld& world = ModelWorld::shared();
    if (world.isMorvain() && m_horses < 2 * world.integerVariable(QStringLiteral("minimumViableHorses")))
        return true;
    return m_horses < HorsesScantShare(m_culture) * adults();
}

// The limit itself is not a surplus: 100 adults of culture 4 need more than 110 horses, of another
// culture more than 33.
bool Clan::horsesAreSurplus() const { return m_horses > HorsesSurplusShare(m_culture) * adults(); }

bool Clan::warriorsAreScant() const
{
    const int median = ModelWorld::intVariable(QStringLiteral("medianWarriorsPerClan"));
    // The half is rounded up: with a median of 15, a clan of 8 warriors is scant and one of 9 is
    // not.
    return warriors() <= (median + 1) / 2;
}

bool Clan::warriorsAreSurplus() const
{
    const int median = ModelWorld::intVariable(QStringLiteral("medianWarriorsPerClan"));
    // The limit is rounded down: a median of 15 gives 22.
    return warriors() >= int(median * 1.5);
}

// Few herds alone do not make a clan poor while it has 100 goods or more.
bool Clan::wealthIsScant() const { return goodsAreScant() || (herdsAreScant() && m_goods < 100); }
// Surplus herds halve the goods needed, from over 100 to over 50.
bool Clan::wealthIsSurplus() const { return m_goods > 100 || (herdsAreSurplus() && m_goods > 50); }

bool Clan::populationIsHigh() const
{
    return population() > ModelWorld::intVariable(QStringLiteral("highPopulationThreshold"));
}

// In a population of 300, up to 100 children are few and 143 or more are many; between the two
// neither test holds.
bool Clan::fewChildren() const { return children() * 3 <= population(); }
bool Clan::manyChildren() const { return children() * 2.1 > population(); }

QString Clan::herdsLevel() const
{
    // Scant is asked first and wins if both tests should hold.
    if (herdsAreScant()) return QStringLiteral("scant");
    return herdsAreSurplus() ? QStringLiteral("surplus") : QStringLiteral("enough");
}

QString Clan::horsesLevel() const
{
    if (horsesAreScant()) return QStringLiteral("scant");
    return horsesAreSurplus() ? QStringLiteral("surplus") : QStringLiteral("enough");
}

int Clan::workerShortage() const
{
    const int all = commonersWithHealth(health_Total);
    const int unfit = commonersWithHealth(health_Sick) + commonersWithHealth(health_Wounded);
    // With 10 unfit commoners, 70 or more in all mean no shortage, 40 to 69 give 1 and fewer than
    // 40 give 2. With nobody unfit the answer is 0.
    if (all >= 7 * unfit) return 0;
    return all < 4 * unfit ? 2 : 1;
}
