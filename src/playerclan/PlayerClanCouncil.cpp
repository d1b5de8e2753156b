// The player clan's council ring and its leaders: the seven seats, who acts as chief, war
// leader, trader, loremaster and lawspeaker, the best-skill search, the leader lists by
// purpose, the changes of the ring and a leader's death; and the first people and the first
// council of a new game.
#include "playerclan/PlayerClan.h"

#include "game/ConcernTypes.h"
#include "game/Game.h"
#include "game/RulerList.h"
#include "model/Lineage.h"
#include "model/Nursery.h"
#include "model/Person.h"
#include "platform/Assert.h"
#include "platform/RunningUnitTests.h"
#include "script/Chapter.h"
#include "script/OSL.h"
#include "script/SceneQueue.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"
#include "utilities/RandomPicks.h"

#include <QSet>
#include <cmath>

namespace {

// Runs the clan's ring and its leaders on two shared stores: m_leaders, where the person with
// index n stands at place n - 1, and m_ring, which holds such indexes, or -1 for a vacant seat.
// findPerson joins the two and returns null for -1, so most methods need no test for vacancies.
// Searches go through bestSkill, which returns the level and leaves the winner in m_bestPerson, to
// be read before the next search. Changes to the ring must also keep ringPosition, the trickster
// chief concerns and the ruler list in step. initializePeople creates the first leaders and then
// has initializeRingWithChief seat them.
constexpr int kDeityHealer = 5;
constexpr int kDeityTrader = 10;
constexpr int kDeityTrickster = 11;
constexpr int kDeityLoremaster = 206;
constexpr int kTraitStar = 51;
// The highest family key the model can hold.
constexpr int kMaxFamilyKey = 31;
// The names that may take the chief's seat when it is the first vacancy.
const QStringList kNamesThatMayTakeTheChiefsSeat{QStringLiteral("Faskelion"), QStringLiteral("Ostrel"),
                                                 QStringLiteral("Quorvane")};

void AssertSeat(int seat, const char* what)
{
    // Seats are numbered from 1, with 1 the chief's, while m_ring counts from 0. Letting 0 through
    // would read the place before the array.
    VH_ASSERT(seat > 0 && seat <= kMaxRing,
              QStringLiteral("Invalid parameter not satisfying: %1 > 0 && %1 <= kMaxRing").arg(QLatin1String(what)));
}

bool IsMan(const Person& person) { return person.gender() == kMale; }

// Counts of who sits on the first council while it is seated.
struct SeatingCounts {
    int men = 0;
    int women = 0;
    QSet<int> deities;
    bool skillSeated[8] = {};

    // Seat 7 takes no seventh man nor seventh woman.
    bool passesGenderRule(const Person& person) const { return IsMan(person) ? men < 6 : women < 6; }
    void seat(const Person& person, int skill)
    {
        // Notes only the god and the skill; the man or woman is counted by the take step in
        // initializeRingWithChief. A skill outside 1 to 7 is not noted, as the array has no place
        // for it.
        deities.insert(person.deity());
        if (skill >= 1 && skill <= 7) skillSeated[skill] = true;
    }
};

}  // namespace

// --- Seats ---------------------------------------------------------------------------------------

int PlayerClan::ring(int seat) const
{
    AssertSeat(seat, "aRingPosition");
    return m_ring[seat - 1];
}

Person* PlayerClan::ringMember(int seat) const
{
    AssertSeat(seat, "aRingIndex");
    return findPerson(m_ring[seat - 1]);
}

QList<Person*> PlayerClan::ringMembers() const
{
    QList<Person*> members;
    for (int index : m_ring)
        if (Person* member = findPerson(index)) members.append(member);
    return members;
}

int PlayerClan::realChief() const { return m_ring[0] == -1 ? 0 : m_ring[0]; }

int PlayerClan::chief() const
{
    // The seated chief acts if available. Otherwise the available ring member with the highest
    // chieflike value stands in, and only if none is above 0 are the other leaders searched. Ties
    // go to the lower seat or the earlier leader.
    if (const Person* chief = findPerson(m_ring[0]); chief && chief->isAvailable()) return m_ring[0];
    const Person* best = nullptr;
    for (int seat = 2; seat <= kMaxRing; ++seat) {
        const Person* member = findPerson(m_ring[seat - 1]);
        if (member && member->isAvailable() && member->chieflike() > (best ? best->chieflike() : 0.0)) best = member;
    }
    if (!best) {
        for (const auto& leader : m_leaders)
            if (leader->isAvailable() && leader->chieflike() > (best ? best->chieflike() : 0.0)) best = leader.get();
    }
    if (best) return best->index();
    Log::error(QStringLiteral("There is nobody at all who can act as chief"));
    // The last resort may be -1 or somebody unavailable, so callers cannot take the result for a
    // person fit to act.
    return m_ring[0];
}

int PlayerClan::ringStatus() const
{
    int status = 0;
    int men = 0;
    int women = 0;
    QSet<int> deities;
    auto count = [&](const Person& person) {
        deities.insert(person.deity());
        (IsMan(person) ? men : women) += 1;
    };
    if (const Person* chief = findPerson(m_ring[0])) {
        if (chief->deity() == kDeityTrickster) status |= ring_TricksterChief;
        count(*chief);
    } else {
        status |= ring_NoChief;
    }
    for (int seat = 2; seat <= kMaxRing; ++seat) {
        const Person* member = findPerson(m_ring[seat - 1]);
        if (!member) {
            status |= ring_Vacancy;
            break;
        }
        count(*member);
    }
    // An empty ring sets ring_OneGender alone, without ring_OnlyMen or ring_OnlyWomen.
    if (men == 0 || women == 0) {
        status |= ring_OneGender;
        if (men > 0) status |= ring_OnlyMen;
        else if (women > 0) status |= ring_OnlyWomen;
    }
    // Only a full ring can set this, since seven different gods need seven members.
    if (deities.size() == kMaxRing) status |= ring_SevenDeities;
    return status;
}

