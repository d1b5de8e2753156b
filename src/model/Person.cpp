// A person's record: the property table, skills and derived skills, traits, test bonuses,
// predicates, the status setters with their side effects, and the save form.
#include "model/Person.h"

#include "model/Clan.h"
#include "model/Lineage.h"
#include "model/ModelLimits.h"
#include "model/ModelWorld.h"
#include "utilities/Dice.h"
#include "platform/RunningUnitTests.h"
#include "utilities/SaveFile.h"

#include <QtMath>
#include <cmath>

namespace {

// A derived skill: the mean of two base skills, with a bonus for the clan's famous event
// ("qaFamousEvent") and one for the person's deity.
struct DerivedSkill {
    // Person::skill searches the rows for this number and stops at the first match, after it has
    // dealt with the base skills, so a base skill's number here would never be reached.
    int number;
    // Both sources index the stored skills directly, so they must be base skills; one derived
    // skill cannot be built on another.
    int first;
    int second;
    int famousEvent;        // 0: none
    // Added once when the famous event matches, before the cap is applied.
    double eventBonus;
    int deities[4];         // 0 ends the list
    // Added once if the deity is in the list, however many deities the list names.
    double deityBonus;
};

// Farming and Foraging rest on the same two skills and event but favour different deities. With
// Food 3, Lore 2, famous event 6 and deity 3, Farming is 2.5 + 0.3 + 0.2 = 3.0, while Foraging is
// 2.8 because its deity is 104.
constexpr DerivedSkill kDerivedSkills[] = {
    {skill_CombatLore, skill_Combat, skill_Lore, 0, 0, {}, 0},
    {skill_CombatMagic, skill_Combat, skill_Magic, 0, 0, {}, 0},
    {skill_Deception, skill_Bargaining, skill_Leadership, 0, 0, {}, 0},
    {skill_Exploring, skill_Bargaining, skill_Combat, 0, 0, {}, 0},
    {skill_Farming, skill_Food, skill_Lore, 6, 0.3, {3, 106}, 0.2},
    {skill_Foraging, skill_Food, skill_Lore, 6, 0.3, {104}, 0.2},
    {skill_Gifting, skill_Bargaining, skill_Diplomacy, 0, 0, {}, 0},
    {skill_Herding, skill_Food, skill_Lore, 1, 0.3, {2, 102, 108, 210}, 0.2},
    {skill_Hunting, skill_Food, skill_Combat, 0, 0, {6}, 0.1},
    {skill_Husbandry, skill_Food, skill_Leadership, 1, 0.3, {}, 0},
    {skill_Intimidation, skill_Combat, skill_Diplomacy, 0, 0, {}, 0},
    {skill_Mediation, skill_Diplomacy, skill_Leadership, 0, 0, {}, 0},
    {skill_Mythology, skill_Lore, skill_Magic, 0, 0, {}, 0},
    {skill_Oration, skill_Lore, skill_Diplomacy, 0, 0, {}, 0},
    {skill_Poetry, skill_Leadership, skill_Lore, 0, 0, {}, 0},
    {skill_Prophecy, skill_Leadership, skill_Magic, 0, 0, {}, 0},
    {skill_Strategy, skill_Combat, skill_Leadership, 0, 0, {}, 0},
    {skill_Treasures, skill_Bargaining, skill_Magic, 0, 0, {}, 0},
    {skill_WedCultures, skill_Diplomacy, skill_Magic, 0, 0, {}, 0},
};

// The war rating's adjustment by deity; the first row that names the deity counts.
struct WarDeity {
    // Unused places are filled with 0, which Names passes over. Four is the limit, and the third
    // row already uses all of them.
    int deities[4];
    double adjustment;
};
// No deity stands in two rows, so the order has no effect as the table is. If one were repeated,
// the earlier row would win.
constexpr WarDeity kWarDeities[] = {
    {{11}, -1.0}, {{5}, -2.0}, {{4, 202, 105, 209}, 0.2}, {{208, 109}, 0.1}, {{201, 3, 2, 210}, -0.5},
};

// The zeros that pad a list are skipped, so a person with deity 0 matches no list, not even an
// empty one.
template <size_t N>
bool Names(const int (&list)[N], int deity)
{
    for (int d : list)
        if (d != 0 && d == deity) return true;
    return false;
}

}  // namespace