QString PlayerClan::ringText() const
{
    // Only the most pressing matter is reported: a missing chief hides the vacancies, and
    // vacancies hide the remark on families. An empty text means there is nothing to say.
    if (m_ring[0] == -1) return QStringLiteral("There is no chief.");
    int vacancies = 0;
    for (int seat = 2; seat <= kMaxRing; ++seat)
        if (m_ring[seat - 1] == -1) ++vacancies;
    if (vacancies == 1) return Game::replacePlaceholdersIn(QStringLiteral("There is a vacancy on the clan <.council>."));
    if (vacancies > 1)
        return Game::replacePlaceholdersIn(QStringLiteral("There are %1 vacancies on the clan <.council>.").arg(vacancies));
    if (Game::sharedGame().chapter().families()) {
        const int onRing = familiesOnRing();
        if (onRing != familiesAlive()) {
            if (onRing == 1) return QStringLiteral("Only one family is on the circle.");
            return QStringLiteral("Only %1 families are on the circle.").arg(onRing);
        }
    }
    return QStringLiteral("");
}

bool PlayerClan::ringHasReligion(int deity, bool canBeAbsent) const
{
    for (const Person* member : ringMembers())
        if (member->deity() == deity && (canBeAbsent || member->isAvailable())) return true;
    return false;
}

int PlayerClan::ringWhoIsReligion(int deity) const
{
    // With several available worshippers the dice choose, so two calls may name different people.
    // A result of 0 means there is none.
    QList<int> worshippers;
    for (const Person* member : ringMembers())
        if (member->deity() == deity && member->isAvailable()) worshippers.append(member->index());
    if (worshippers.isEmpty()) return 0;
    return worshippers.at(Dice::rollSides(int(worshippers.size())) - 1);
}

// The lowest possible int as the limit lets negative reputations pass as well.
int PlayerClan::ringWhoIsTrait(int trait) const { return ringWhoIsTraitRepOver(trait, std::numeric_limits<int>::min()); }

int PlayerClan::ringWhoIsTraitRepOver(int trait, int rep) const
{
    // The lowest seat that qualifies wins, not the highest reputation, and a reputation equal to
    // rep is not enough.
    for (const Person* member : ringMembers())
        if (member->isAvailable() && member->hasTrait(trait) && member->rep() > rep) return member->index();
    return 0;
}

// Passing true lets a healer count who holds a seat but is not available at the moment.
bool PlayerClan::healerIsOnRing() const { return ringHasReligion(kDeityHealer, true); }

int PlayerClan::familiesOnRing() const
{
    if (!Game::sharedGame().chapter().families()) return 0;
    QSet<int> families;
    for (const Person* member : ringMembers()) {
        if (!member->family()) continue;
        const int key = member->family()->key();
        // Family keys on the ring must lie between 1 and 31. familiesAlive skips a key outside
        // that range instead of asserting.
        VH_ASSERT(key > 0, QStringLiteral("positive family"));
        VH_ASSERT(key <= kMaxFamilyKey, QStringLiteral("sane family"));
        families.insert(key);
    }
    return int(families.size());
}

int PlayerClan::familiesAlive() const
{
    QSet<int> families;
    for (const auto& leader : m_leaders) {
        if (leader->isDead() || !leader->family()) continue;
        const int key = leader->family()->key();
        if (key >= 1 && key <= kMaxFamilyKey) families.insert(key);
    }
    VH_ASSERT(families.size() <= kMaxRing, QStringLiteral("no more than 7 families"));
    return int(families.size());
}

// --- Who acts --------------------------------------------------------------------------------------

int PlayerClan::warLeader() const
{
    const OSLValuePtr raidLeader = Game::variable(QStringLiteral("raidLeader"));
    // A raid leader set by a script takes precedence over the search; m_bestPerson is then left as
    // it was.
    if (raidLeader->isNonZero() && raidLeader->isPerson() && !raidLeader->isList()) return raidLeader->personIndex();
    // The best ring member is tried first. If that member is barred from missions the find is
    // discarded, and the search goes on among the leaders that kMissionLeader admits rather than
    // with the second best on the ring.
    bestSkill(skill_War, kRingMembers);
    if (const Person* found = findPerson(m_bestPerson);
        found && Game::variableHoldsPerson(QStringLiteral("missionExclusion"), *found))
        m_bestPerson = -1;
    if (m_bestPerson == -1) bestSkill(skill_War, kMissionLeader);
    return m_bestPerson;
}

int PlayerClan::warLeadership()
{
    const Person* leader = findPerson(warLeader());
    // With no war leader found, 1 stands in for the missing value, and strategy() does the same.
    return leader ? int(leader->leadership()) : 1;
}

int PlayerClan::strategy() const
{
    const Person* leader = findPerson(warLeader());
    return leader ? int(leader->strategy()) : 1;
}

int PlayerClan::loremaster() const
{
    if (const int worshipper = ringWhoIsReligion(kDeityLoremaster); worshipper > 0) return worshipper;
    // The two levels are compared after truncation, so the ring is favoured: its 5.1 holds against
    // an outsider's 5.8, since both count as 5, but gives way to 6.0.
    const int ringLore = bestSkill(skill_Lore, kRingMembers);
    const int ringBest = m_bestPerson;
    const int anyLore = bestSkill(skill_Lore, kAllLeaders);
    if (anyLore > ringLore) return m_bestPerson;
    // The second search has overwritten m_bestPerson, so the ring's find is put back to agree with
    // the returned index.
    m_bestPerson = ringBest;
    return ringBest;
}

// The clan's lawspeaker speaks for the clan's law at the moot and in disputes: the available
// council member best at Mediation; when the ring has none, whoever acts as chief.
int PlayerClan::lawspeaker() const
{
    // The search leaves -1 when no seated member is available with a value above 0, or when those
    // who are have been named in excludeFromTest. chief() then decides.
    bestSkill(skill_Mediation, kRingMembers);
    return m_bestPerson > 0 ? m_bestPerson : chief();
}

int PlayerClan::trader() const { return traderAmong(kAllLeaders); }

int PlayerClan::traderAmong(int purpose) const
{
    VH_ASSERT(purpose == kAllLeaders || purpose == kAnyoneButKing || purpose == kAnyoneButKingOrChief,
              QStringLiteral("Invalid parameter not satisfying: aPurpose == kAllLeaders || aPurpose == kAnyoneButKing "
                             "|| aPurpose == kAnyoneButKingOrChief"));
    // If the variable does not hold a single person the result is 0, which matches nobody, as
    // indexes begin at 1.
    const int spendthrift = [] {
        const OSLValuePtr v = Game::variable(QStringLiteral("spendthriftRevoked"));
        return v->isPerson() && !v->isList() ? v->personIndex() : 0;
    }();
    // Starting at -20 lets a poor bargainer still be found: somebody with 0 who also has the
    // spendthrift deduction stands at -10 and qualifies. Without a candidate the result is -1.
    double best = -20;
    int found = -1;
    for (const auto& leader : m_leaders) {
        const int index = leader->index();
        if (purpose != kAllLeaders && index == king()) continue;
        if (purpose == kAnyoneButKingOrChief && index == m_ring[0]) continue;
        if (!leader->isHealthy() || !leader->isHome() || leader->isDead()) continue;
        double value = leader->bargaining();
        // The bonus can overturn plain skill: a bargaining of 3 becomes 8 for a worshipper of this
        // god and beats another leader's 7.
        if (leader->deity() == kDeityTrader) value += 5;
        if (index == spendthrift) value -= 10;
        if (value > best) {
            best = value;
            found = index;
        }
    }
    return found;
}

Person* PlayerClan::bestMagicOnRingOfReligion(int deity) const
{
    // Three rounds of widening choice: the god's worshippers on the ring, the god's worshippers
    // among all leaders, then the best magic whatever the god. Only the last round changes
    // m_bestPerson, and the result is null if it too finds nobody.
    Person* best = nullptr;
    for (Person* member : ringMembers())
        if (member->isAvailable() && member->deity() == deity && member->magic() > (best ? best->magic() : 0.0))
            best = member;
    if (best) return best;
    for (const auto& leader : m_leaders)
        if (leader->isAvailable() && leader->deity() == deity && leader->magic() > (best ? best->magic() : 0.0))
            best = leader.get();
    if (best) return best;
    bestSkill(skill_Magic, kAllLeaders);
    return findPerson(m_bestPerson);
}

bool PlayerClan::passesBestSkillFilter(const Person& person, int purpose) const
{
    const int index = person.index();
    const bool excluded = Game::variableHoldsPerson(QStringLiteral("missionExclusion"), person) ||
                          Game::variableHoldsPerson(QStringLiteral("explorationExclusion"), person);
    switch (purpose) {
    case kMissionLeader: return !person.isTrickster() && !excluded;
    case kAllButChief: return index != m_ring[0];
    case kAnyoneButKing: return index != king();
    case kNotExcludedFromMissions: return !excluded;
    // The strictest of these filters: it leaves out the chief, the king and anyone named in either
    // exclusion variable. Availability is not tested here, since bestSkill does that for its
    // candidates.
    case kExplorationLeader: return index != m_ring[0] && index != king() && !excluded;
    case kVentureLeader: return !leaderIsOrganizingVenture(index);
    case kVentureLeaderNotKing: return !leaderIsOrganizingVenture(index) && index != king();
    default: return true;
    }
}

int PlayerClan::bestSkill(int skill, int purpose) const { return bestSkill(skill, purpose, std::nullopt); }