// --- The property table ----------------------------------------------------------------------

const PropertyTable& Person::propertyTable()
{
    // Built on first use and shared by all persons. An accessor entry pairs a reader with a
    // setter, while a getter entry names just a reader, as for the derived skills and predicates.
    // "stance" and "illuminated" are two keys for the same value, so setting one changes the
    // other. The names listed for saving further down are also keys here.
    static const PropertyTable table{{
        kv::accessor("prolog", &Person::prolog, &Person::setProlog),
        kv::accessor("knownHero", &Person::knownHero, &Person::setKnownHero),
        kv::getter("isLoading", &Person::isLoading),
        kv::accessor("age", &Person::age, &Person::setAge),
        kv::accessor("clan", &Person::clan, &Person::setClan),
        kv::accessor("deity", &Person::deity, &Person::setDeity),
        kv::accessor("faceType", &Person::faceType, &Person::setFaceType),
        kv::accessor("faction", &Person::faction, &Person::setFaction),
        kv::accessor("gender", &Person::gender, &Person::setGender),
        kv::accessor("index", &Person::index, &Person::setIndex),
        kv::accessor("ineligible", &Person::ineligible, &Person::setIneligible),
        kv::accessor("ineligibleChief", &Person::ineligibleChief, &Person::setIneligibleChief),
        kv::accessor("location", &Person::location, &Person::setLocation),
        kv::accessor("popularity", &Person::popularity, &Person::setPopularity),
        kv::accessor("rep", &Person::rep, &Person::setRep),
        kv::accessor("ringPosition", &Person::ringPosition, &Person::setRingPosition),
        kv::accessor("sick", &Person::sick, &Person::setSick),
        kv::accessor("stance", &Person::stance, &Person::setStance),
        kv::accessor("illuminated", &Person::stance, &Person::setStance),
        kv::accessor("state", &Person::state, &Person::setState),
        kv::accessor("turnDied", &Person::turnDied, &Person::setTurnDied),
        kv::accessor("wounded", &Person::wounded, &Person::setWounded),
        kv::accessor("yearsOnRing", &Person::yearsOnRing, &Person::setYearsOnRing),
        kv::accessor("name", &Person::name, &Person::setName),
        kv::accessor("nickname", &Person::nickname, &Person::setNickname),
        kv::accessor("baseFace", &Person::baseFace, &Person::setBaseFace),
        kv::accessor("traits", &Person::traits, &Person::setTraits),
        kv::accessor("bargaining", &Person::bargaining, &Person::setBargaining),
        kv::accessor("combat", &Person::combat, &Person::setCombat),
        kv::accessor("diplomacy", &Person::diplomacy, &Person::setDiplomacy),
        kv::accessor("food", &Person::food, &Person::setFood),
        kv::accessor("leadership", &Person::leadership, &Person::setLeadership),
        kv::accessor("lore", &Person::lore, &Person::setLore),
        kv::accessor("magic", &Person::magic, &Person::setMagic),
        kv::getter("combatLore", &Person::combatLore),
        kv::getter("combatMagic", &Person::combatMagic),
        kv::getter("deception", &Person::deception),
        kv::getter("exploring", &Person::exploring),
        kv::getter("farming", &Person::farming),
        kv::getter("foraging", &Person::foraging),
        kv::getter("gifting", &Person::gifting),
        kv::getter("herding", &Person::herding),
        kv::getter("hunting", &Person::hunting),
        kv::getter("husbandry", &Person::husbandry),
        kv::getter("intimidation", &Person::intimidation),
        kv::getter("mediation", &Person::mediation),
        kv::getter("mythology", &Person::mythology),
        kv::getter("oration", &Person::oration),
        kv::getter("poetry", &Person::poetry),
        kv::getter("singing", &Person::singing),
        kv::getter("prophecy", &Person::prophecy),
        kv::getter("strategy", &Person::strategy),
        kv::getter("treasures", &Person::treasures),
        kv::getter("wedCultures", &Person::wedCultures),
        kv::getter("shaman", &Person::shaman),
        kv::getter("war", &Person::war),
        kv::getter("chieflike", &Person::chieflike),
        kv::getter("highestSkill", &Person::highestSkill),
        kv::getter("whatHighestSkill", &Person::whatHighestSkill),
        kv::getter("totalSkill", &Person::totalSkill),
        kv::getter("isDead", &Person::isDead),
        kv::getter("isAlive", &Person::isAlive),
        kv::getter("aliveOrChild", &Person::aliveOrChild),
        kv::getter("isHealthy", &Person::isHealthy),
        kv::getter("isSick", &Person::isSick),
        kv::getter("isWounded", &Person::isWounded),
        kv::getter("isHome", &Person::isHome),
        kv::getter("permanentlyAbsent", &Person::permanentlyAbsent),
        kv::getter("isInClan", &Person::isInClan),
        kv::getter("isAvailable", &Person::isAvailable),
        kv::getter("isAvailableOrOnScreen", &Person::isAvailableOrOnScreen),
        kv::getter("isOnRing", &Person::isOnRing),
        kv::getter("isResurrectable", &Person::isResurrectable),
        kv::getter("isTrickster", &Person::isTrickster),
        kv::getter("isShamanic", &Person::isShamanic),
        kv::getter("isRoyal", &Person::isRoyal),
        kv::getter("isKing", &Person::isKing),
        kv::getter("title", &Person::title),
        kv::getter("titleCap", &Person::titleCap),
        kv::getter("face", &Person::face),
    }};
    return table;
}