int PlayerClan::bestSkill(int skill, int purpose, const std::optional<std::array<bool, kMaxRing>>& exceptSeats) const
{
    VH_ASSERT(!exceptSeats || purpose == kRingMembers, QStringLiteral("if excluding should be from ring"));
    QList<const Person*> candidates;
    if (purpose == kRingMembers) {
        for (int seat = 1; seat <= kMaxRing; ++seat) {
            // The array runs by seat from 0, so its first entry leaves out the chief.
            if (exceptSeats && (*exceptSeats)[size_t(seat - 1)]) continue;
            const Person* member = findPerson(m_ring[seat - 1]);
            if (member && !Game::variableHoldsPerson(QStringLiteral("excludeFromTest"), *member)) candidates.append(member);
        }
    } else {
        if (m_leaders.empty()) {
            m_bestPerson = -1;
            return 0;
        }
        for (const auto& leader : m_leaders)
            if (passesBestSkillFilter(*leader, purpose)) candidates.append(leader.get());
    }
    double best = 0.0;
    const Person* found = nullptr;
    for (const Person* candidate : candidates) {
        if (!candidate->isAvailable()) continue;
        // Unavailable people are passed over only at this stage, so a seated but absent expert
        // does not count. The modifiers for the candidate's god are added before comparing, and
        // can lift a 4.2 with a modifier of 1 above another's 4.9.
        double value = candidate->skill(skill);
        for (auto it = m_religionModifiers.cbegin(); it != m_religionModifiers.cend(); ++it)
            if (it.key() == candidate->deity()) value += it.value();
        if (value > best) {
            best = value;
            found = candidate;
        }
    }
    // The winner is chosen on the full value, but the level is cut to a whole number: 5.2 is
    // returned as 5. A value of 0 or less finds nobody and gives -1 here. This field changes
    // although the method is const.
    m_bestPerson = found ? found->index() : -1;
    return found ? int(std::trunc(best)) : 0;
}

// --- Leaders --------------------------------------------------------------------------------------

QList<Person*> PlayerClan::leaders() const
{
    QList<Person*> all;
    for (const auto& leader : m_leaders) all.append(leader.get());
    return all;
}

Person* PlayerClan::personWithIndex(int index) const
{
    VH_ASSERT(index > 0, QStringLiteral("Invalid parameter not satisfying: aPersonIndex > 0"));
    return findPerson(index);
}

Person* PlayerClan::findPerson(int index) const
{
    // Indexes are places in m_leaders plus one, so leaders may only be appended, and the dead must
    // stay in the list. Removing one would make later indexes point to the wrong person.
    return index >= 1 && index <= int(m_leaders.size()) ? m_leaders[size_t(index - 1)].get() : nullptr;
}

void PlayerClan::addLeader(std::unique_ptr<Person> person)
{
    VH_PARAMETER_ASSERT(person != nullptr);
    m_leaders.push_back(std::move(person));
}

int PlayerClan::leadersAlive() const
{
    int count = 0;
    // Living leaders away from home are counted, children are not. leadersWithHealth also demands
    // that the leader be home, so its total can be lower.
    for (const auto& leader : m_leaders) count += !leader->isDead() && leader->location() != loc_Child ? 1 : 0;
    return count;
}

int PlayerClan::leadersWithHealth(int health) const
{
    int count = 0;
    for (const auto& leader : m_leaders) {
        if (leader->isDead() || leader->location() == loc_Child || !leader->isHome()) continue;
        switch (health) {
        case health_Healthy: count += leader->isHealthy() ? 1 : 0; break;
        case health_Sick: count += leader->isSick() ? 1 : 0; break;
        case health_Wounded: count += leader->isWounded() ? 1 : 0; break;
        case health_Total: ++count; break;
        default: break;
        }
    }
    return count;
}

namespace {

// The leader whose value is highest, strictly above 0, among those that qualify; the running
// best is kept as a float, as the leader searches always kept it.
template <class Qualifies, class Value>
Person* BestLeader(const std::vector<std::unique_ptr<Person>>& leaders, Qualifies qualifies, Value value)
{
    float best = 0.0f;
    Person* found = nullptr;
    for (const auto& leader : leaders) {
        if (!leader->isAvailable() || !qualifies(*leader)) continue;
        const double v = value(*leader);
        // The rounding to float settles some ties: two leaders at 5.3 leave the first in place, as
        // the float is slightly higher, while at 5.1 the float is slightly lower and the second
        // takes over.
        if (v > double(best)) {
            best = float(v);
            found = leader.get();
        }
    }
    return found;
}

double OwnBestSkill(const Person& person) { return person.skill(person.whatHighestSkill()); }

}  // namespace

Person* PlayerClan::leaderWithReligion(int deity) const
{
    VH_ASSERT(deity != 0, QStringLiteral("valid deity"));
    return BestLeader(m_leaders, [deity](const Person& p) { return p.deity() == deity; }, OwnBestSkill);
}

Person* PlayerClan::leaderWithReligionAndHighest(int deity, int skill) const
{
    // Zero opens either condition: deity 0 admits any god, and skill 0 compares leaders by their
    // own best skill.
    Person* found = BestLeader(
        m_leaders, [deity](const Person& p) { return deity == 0 || p.deity() == deity; },
        [skill](const Person& p) { return skill != 0 ? p.skill(skill) : OwnBestSkill(p); });
    // When the god has no suitable leader the search is repeated for any god. That second call
    // passes 0 and so cannot repeat itself again.
    if (!found && deity != 0) return leaderWithReligionAndHighest(0, skill);
    return found;
}

Person* PlayerClan::leaderWithTrait(int trait) const
{
    return BestLeader(m_leaders, [trait](const Person& p) { return p.hasTrait(trait); }, OwnBestSkill);
}

OSLValue PlayerClan::leadersOfType(int purpose) const { return leadersOfType(purpose, QString(), QString()); }

OSLValue PlayerClan::leadersOfType(int purpose, const QString& excluding, const QString& also) const
{
    OSLValue list = OSLValue::value();
    // The ring list follows the seats, chief first, while the other lists follow the order of
    // m_leaders. Living leaders are listed without the availability test, so children, absent
    // people and those named for exclusion appear too.
    if (purpose == kRingMembers) {
        for (const Person* member : ringMembers())
            if (leaderIsAvailableForType(*member, kRingMembers, excluding, also)) list.addPerson(member, member->index());
    } else if (purpose == kLivingLeaders) {
        for (const auto& leader : m_leaders)
            if (leader->isAlive()) list.addPerson(leader.get(), leader->index());
    } else {
        for (const auto& leader : m_leaders) {
            // Living leaders gone for good are let in here, because the test for this purpose
            // accepts only people in the clan.
            const bool gone = purpose == kLeadersInClanOrGone && leader->location() == loc_GoneForGood && !leader->isDead();
            if (gone || leaderIsAvailableForType(*leader, purpose, excluding, also))
                list.addPerson(leader.get(), leader->index());
        }
    }
    return list;
}

bool PlayerClan::leaderIsAvailableForType(const Person& person, int purpose, const QString& excluding,
                                          const QString& also) const
{
    // This comes before the purposes, so children are left out even from the lists of those gone
    // or open to resurrection.
    if (person.location() == loc_Child) return false;
    switch (purpose) {
    case kAllLeaders:
    case kRingMembers:
    case kVentureLeader:
    case kVentureLeaderNotKing:
        if (!person.isAvailable()) return false;
        if ((purpose == kVentureLeader || purpose == kVentureLeaderNotKing) && leaderIsOrganizingVenture(person.index()))
            return false;
        if (purpose == kVentureLeaderNotKing && person.index() == king()) return false;
        // Both exclusions apply only to the four purposes of this group; the lists below ignore
        // them.
        if (Game::variableHoldsPerson(excluding, person)) {
            Log::message(QStringLiteral("(leadersOfType: excluding %1)").arg(person.name()));
            return false;
        }
        if (Game::variableHoldsPerson(also, person)) {
            Log::message(QStringLiteral("(leadersOfType: also excluding %1)").arg(person.name()));
            return false;
        }
        return true;
    case kLeadersGoneForGood: return person.location() == loc_GoneForGood;
    case kLeadersInClanOrGone: return person.isInClan();
    case kResurrectableLeaders: return person.isResurrectable();
    default:
        VH_ASSERT(false, QStringLiteral("can’t handle %1").arg(purpose));
        return false;
    }
}

namespace {

QList<Person*> HeroesFor(const std::vector<std::unique_ptr<Person>>& leaders, const QString& skill, int king)
{
    const int number = OSL::skillNumber(skill);
    QList<Person*> heroes;
    // A skill name that gives 0 yields an empty list, so hasHeroFor is false and heroFor returns
    // null.
    if (number == 0) return heroes;
    // Heroes need an unrounded skill of 6.0, so 5.9 is not enough. The king is left out even when
    // qualified.
    for (const auto& leader : leaders)
        if (leader->index() != king && leader->isAvailable() && leader->skill(number) >= 6.0) heroes.append(leader.get());
    return heroes;
}

}  // namespace

bool PlayerClan::hasHeroFor(const QString& skill) const { return !HeroesFor(m_leaders, skill, king()).isEmpty(); }

Person* PlayerClan::heroFor(const QString& skill) const
{
    const QList<Person*> heroes = HeroesFor(m_leaders, skill, king());
    return heroes.isEmpty() ? nullptr : randomElement(heroes);
}

void PlayerClan::choseMissionLeader(const Person& person)
{
    const auto it = m_chooseLeaderReward.find(person.index());
    if (it == m_chooseLeaderReward.end()) return;
    // The number is how many more choices still earn magic. From 2, this choice adds 1 magic and
    // leaves 1; from 1, it adds 1 and removes the entry; from 0 or less, the entry goes without a
    // reward.
    const int waiting = it.value();
    if (waiting >= 1) setMagic(magic() + 1);
    if (waiting <= 1) m_chooseLeaderReward.erase(it);
    else it.value() = waiting - 1;
}

Lineage* PlayerClan::unusedOrRandomFamily() const
{
    QList<Lineage*> families = Lineage::allLineages();
    // A family counts as used only through a living, grown leader whose ineligible value is below
    // 1. Once all are in use, any family may be drawn again.
    for (const auto& leader : m_leaders)
        if (leader->location() != loc_Child && !leader->isDead() && leader->ineligible() < 1)
            families.removeAll(leader->family());
    if (!families.isEmpty()) return randomElement(families);
    return randomElementOrNil(Lineage::allLineages());
}

// --- Changes ----------------------------------------------------------------------------------------