Person::Person() = default;

// --- Skills ----------------------------------------------------------------------------------

double Person::cappedSkill(int skill) const { return qMin(m_skills[skill], kSkillReadCap); }

// Limits a value to the stored range but does not check the skill number, so the caller must pass
// a valid one. Unlike setSkill it does not apply the read cap, so a stored value may exceed what
// cappedSkill reports.
void Person::storeSkill(int skill, double value) { m_skills[skill] = qBound(kSkillFloor, value, kSkillCeiling); }

void Person::setSkill(int skill, double value)
{
    VH_ASSERT(skill >= kSkillFirst && skill <= kSkillCount,
              QStringLiteral("Invalid parameter not satisfying: aSkill >= skill_FIRST && aSkill <= skill_COUNT"));
    // The read cap is applied on the way in as well, so a value set by this route cannot be stored
    // above it. The ceiling is then applied separately, and the lower of the two limits decides.
    value = qMax(qMin(value, kSkillReadCap), kSkillFloor);
    m_skills[skill] = qMin(value, kSkillCeiling);
}

double Person::skill(int number) const
{
    VH_ASSERT(number >= kSkillFirst, QStringLiteral("Invalid parameter not satisfying: aSkill >= skill_FIRST"));
    // Base skills end here. Numbers above kSkillCount are derived and computed afresh on each
    // call, so they follow changes in skills, deity and game variables at once.
    if (number <= kSkillCount) return cappedSkill(number);
    for (const DerivedSkill& row : kDerivedSkills) {
        if (row.number != number) continue;
        // The sources are capped before averaging, so a stored excess in one skill cannot make up
        // for weakness in the other.
        double v = (cappedSkill(row.first) + cappedSkill(row.second)) / 2;
        // Testing for 0 first spares rows without an event the variable lookup.
        if (row.famousEvent != 0 && ModelWorld::intVariable(QStringLiteral("qaFamousEvent")) == row.famousEvent)
            v += row.eventBonus;
        if (Names(row.deities, m_deity)) v += row.deityBonus;
        // The cap applies again after the bonuses, since they can lift the mean of two high skills
        // above it.
        return qMin(v, kSkillReadCap);
    }
    if (number == skill_Shaman) {
        // Magic with bonuses that add up: Magic 3 with deity 502 gives 4, and 6 if the "ilvara"
        // variable also holds this person. This branch applies no cap to the sum.
        double v = magic();
        if (m_deity == 502) v += 1;
        if (ModelWorld::variableHoldsPerson(QStringLiteral("ilvara"), m_index)) v += 2;
        return v;
    }
    if (number == skill_War) {
        // Only leadership is halved, not the sum. Combat 4 and leadership 2 give 5; deity 4 raises
        // that to 5.2 and deity 11 lowers it to 4. As with the shaman skill, the sum is not capped
        // here.
        double v = combat() + leadership() / 2;
        for (const WarDeity& row : kWarDeities) {
            if (!Names(row.deities, m_deity)) continue;
            v += row.adjustment;
            break;
        }
        return v;
    }
    // The condition is false under unit tests, so an unknown number shows up there; otherwise the
    // skill reads as 0.
    VH_ASSERT(!RunningUnitTests(), QStringLiteral("unknown skill %1").arg(number));
    return 0;
}