void PlayerClan::setRing(const std::array<int, kMaxRing>& seats, bool runScript)
{
    Game& game = Game::sharedGame();
    // The outgoing chief is stored before fragment_WillReorganize runs, and that script still
    // finds the old ring in place.
    if (const Person* oldChief = findPerson(m_ring[0]); oldChief && m_ring[0] >= 1)
        Game::setVariableToPerson(QStringLiteral("oldChief"), oldChief, oldChief->index());
    else
        Game::setVariableToInteger(QStringLiteral("oldChief"), 0);
    if (runScript && game.scriptExists(QStringLiteral("fragment_WillReorganize")))
        game.runScript(QStringLiteral("fragment_WillReorganize"));
    // Cleared whatever the new ring looks like and added again below if a trickster takes the
    // seat, so that a trickster who stays chief does not pile up a second pair.
    clearOmenOrWarning(concern_TricksterChiefClan);
    clearOmenOrWarning(concern_TricksterChiefRelations);
    int changes = 0;
    // Counts only people who leave the ring; trading seats is no change. Three departures are
    // needed for the omen and the test bonus.
    for (int old : m_ring)
        if (old >= 1 && std::find(seats.begin(), seats.end(), old) == seats.end()) ++changes;
    Game::setVariableToInteger(QStringLiteral("ringChanges"), changes);
    if (changes > 2) {
        clearOmenOrWarning(concern_ReplaceRingOmen);
        Game::variable(QStringLiteral("allTestBonus"))->addInteger(1);
    }
    const int oldChief = m_ring[0];
    // Positions are wiped for everybody first, otherwise those who leave the ring would keep their
    // old seat number.
    for (const auto& leader : m_leaders) leader->setRingPosition(-1);
    for (int seat = 1; seat <= kMaxRing; ++seat) {
        m_ring[seat - 1] = seats[size_t(seat - 1)];
        if (Person* member = findPerson(m_ring[seat - 1])) member->setRingPosition(seat);
    }
    if (const Person* newChief = findPerson(m_ring[0]); newChief && newChief->deity() == kDeityTrickster) {
        addOngoingStress(concern_TricksterChiefClan, 1);
        addOngoingStress(concern_TricksterChiefRelations, 1);
    }
    // The ruler list and the chief's conflicts are touched only when the person in seat 1 differs,
    // so a shuffle of the other seats starts no new reign.
    if (m_ring[0] != oldChief) {
        game.rulers().changeRuler(m_ring[0], game.year());
        checkForEndOfDistractionInvolvingChief();
    }
    updateYearsOnRing();
    if (runScript) {
        // Read before fragment_Reorganized runs, so the scene queued afterwards is the one
        // promised up to now, even if that script changes the variable.
        const QString promised = Game::stringVariable(QStringLiteral("reorganizeScript"));
        game.addSagaBreak();
        game.runScript(QStringLiteral("fragment_Reorganized"));
        game.queueScript(promised.isEmpty() ? QStringLiteral("fragment_ReorganizedWithoutPromise") : promised, -1);
    }
}

void PlayerClan::vacateRing(int seat)
{
    AssertSeat(seat, "anOldRingPosition");
    m_ring[seat - 1] = -1;
    // These concerns depend on who holds seat 1, so emptying another seat leaves them alone.
    if (seat == 1) {
        clearOmenOrWarning(concern_TricksterChiefClan);
        clearOmenOrWarning(concern_TricksterChiefRelations);
    }
}

void PlayerClan::fillRingVacancy(Person& person)
{
    if (person.ringPosition() != -1) {
        Log::message(QStringLiteral("Already on ring"));
        return;
    }
    // Most people start at seat 2, so a vacant chief's seat is passed over while the council has
    // room. For the listed names it is tried first.
    const int first = kNamesThatMayTakeTheChiefsSeat.contains(person.name()) ? 1 : 2;
    for (int seat = first; seat <= kMaxRing; ++seat) {
        if (m_ring[seat - 1] != -1) continue;
        person.setRingPosition(seat);
        m_ring[seat - 1] = person.index();
        return;
    }
    // Reached only when seats 2 to 7 are full, so here even a person outside the listed names
    // becomes chief.
    if (m_ring[0] == -1) {
        person.setRingPosition(1);
        m_ring[0] = person.index();
        Log::message(QStringLiteral("Only vacancy is chief"));
        return;
    }
    Log::error(QStringLiteral("Unable to fill vacancy"));
}

void PlayerClan::updateYearsOnRing()
{
    // Leaving the ring resets the years to 0. A newcomer starts at 1, and members who already have
    // years keep them, so repeated calls do no counting.
    for (const auto& leader : m_leaders) {
        if (!leader->isOnRing()) leader->setYearsOnRing(0);
        else if (leader->yearsOnRing() < 1) leader->setYearsOnRing(1);
    }
}

void PlayerClan::killedLeaderRunPersonDied(int index, bool runPersonDied)
{
    Person* person = findPerson(index);
    // The caller must have marked the person dead already; this method only draws the consequences
    // for the ring, the concerns and the scripts.
    VH_ASSERT(person && person->isDead(), QStringLiteral("killedLeader: %1 not dead yet").arg(index));
    Game& game = Game::sharedGame();
    if (!person->hasTrait(kTraitStar))
        if (Nursery* nursery = game.nurseryForClan(*this)) nursery->unlockName(person->name());
    // Stays 0 if the deceased held no seat. The value reaches the script as triggerValue, where 1
    // means that the chief died.
    int vacated = 0;
    for (int seat = 1; seat <= kMaxRing; ++seat) {
        if (m_ring[seat - 1] != index) continue;
        m_ring[seat - 1] = -1;
        vacated = seat;
        if (seat == 1) {
            clearOmenOrWarning(concern_TricksterChiefClan);
            clearOmenOrWarning(concern_TricksterChiefRelations);
            checkForEndOfDistractionInvolvingChief();
        }
        break;
    }
    ringChanged();
    checkForEndOfDistractionInvolving(index);
    // The script comes last so that it finds the seat vacant and the dead person's conflicts
    // already ended.
    if (runPersonDied) {
        Game::setVariableToPerson(QStringLiteral("deceased"), person, index);
        Game::setVariableToInteger(QStringLiteral("triggerValue"), vacated);
        game.osl().doScript(QStringLiteral("fragment_PersonDied"));
    }
}