double Person::chieflike() const
{
    // A weighted mean: leadership counts twice, five other skills once, hence the divisor 7. Food
    // is left out. Leadership 5 with the other five at 3 gives 25 / 7, about 3.57.
    return (2 * leadership() + diplomacy() + bargaining() + combat() + lore() + magic()) / 7;
}

int Person::whatHighestSkill() const
{
    // Compares stored values, not capped ones, so two skills above the read cap are still told
    // apart. The test is strict, so a tie goes to the lower skill number.
    int best = kSkillFirst;
    for (int s = kSkillFirst + 1; s <= kSkillCount; ++s)
        if (m_skills[s] > m_skills[best]) best = s;
    return best;
}

double Person::highestSkill() const { return cappedSkill(whatHighestSkill()); }

double Person::totalSkill() const
{
    double total = 0;
    // Sums the stored values without the read cap, so the total can exceed the sum of the skills
    // as they are read one by one. Slot 0 is not a skill and is left out.
    for (int s = kSkillFirst; s <= kSkillCount; ++s) total += m_skills[s];
    return total;
}

// --- Traits ----------------------------------------------------------------------------------

void Person::addTrait(int trait)
{
    // A bit outside the range would also spoil the save, because initFrom rejects a record with
    // any bit at or above kTraitCount. Adding a trait twice changes nothing.
    VH_ASSERT(trait >= 0 && trait < kTraitCount, QStringLiteral("valid TraitBit"));
    m_traits |= TraitMask(trait);
}

void Person::removeTrait(int trait)
{
    VH_ASSERT(trait >= 0 && trait < kTraitCount, QStringLiteral("valid TraitBit"));
    // Clears this one bit and keeps the rest; removing a trait the person lacks has no effect.
    m_traits &= ~TraitMask(trait);
}

bool Person::hasTrait(int trait) const
{
    VH_ASSERT(trait >= 0 && trait < kTraitCount, QStringLiteral("valid TraitBit %1").arg(trait));
    return (m_traits & TraitMask(trait)) != 0;
}

std::optional<int> Person::randomTrait() const
{
    // The die is rolled until it names an eligible trait, so a seed replays the same draws; a
    // person without an eligible trait gets none without a roll, and the search is bounded.
    // The eligible traits are the person's own but Featured and Returner.
    const quint64 eligible = m_traits & (TraitMask(kTraitCount) - 1) &
                             ~(TraitMask(trait_Featured) | TraitMask(trait_Returner));
    if (eligible == 0) return std::nullopt;
    for (int roll = 0; roll < kMaxRandomTraitRolls; ++roll) {
        // The die counts from 1 and the trait bits from 0.
        const int trait = Dice::rollSides(kTraitCount) - 1;
        if (eligible & TraitMask(trait)) return trait;
    }
    // Reached when the allowed rolls run out. The person does have an eligible trait then, so
    // callers must not read an empty result as proof of having none.
    return std::nullopt;
}

// --- Test bonuses ----------------------------------------------------------------------------

int Person::bonusVs(const QString& key)
{
    // With no map there is neither a standing nor a one-time bonus, and nothing to use up.
    if (!m_bonuses) return 0;
    QMap<QString, int>& bonuses = *m_bonuses;
    int once = 0;
    // Asking for the bonus spends it, so call this once per test. The entry for this key is tried
    // before the general one, and the break below lets at most one be used. With "nextANY" at 2
    // and "ANY" at 3, a key without entries of its own gets 3 + 1 = 4, and "nextANY" drops to 1.
    for (const QString& oneTime : {QStringLiteral("next") + key, QStringLiteral("nextANY")}) {
        auto it = bonuses.find(oneTime);
        if (it == bonuses.end()) continue;
        // The number counts remaining uses, not the size of the bonus. The last use removes the
        // entry, so it neither applies again nor goes into the save.
        if (it.value() <= 1) bonuses.erase(it);
        else --it.value();
        once = 1;
        break;
    }
    int standing = 0;
    // A standing bonus for the key replaces the "ANY" bonus instead of adding to it, even when it
    // is smaller. "TESTEE" never falls back to "ANY", though the one-time "nextANY" above does
    // apply to it.
    if (bonuses.contains(key)) standing = bonuses.value(key);
    else if (key != QLatin1String("TESTEE")) standing = bonuses.value(QStringLiteral("ANY"));
    return standing + once;
}