void PlayerClan::relocatedLeader(Person& person)
{
    // Any move away from home ends the person's conflicts, whatever the new place is.
    if (person.location() != loc_Home) checkForEndOfDistractionInvolving(person.index());
}

// --- The first people and the first council -----------------------------------------------------------

Person* PlayerClan::generateLeader()
{
    bool tricksterInClan = false;
    // Looks for a trickster still in the clan first, as the new leader may be one only if there is
    // none.
    for (const auto& leader : m_leaders) tricksterInClan |= leader->isInClan() && leader->deity() == kDeityTrickster;
    addLeader(Person::initWithClanCanBeTrickster(index(), !tricksterInClan, newPersonIndex()));
    return m_leaders.back().get();
}

Person* PlayerClan::generateTeamMember(int position)
{
    Game& game = Game::sharedGame();
    const QVariantList zygotes = game.chapter().zygotes();
    // Entry 0 of the list is not a person, so positions run from 1. The members must be made in
    // that order on an empty leader list, because the ring is later filled by looking up the
    // position as an index.
    VH_ASSERT(position >= 1 && position < zygotes.size(), QStringLiteral("team member %1 exists").arg(position));
    const QVariantList z = zygotes.at(position).toList();
    VH_ASSERT(z.size() >= 8, QStringLiteral("team member %1 has eight entries").arg(position));
    std::unique_ptr<Person> person = Person::initWithClan(index(), z.at(1).toString(), z.at(2).toInt(), z.at(0).toString(),
                                                          z.at(3).toInt(), z.at(4).toInt(), position);
    // Gives 17 to 22 years; initializePeople may add more.
    person->setAge(16 + Dice::rollSides(6));
    if (game.chapter().families()) person->assignFamily(Lineage::randomLineage());
    if (Nursery* nursery = game.nurseryForClan(*this)) {
        nursery->assignPersonalityTraitsTo(*person, nullptr);
        nursery->fixTraitsFor(*person);
    }
    person->initializeSkillsBest(z.at(5).toInt(), z.at(6).toInt(), z.at(7).toInt());
    addLeader(std::move(person));
    return m_leaders.back().get();
}

void PlayerClan::initializePeople(Game* given, bool reset)
{
    Game& game = given ? *given : Game::sharedGame();
    const Chapter& chapter = game.chapter();
    const int famous = Game::integerVariable(QStringLiteral("qaFamousEvent"));
    if (reset) {
        m_leaders.clear();
        for (int& seat : m_ring) seat = -1;
    }
    int count = chapter.initialLeaderCount();
    int team = 0;
    if (game.howInitialized() == 2) {
        if (!m_leaders.empty()) {
            // Leaders already present count towards the chapter's number: with 12 wanted and 7
            // there, 5 are made. On an empty list the team comes first and general leaders fill up
            // the rest.
            count = chapter.initialLeaderCount() - int(m_leaders.size());
        } else {
            team = int(chapter.zygotes().size()) - 1;
            count = qMax(int(chapter.initialLeaderCount()), team);
        }
    }
    for (int k = 1; k <= count; ++k) {
        Person* person = k <= team ? generateTeamMember(k) : generateLeader();
        // Spreads the ages in steps of five: the first person gets -1 to 4 years and the ninth 39
        // to 44, then the tenth begins again. A result of -1 simply skips the loop.
        const int years = 5 * ((k - 1) % 9) + Dice::rollSides(6) - 2;
        for (int y = 0; y < years; ++y) person->ageOneYear(famous, false, 1);
        // One person in three is made older by raising the age alone, without the yearly ageing.
        // Tricksters gain 1 to 5 years up to 59, others 16 to 25 up to 69. Of the remaining, one
        // non-trickster in three gains 6 to 10 up to 60.
        if (Dice::rollSides(3) == 1) {
            if (person->isTrickster()) person->setAge(qMin(person->age() + Dice::rollSides(5), 59));
            else person->setAge(qMin(person->age() + Dice::rollSides(10) + 15, 69));
        } else if (Dice::rollSides(3) == 1 && !person->isTrickster()) {
            person->setAge(qMin(person->age() + Dice::rollSides(5) + 5, 60));
        }
        if (person->highestSkill() >= 6.0) {
            person->setKnownHero(true);
            person->setRep(person->rep() + 1);
        }
        if (chapter.families()) person->assignFamily(Lineage::randomLineage());
    }
    initializeRingWithChief(nullptr, 0);
    if (chapter.families()) {
        // Has to follow the seating. The random families are replaced so that seat 1 gets the
        // family with key 1, seat 2 that with key 2 and so on; a seat without such a family keeps
        // the random one.
        for (int seat = 1; seat <= kMaxRing; ++seat)
            if (Person* member = findPerson(m_ring[seat - 1]))
                if (Lineage* family = Lineage::lineageWithKey(seat)) member->assignFamily(family);
    }
}