void Person::addBonusVs(int amount, const QString& key)
{
    // The map is created with the first bonus, so a person who never had one is saved without a
    // dictionary.
    if (!m_bonuses) m_bonuses.emplace();
    const int total = amount + bonusVs(key);
    m_bonuses->insert(key, total);
}

void Person::addBonusNextVs(int count, const QString& key)
{
    // The number of uses is added to those left over, and each use is worth 1. A count of 3 gives
    // +1 on three later tests, not +3 on one.
    if (!m_bonuses) m_bonuses.emplace();
    (*m_bonuses)[QStringLiteral("next") + key] += count;
}

// --- Predicates ------------------------------------------------------------------------------

bool Person::isDead() const { return m_state != state_Alive || m_location == loc_Dead || m_age < 1; }

bool Person::isHome() const
{
    // Drumming counts as being at home. The availability tests call this and must therefore rule
    // drumming out themselves.
    return m_location == loc_Home || m_location == loc_HomeOnScreen || m_location == loc_Drumming;
}

bool Person::permanentlyAbsent() const
{
    // Children belong here although they may yet join in, so this is not the same as being dead or
    // gone.
    return m_location == loc_Dead || m_location == loc_GoneForGood || m_location == loc_MarriedOut ||
           m_location == loc_Child;
}

// A person shown on screen at home still passes, since isHome accepts that location. The last test
// removes those who are drumming.
bool Person::isAvailable() const { return isInClan() && isHome() && isHealthy() && m_location != loc_Drumming; }

bool Person::isAvailableOrOnScreen() const
{
    // Health matters only for the first case. Someone in the mission scene or on screen at home
    // counts as present even when isHealthy is false.
    const bool present = (isHome() && isHealthy()) || m_location == loc_MissionScene || m_location == loc_HomeOnScreen;
    return isInClan() && present && m_location != loc_Drumming;
}

bool Person::isShamanic() const
{
    // Deity 502 qualifies in every chapter and deity 11 in chapter 1 alone, so the answer for the
    // same person can change as the game moves on.
    return m_deity == 502 || (m_deity == 11 && ModelWorld::currentChapterCode() == 1);
}

bool Person::isRoyal() const
{
    // Decided by the exact name, including case, so renaming a person through setName can change
    // the answer.
    return m_name == QLatin1String("Faskelion") || m_name == QLatin1String("Ostrel") ||
           m_name == QLatin1String("Quorvane");
}

bool Person::isKing() const
{
    const Clan* clan = Clan::clanWithIndexIfAny(m_clan);
    // A person without a clan, in a clan with no tribe, or in one whose king is -1 is not a king.
    // These tests must come before the king's number is looked up.
    if (!clan || clan->tribe() < 1 || clan->king() == -1) return false;
    // Compares addresses: a copy of the king with the same index would not count.
    return clan->findPerson(clan->king()) == this;
}

// Depends on gender alone and says nothing about holding the office; isKing answers that.
QString Person::title() const { return m_gender == kFemale ? QStringLiteral("queen") : QStringLiteral("king"); }

QString Person::titleCap() const { return m_gender == kFemale ? QStringLiteral("Queen") : QStringLiteral("King"); }

// --- Status setters --------------------------------------------------------------------------

void Person::setFaction(int faction)
{
    // checkLoadedRecord has no row for the faction, so this check is what limits it to the three
    // known values.
    VH_ASSERT(faction == faction_None || faction == faction_Realist || faction == faction_Royalist,
              QStringLiteral("invalid Morvain faction %1").arg(faction));
    m_faction = faction;
}

void Person::setIneligible(int turns)
{
    m_ineligible = turns;
    // Zero or fewer turns, or no seat on the ring, means there is no seat to give up. During a
    // load the value is just stored, so reading a save does not disturb the player clan's ring.
    if (turns <= 0 || m_ringPosition <= 0 || m_isLoading) return;
    // The seat number must be passed on before it is reset below. A person in seat 2 made
    // ineligible for 3 turns frees seat 2, then has position -1 and 0 years on the ring.
    if (Clan* player = Clan::playerClanIfAny()) player->vacateRing(m_ringPosition);
    m_ringPosition = -1;
    m_yearsOnRing = 0;
}

void Person::setLocation(int location)
{
    // Setting the same place again must not notify the clan a second time.
    if (location == m_location) return;
    const int old = m_location;
    // Stored before the clan is told, so that relocatedLeader finds the person already at the new
    // place. The old place is kept aside for the test below.
    m_location = location;
    // Moves into or out of the mission scene are not reported, nor are places set while a save is
    // being read.
    if (m_isLoading || old == loc_MissionScene || location == loc_MissionScene) return;
    if (Clan* player = Clan::playerClanIfAny()) player->relocatedLeader(*this);
}

// A chief is made without a rating (0) and must read back so from a save; every rating given is
// kept within its range.
void Person::setRep(int rep) { m_rep = m_isLoading && rep == 0 ? 0 : qBound(kMinRep, rep, kMaxRep); }

void Person::updateIndex(int index)
{
    m_index = index;
    // Bonuses and family are dropped with the old number, so they must be set after this call, not
    // before. Resetting returns to having no map at all, not to an empty one.
    m_bonuses.reset();
    m_family = nullptr;
}

// --- The save form: the property block, then the Person's own data --------------------------

QStringList Person::booleanProperties() const { return {QStringLiteral("knownHero")}; }

QStringList Person::int32PropertiesForVersion(qint32 version) const
{
    // A number beside a name ties the property to a save version: faction and rep to 12,
    // ineligibleChief and stance to 14. The unnumbered ones carry no such limit. "prolog" is in
    // none of the saved lists, and initFrom sets it to false.
    return PropertiesForVersion({{"age"}, {"clan"}, {"deity"}, {"faceType"}, {"gender"}, {"index"}, {"ineligible"},
                                 {"location"}, {"popularity"}, {"ringPosition"}, {"sick"}, {"state"}, {"wounded"},
                                 {"turnDied"}, {"yearsOnRing"}, {"faction", 12}, {"rep", 12},
                                 {"ineligibleChief", 14}, {"stance", 14}},
                                version);
}

QStringList Person::stringProperties() const
{
    return {QStringLiteral("baseFace"), QStringLiteral("name"), QStringLiteral("nickname")};
}

void Person::saveTo(SaveFile& file) const
{
    // The order of these writes is the file format. initFrom reads the same pieces in the same
    // order: property block, skills, traits, family key, bonuses. A change on one side needs the
    // same change on the other.
    PersistentObject::saveTo(file);
    // Eight values: the unused slot 0 and the seven base skills, as stored and not as capped for
    // reading.
    file.outputDoubles(8, m_skills);
    file.outputInt64(qint64(m_traits));
    // The family is written as a key, with -1 for none, and looked up again on loading.
    file.outputInt32(m_family ? m_family->key() : -1);
    // Three states are kept apart: no map is written as an absent dictionary, an empty map as an
    // empty one. The entries are copied because the save routine takes a hash and the person keeps
    // a sorted map.
    std::optional<QHash<QString, qint32>> bonuses;
    if (m_bonuses) {
        bonuses.emplace();
        for (auto it = m_bonuses->cbegin(); it != m_bonuses->cend(); ++it) bonuses->insert(it.key(), it.value());
    }
    file.outputDictionary(bonuses, kStringKey, kInt32Value);
}

QString Person::recordName() const
{
    // Used in load errors. A failure early in the property block may show the values the person
    // had before reading, because the index, clan and name may not have been read yet.
    return QStringLiteral("Saved person %1 of clan %2 (%3)").arg(m_index).arg(m_clan).arg(m_name);
}