void PlayerClan::initializeRingWithChief(Person* chief, int years)
{
    Game& game = Game::sharedGame();
    const Chapter& chapter = game.chapter();
    for (int& seat : m_ring) seat = -1;
    SeatingCounts counts;
    const int total = int(m_leaders.size());
    // A person with a ringPosition of 1 or more counts as seated. Only m_ring is emptied above, so
    // the leaders have to come in without seat numbers.
    auto isFree = [](const Person& p) { return !p.isDead() && p.location() != loc_Child && p.ringPosition() < 1; };
    auto take = [&](Person& person, int seat) {
        // The person's position and the ring entry are written together, as isFree reads the one
        // and the vacancy tests read the other.
        person.setRingPosition(seat);
        m_ring[seat - 1] = person.index();
        (IsMan(person) ? counts.men : counts.women) += 1;
    };
    auto logSeated = [](int seat, const Person& person) {
        if (seat == 1) Log::message(QStringLiteral("setting [chief] to %1 %2").arg(person.index()).arg(person.description()));
        else Log::message(QStringLiteral("setting [%1] to %2 %3").arg(seat - 1).arg(person.index()).arg(person.description()));
    };

    for (int seat = 1; seat <= kMaxRing; ++seat) {
        if (game.howInitialized() == 2) {
            const int team = int(chapter.zygotes().size()) - 1;
            Person* member = nullptr;
            // The first seats go to the team in order: with zygotesOnRing at 3, seats 1 to 4 take
            // persons 1 to 4. The later seats are drawn from the team.
            if (seat - 1 <= chapter.zygotesOnRing()) {
                member = findPerson(seat);
            } else if (team >= 1) {
                // Drawn until a leader off the ring turns up; a chapter whose team is too small
                // leaves the seat vacant instead of drawing for ever.
                for (int tries = 0; tries < 1000 && !member; ++tries) {
                    Person* candidate = findPerson(Dice::rollSides(team));
                    if (candidate && candidate->ringPosition() == -1) member = candidate;
                }
            }
            if (member) {
                counts.seat(*member, member->whatHighestSkill());
                take(*member, seat);
            }
            continue;
        }
        if (seat == 1 && chief) {
            // A given chief takes up the Leadership skill whatever the person is best at, so the
            // strict pass puts no other member there for that skill.
            counts.seat(*chief, skill_Leadership);
            take(*chief, 1);
            continue;
        }
        // The strict pass, run from the last leader back. It needs a best skill of at least 3, a
        // chief whose best is Leadership and who is no trickster, and for the other seats a skill
        // and a god not yet seated.
        for (int i = total; i >= 1; --i) {
            Person& candidate = *m_leaders[size_t(i - 1)];
            if (!isFree(candidate) || int(candidate.highestSkill()) < 3) continue;
            const int best = candidate.whatHighestSkill();
            if (seat == 1) {
                if (best != skill_Leadership || candidate.isTrickster()) continue;
            } else {
                if ((best >= 1 && best <= 7 && counts.skillSeated[best]) || counts.deities.contains(candidate.deity()))
                    continue;
                // Checked at the last seat only: after six men it must go to a woman, and the
                // reverse. Earlier seats need no check, since they cannot make a seventh.
                if (seat == kMaxRing && !counts.passesGenderRule(candidate)) continue;
            }
            logSeated(seat, candidate);
            counts.seat(candidate, seat == 1 ? skill_Leadership : best);
            take(candidate, seat);
            break;
        }
    }
    // A second try for the chief alone: Leadership need no longer be the best skill, but must
    // reach 3.0, and the gender rule applies because the other seats may be taken by now.
    if (m_ring[0] == -1) {
        Log::message(QStringLiteral("vacancy in chief"));
        for (int i = total; i >= 1; --i) {
            Person& candidate = *m_leaders[size_t(i - 1)];
            if (!isFree(candidate) || candidate.isTrickster() || !counts.passesGenderRule(candidate) ||
                candidate.leadership() < 3.0)
                continue;
            logSeated(1, candidate);
            take(candidate, 1);
            break;
        }
    }
    // The last pass takes any free leader from the front of the list, without regard to skill or
    // god. It also fills seats the team left open. Only the bar on a trickster chief and the
    // gender rule of seat 7 remain, so a seat can still stay vacant.
    for (int seat = 1; seat <= kMaxRing; ++seat) {
        if (m_ring[seat - 1] != -1) continue;
        Log::message(QStringLiteral("vacancy in %1").arg(seat - 1));
        for (int i = 1; i <= total; ++i) {
            Person& candidate = *m_leaders[size_t(i - 1)];
            if (!isFree(candidate)) continue;
            if (seat == 1 && candidate.isTrickster()) continue;
            if (seat == kMaxRing && !counts.passesGenderRule(candidate)) continue;
            logSeated(seat, candidate);
            take(candidate, seat);
            break;
        }
    }
    updateYearsOnRing();
    // With nobody in the chief's seat no ruler is recorded (-1 is ignored by the ruler list).
    const Person* seated = findPerson(m_ring[0]);
    // Given years include the present one: 4 years in year 10 start the reign in year 7. With 0
    // the reign is taken to begin at age 45 and at least 3 years back, so a chief of 60 has ruled
    // for 15 years and one of 30 for 3.
    const int since = years != 0 ? game.year() - (years - 1)
                                 : game.year() - (qMax(seated ? seated->age() : 0, 48) - 45);
    game.rulers().changeRuler(seated ? seated->index() : -1, since);
    // Unit tests get a fixed state on top of the seating. It comes after updateYearsOnRing, so the
    // 4 years replace the 1 set there.
    if (RunningUnitTests()) {
        if (Person* head = findPerson(m_ring[0])) head->setTraits(head->traits() | 0x880);
        if (Person* last = findPerson(m_ring[kMaxRing - 1])) last->setDeity(kDeityTrickster);
        for (Person* member : ringMembers()) member->setYearsOnRing(4);
    }
}