void Person::initFrom(SaveFile& file)
{
    // While this is set, setIneligible and setLocation leave the player clan alone and setRep
    // accepts 0. It covers the property block, where the setters run.
    m_isLoading = true;
    try {
        PersistentObject::initFrom(file);
    } catch (const NSInternalInconsistencyException& e) {
        // Cleared before throwing, so that the person is not left with its setters in loading
        // mode. The error is then passed on with the record's name in front.
        m_isLoading = false;
        throw SavedRecordException(QStringLiteral("%1: %2").arg(recordName(), e.reason()));
    }
    m_isLoading = false;
    m_prolog = false;
    // Runs before the remaining data is read, so a bad clan or index is reported as such and not
    // as a later failure.
    checkLoadedRecord();

    // Goes straight into the array, past the limits that setSkill and storeSkill apply; hence the
    // check that follows.
    file.readDoublesInto(8, m_skills);
    for (int s = 0; s <= kSkillCount; ++s) {
        const double v = m_skills[s];
        // Slot 0 must be exactly 0. The others must be finite and between 0 and kMaxSavedSkill,
        // ends included, so -0.1 and an infinite value are both refused.
        const bool valid = s == 0 ? v == 0 : (std::isfinite(v) && v >= 0 && v <= kMaxSavedSkill);
        if (!valid) throw SavedRecordException(QStringLiteral("%1: skill %2 is %3").arg(recordName()).arg(s).arg(v));
    }
    m_traits = quint64(file.readInt64());
    // Shifting out the known traits leaves 0 unless a higher bit is set. The conversion to
    // unsigned makes the shift bring in zeros, so a negative number in the file is caught too.
    if (m_traits >> kTraitCount)
        throw SavedRecordException(
            QStringLiteral("%1: traits %2 name no trait").arg(recordName(), QString::number(m_traits, 16)));
    const qint32 familyKey = file.readInt32();
    m_family = nullptr;
    if (familyKey != -1) {
        // The families must already be loaded when persons are read, or a valid key would be
        // refused here.
        m_family = Lineage::lineageWithKey(familyKey);
        if (!m_family)
            throw SavedRecordException(QStringLiteral("%1: family %2 out of range (%3 families)")
                                           .arg(recordName())
                                           .arg(familyKey)
                                           .arg(Lineage::lineageCount()));
    }
    // Clears what the object held before, so a record without a dictionary leaves no map instead
    // of old bonuses.
    m_bonuses.reset();
    if (auto bonuses = file.readDictionaryWithKeys<QString, qint32>(kStringKey, kInt32Value)) {
        m_bonuses.emplace();
        for (auto it = bonuses->cbegin(); it != bonuses->cend(); ++it) m_bonuses->insert(it.key(), it.value());
    }
}

void Person::checkLoadedRecord() const
{
    struct Range {
        const char* what;
        int value;
        int low;
        int high;
    };
    // Both ends are allowed. A ring position of -1 is the value setIneligible leaves behind, and 0
    // passes as well; setIneligible treats both as having no seat.
    const Range ranges[] = {
        {"clan", m_clan, 1, kMaxSavedContainerCount},
        {"index", m_index, 1, kMaxSavedContainerCount},
        {"state", m_state, state_Alive, kMaxPersonState},
        {"ringPosition", m_ringPosition, -1, kMaxRing},
        {"faceType", m_faceType, face_None, kMaxFaceType},
    };
    // The first row that fails throws, so an error names one field even when several are wrong.
    for (const Range& r : ranges)
        if (r.value < r.low || r.value > r.high)
            throw SavedRecordException(QStringLiteral("%1: %2 %3 out of range")
                                           .arg(recordName(), QLatin1String(r.what))
                                           .arg(r.value));
    // Tested apart from the table because the two gender codes are separate values and not the
    // ends of a range.
    if (m_gender != kMale && m_gender != kFemale)
        throw SavedRecordException(QStringLiteral("%1: gender %2 is neither 'M' nor 'F'").arg(recordName()).arg(m_gender));
}

std::unique_ptr<Person> Person::personFrom(SaveFile& file)
{
    // A leading -1 stands for no person and is consumed. Any other number is the start of the
    // record itself, so it is put back before initFrom reads from there.
    if (file.readInt32() == -1) return nullptr;
    file.unreadInt32();
    auto person = std::make_unique<Person>();
    // If the record is refused, the exception leaves this function and the unique_ptr frees the
    // half-read person. On success the caller owns the result.
    person->initFrom(file);
    return person;
}
