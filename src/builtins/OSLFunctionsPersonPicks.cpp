// Person list built-ins: scenes narrow a list of the clan's people by availability, sex, age,
// religion, trait, faction, family or skill, count factions and families, and pick the oldest,
// the youngest, the best or the worst of a list. Every pick keeps the first member that reaches
// the best value; a later member replaces it only when strictly better. Filters keep the order of
// their argument.
#include "builtins/OSLPersonLists.h"
#include "builtins/OSLPlayerClanFunctions.h"

#include "game/Game.h"
#include "model/Lineage.h"
#include "model/Person.h"
#include "model/PersonTypes.h"
#include "playerclan/PlayerClan.h"
#include "utilities/Log.h"

#include <algorithm>
#include <array>

namespace OSLFunctions {
namespace {

// The deities whose worshippers fight beside the clan as auxiliaries.
constexpr std::array<int, 10> kAuxiliaryDeities{2, 3, 5, 102, 104, 106, 108, 203, 205, 310};
// Deity 501 stands for the gods together rather than one god: its worshippers are no divine magicians.
constexpr int kAllDeities = 501;
// The factions a person may hold (0 none); each is also the number of the trait that leans to it.
constexpr std::array<int, 3> kFactions{0, 32, 38};
// Skill numbers: the seven attributes from 1, the derived skills up to 29.
constexpr int kFirstSkill = 1;
constexpr int kLastSkill = 29;
// Skill levels a filter may ask for.
constexpr int kLowestLevel = 2;
constexpr int kHighestLevel = 6;
// Ring members count this much more in the best total of skills.
constexpr int kRingBonus = 10;
// The ages LessThanAge expects.
constexpr int kYoungestAge = 15;
constexpr int kOldestAge = 99;
// Family keys a seat can count.
constexpr int kPickMaxFamilyKey = 31;
// FamiliesRingCount's modes: families with nobody, exactly one or two and more on the ring.
constexpr int kNoneSeated = 0;
constexpr int kOneSeated = 1;

// A filter: the members that pass, as a new list; a non-person logs the error and leaves the
// register as it is.
void filterPeople(OSL& osl, const OSLValue& people, const char* name, const std::function<bool(const Person&)>& keep)
{
    if (nonPerson(people, QLatin1String(name))) return;
    QList<Person*> kept;
    for (Person* person : personMembers(people))
        if (keep(*person)) kept.append(person);
    osl.value() = personsValue(kept);
}

// Which end of the scores a pick wants.
enum class Most { Highest, Lowest };

// The member of the list with the highest (lowest) score among those `eligible` lets in: the
// first to reach that score, a later one only when strictly better. Null for none.
template <typename Score, typename Eligible>
Person* pick(const QList<Person*>& people, Most most, Score score, Eligible eligible)
{
    Person* chosen = nullptr;
    for (Person* person : people) {
        if (!eligible(*person)) continue;
        if (!chosen || (most == Most::Highest ? score(*person) > score(*chosen) : score(*person) < score(*chosen)))
            chosen = person;
    }
    return chosen;
}

// Picks among everyone on the list, and among those with a score above zero.
template <typename Score>
Person* pickAny(const QList<Person*>& people, Most most, Score score)
{
    return pick(people, most, score, [](const Person&) { return true; });
}
template <typename Score>
Person* pickHighestAboveZero(const QList<Person*>& people, Score score)
{
    return pick(people, Most::Highest, score, [&score](const Person& p) { return score(p) > 0; });
}

bool isFaction(const Person& person, int faction)
{
    if (person.faction() == faction) return true;
    return person.faction() == 0 && faction >= 0 && faction < kTraitCount && person.hasTrait(faction);
}

// A skill number in range that the skill table names (8 to 10 name none).
bool validSkill(const OSLValue& skill)
{
    const int number = skill.integerValue();
    if (number < kFirstSkill || number > kLastSkill) return false;
    int count = 0;
    const OSL::SkillName* table = OSL::skillNameTable(&count);
    return std::any_of(table, table + count, [number](const OSL::SkillName& row) { return row.number == number; });
}

// --- Filters ---------------------------------------------------------------------------------------

void AvailablePeople(OSL& osl, ScriptCall& call)
{
    const OSLValue& people = call.argument(0);
    VH_ASSERT(isPersonValue(people), QStringLiteral("AvailablePeople needs to filter people"));
    VH_ASSERT(call.argument(1).isNumber(), QStringLiteral("AvailablePeople years not number"));
    const int years = call.integerArgument(1);
    filterPeople(osl, people, "AvailablePeople",
                 [years](const Person& p) { return p.isAvailable() && p.yearsOnRing() >= years; });
}

void AvailablePeopleMatching(OSL& osl, ScriptCall& call)
{
    static const char* const kParts[] = {"trait", "notTrait", "minAge", "maxAge", "years"};
    for (int i = 0; i < 5; ++i)
        VH_ASSERT(call.argument(i).isNumber(),
                  QStringLiteral("AvailablePeopleMatching %1 not a number").arg(QLatin1String(kParts[i])));
    const int trait = call.integerArgument(0);
    const int notTrait = call.integerArgument(1);
    const int minAge = call.integerArgument(2);
    const int maxAge = call.integerArgument(3);
    const int years = call.integerArgument(4);
    osl.value().erase();
    for (Person* p : playerClan().leaders())
        if (p->isAvailable() && p->age() >= minAge && p->age() <= maxAge && (trait == 0 || p->hasTrait(trait)) &&
            (notTrait == 0 || !p->hasTrait(notTrait)) && (years == 0 || p->yearsOnRing() >= years))
            osl.value().addValue(personValue(*p));
}

void Auxiliaries(OSL& osl, ScriptCall& call)
{
    filterPeople(osl, call.argument(0), "Auxiliaries", [](const Person& p) {
        return std::find(kAuxiliaryDeities.begin(), kAuxiliaryDeities.end(), p.deity()) != kAuxiliaryDeities.end();
    });
}

void DivineMagicians(OSL& osl, ScriptCall& call)
{
    filterPeople(osl, call.argument(0), "DivineMagicians",
                 [](const Person& p) { return p.deity() != kAllDeities && !p.isShamanic(); });
}

void FamilyMembers(OSL& osl, ScriptCall& call)
{
    const OSLValue& people = call.argument(0);
    if (people.isZero()) {
        Log::message(QStringLiteral("FamilyMembers(0)"));
        osl.value() = OSLValue();
        return;
    }
    osl.value().erase();
    if (nonPerson(people, QStringLiteral("FamilyMembers"))) return;
    const OSLValue& family = call.argument(1);
    family.family();  // a family value, or the value type's assertion
    for (Person* person : personMembers(people))
        if (person->family() && person->family()->key() == family.integer()) osl.value().addValue(personValue(*person));
}

// Females and Males: people of that sex, or the deities of that sex.
void filterBySex(OSL& osl, const OSLValue& list, int gender, const char* name)
{
    if (list.baseType() == OSLValue::kDeity) {
        OSLValue kept;
        for (int32_t deity : list.deityArray())
            if (game().genderOfDeity(deity) == gender) kept.addValue(OSLValue::valueWithDeity(deity));
        osl.value() = kept;
        return;
    }
    filterPeople(osl, list, name, [gender](const Person& p) { return p.gender() == gender; });
}

void Females(OSL& osl, ScriptCall& call) { filterBySex(osl, call.argument(0), kFemale, "Females"); }
void Males(OSL& osl, ScriptCall& call) { filterBySex(osl, call.argument(0), kMale, "Males"); }

void LessThanAge(OSL& osl, ScriptCall& call)
{
    const int age = call.integerArgument(1);
    if (age < kYoungestAge || age > kOldestAge) Log::error(QStringLiteral("LessThanAge age out of range"));
    filterPeople(osl, call.argument(0), "LessThanAge", [age](const Person& p) { return p.age() < age; });
}

// The faction argument of PeopleWithFaction and FactionCount: a number, one of the factions;
// a wrong one is logged and used all the same.
int factionArgument(const OSLValue& faction, const char* name)
{
    if (!faction.isNumber()) Log::error(QStringLiteral("%1 faction invalid").arg(QLatin1String(name)));
    return faction.integerValue();
}

void PeopleWithFaction(OSL& osl, ScriptCall& call)
{
    osl.value().erase();
    const OSLValue& people = call.argument(0);
    if (people.isZero()) return;
    const int faction = factionArgument(call.argument(1), "PeopleWithFaction");
    if (std::find(kFactions.begin(), kFactions.end(), faction) == kFactions.end())
        Log::error(QStringLiteral("PeopleWithFaction faction %1 invalid").arg(faction));
    if (nonPerson(people, QStringLiteral("PeopleWithFaction"))) return;
    for (Person* person : personMembers(people))
        if (isFaction(*person, faction)) osl.value().addValue(personValue(*person));
}

void PeopleWithReligion(OSL& osl, ScriptCall& call)
{
    const int deity = call.integerArgument(1);
    filterPeople(osl, call.argument(0), "PeopleWithReligion", [deity](const Person& p) { return p.deity() == deity; });
}

void PeopleWithTrait(OSL& osl, ScriptCall& call)
{
    const int trait = call.integerArgument(1);
    filterPeople(osl, call.argument(0), "PeopleWithTrait", [trait](const Person& p) { return p.hasTrait(trait); });
}

void ShamanicMagicians(OSL& osl, ScriptCall& call)
{
    filterPeople(osl, call.argument(0), "ShamanicMagicians", [](const Person& p) { return p.isShamanic(); });
}

void SkillAtLeast(OSL& osl, ScriptCall& call)
{
    const OSLValue& skill = call.argument(0);
    const OSLValue& level = call.argument(1);
    const OSLValue& people = call.argument(2);
    VH_ASSERT(skill.isNumber(), QStringLiteral("SkillAtLeast with invalid skill"));
    VH_ASSERT(level.doubleValue() >= kLowestLevel && level.doubleValue() <= kHighestLevel,
              QStringLiteral("valid skill number"));
    VH_ASSERT(isPersonValue(people), QStringLiteral("SkillAtLeast but no people"));
    QList<Person*> kept;
    for (Person* person : personMembers(people))
        if (person->isAvailable() && person->skill(skill.integerValue()) >= level.doubleValue()) kept.append(person);
    // Nobody good enough: the scene keeps the people it had.
    osl.value().assignValue(kept.isEmpty() ? people : personsValue(kept));
}

// --- Counts over the clan --------------------------------------------------------------------------

void AllFamilies(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    osl.value().erase();
    for (const Lineage* family : Lineage::allLineages()) osl.value().addValue(OSLValue::valueWithFamily(family));
}

void FactionCount(OSL& osl, ScriptCall& call)
{
    const OSLValue& people = call.argument(0);
    if (people.isZero()) {
        osl.value().erase();
        return;
    }
    const int faction = factionArgument(call.argument(1), "FactionCount");
    if (nonPerson(people, QStringLiteral("FactionCount"))) return;
    int count = 0;
    for (const Person* person : personMembers(people))
        if (isFaction(*person, faction)) ++count;
    osl.value() = OSLValue::valueWithInteger(count);
}

void FamiliesRingCount(OSL& osl, ScriptCall& call)
{
    const int mode = call.integerArgument(0);
    PlayerClan& clan = playerClan();
    std::array<int, kPickMaxFamilyKey + 1> seated{};
    for (const Person* member : clan.ringMembers()) {
        const int key = member->family() ? member->family()->key() : 0;
        VH_ASSERT(key >= 1, QStringLiteral("family is 1+"));
        VH_ASSERT(key <= kPickMaxFamilyKey, QStringLiteral("family is at most %1").arg(kPickMaxFamilyKey));
        ++seated[size_t(key)];
    }
    osl.value().erase();
    for (const Lineage* family : Lineage::allLineages()) {
        const int key = family->key();
        const int n = key >= 1 && key <= kPickMaxFamilyKey ? seated[size_t(key)] : 0;
        const bool wanted = mode == kNoneSeated ? n == 0 : mode == kOneSeated ? n == 1 : n >= 2;
        if (wanted) osl.value().addValue(OSLValue::valueWithFamily(family));
    }
}

void FamilyCount(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    osl.value() = OSLValue::valueWithInteger(playerClan().familiesAlive());
}

// --- Picks -------------------------------------------------------------------------------------------

void AverageRep(OSL& osl, ScriptCall& call)
{
    const QList<Person*> people = personMembers(call.argument(0));
    if (people.isEmpty()) {
        osl.value().erase();
        return;
    }
    qint64 sum = 0;
    for (const Person* person : people) sum += person->rep();
    // A single-precision mean, as the scenes were written against.
    const float mean = float(sum) / float(people.size());
    osl.value() = OSLValue::valueWithDouble(double(mean));
}

// BestSkill2 and BestSkill3: the name of the person's best of the skills, the earlier on a tie.
void bestSkill(OSL& osl, const ScriptCall& call, int skills, const char* name)
{
    const QString function = QLatin1String(name);
    VH_ASSERT(isPersonValue(call.argument(0)), QStringLiteral("%1 no person").arg(function));
    Person& person = onePerson(call.argument(0), function);
    for (int i = 1; i <= skills; ++i) {
        VH_ASSERT(call.argument(i).isNumber(), QStringLiteral("%1 skill %2 not a number").arg(function).arg(i));
        VH_ASSERT(validSkill(call.argument(i)),
                  QStringLiteral("%1 skill %2 not a valid skill").arg(function).arg(i));
    }
    int best = call.integerArgument(1);
    for (int i = 2; i <= skills; ++i) {
        const int other = call.integerArgument(i);
        // The second skill wins only when strictly higher than the first; so does the third.
        if (person.skill(other) > person.skill(best)) best = other;
    }
    osl.value() = OSLValue::valueWithString(OSL::nameOfSkill(best));
}

void BestSkill2(OSL& osl, ScriptCall& call) { bestSkill(osl, call, 2, "BestSkill2"); }
void BestSkill3(OSL& osl, ScriptCall& call) { bestSkill(osl, call, 3, "BestSkill3"); }

// The chief in seat 1, when there is one.
Person* seatedChief()
{
    const int chief = playerClan().realChief();
    return chief > 0 ? playerClan().findPerson(chief) : nullptr;
}

void ChiefAvailable(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    const Person* chief = seatedChief();
    osl.returnBoolean(chief && chief->location() == 0 && chief->sick() == 0 && chief->wounded() == 0);
}

void ChiefRep(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    osl.value().erase();
    if (const Person* chief = seatedChief(); chief && chief->isAvailable()) osl.returnInteger(chief->rep());
}

void HighestRep(OSL& osl, ScriptCall& call)
{
    returnPlayerPerson(osl, pickHighestAboveZero(personMembers(call.argument(0)), [](const Person& p) { return p.rep(); }));
}

void LowestRep(OSL& osl, ScriptCall& call)
{
    returnPlayerPerson(osl, pickAny(personMembers(call.argument(0)), Most::Lowest, [](const Person& p) { return p.rep(); }));
}

void HighestSkillTotal(OSL& osl, ScriptCall& call)
{
    const auto score = [](const Person& p) { return int(p.totalSkill()) + (p.isOnRing() ? kRingBonus : 0); };
    returnPlayerPerson(osl, pickHighestAboveZero(personMembers(call.argument(0)), score));
}

// The skill argument of WhoHasHighestSkill and WhoHasLowestSkill: a number, else logged and read
// as its integer.
int skillArgument(const OSLValue& skill, const char* name)
{
    if (!skill.isNumber()) Log::error(QStringLiteral("%1 with arg2 not a number").arg(QLatin1String(name)));
    return skill.integerValue();
}

void WhoHasHighestSkill(OSL& osl, ScriptCall& call)
{
    const int skill = skillArgument(call.argument(1), "WhoHasHighestSkill");
    returnPlayerPerson(osl, pickHighestAboveZero(personMembers(call.argument(0)), [skill](const Person& p) { return p.skill(skill); }));
}

void WhoHasLowestSkill(OSL& osl, ScriptCall& call)
{
    const int skill = skillArgument(call.argument(1), "WhoHasLowestSkill");
    const auto score = [skill](const Person& p) { return p.skill(skill); };
    // An attribute at the ceiling cannot grow: its holder is never the worst at it.
    returnPlayerPerson(osl, pick(personMembers(call.argument(0)), Most::Lowest, score,
                                 [&score](const Person& p) { return score(p) < kSkillCeiling; }));
}

// Oldest and Youngest: the register takes the person picked, or 0 for a list with nobody in it.
void assignPicked(OSL& osl, const Person* person)
{
    if (person) osl.value().assignValue(personValue(*person));
    else osl.value().erase();
}

int ageOf(const Person& person) { return person.age(); }

void Oldest(OSL& osl, ScriptCall& call)
{
    const OSLValue& people = call.argument(0);
    if (people.isZero()) {
        osl.value().erase();
        return;
    }
    if (nonPerson(people, QStringLiteral("Oldest"))) return;
    assignPicked(osl, pickAny(personMembers(people), Most::Highest, ageOf));
}

void OldestAvailable(OSL& osl, ScriptCall& call)
{
    osl.value().erase();
    const OSLValue& people = call.argument(0);
    if (nonPerson(people, QStringLiteral("OldestAvailable"))) return;
    assignPicked(osl, pick(personMembers(people), Most::Highest, ageOf, [](const Person& p) { return p.isAvailable(); }));
}

void Youngest(OSL& osl, ScriptCall& call)
{
    const OSLValue& people = call.argument(0);
    if (nonPerson(people, QStringLiteral("Youngest"))) return;
    assignPicked(osl, pickAny(personMembers(people), Most::Lowest, ageOf));
}

}  // namespace

void registerPersonPicks(ScriptFunctionRegistry& registry)
{
    // Filters.
    registry.add(QStringLiteral("function_AvailablePeople:arg2:"), &AvailablePeople);
    registry.add(QStringLiteral("function_AvailablePeopleMatching:"), &AvailablePeopleMatching, ScriptArity{5, 5});
    registry.add(QStringLiteral("function_Auxiliaries:"), &Auxiliaries);
    registry.add(QStringLiteral("function_DivineMagicians:"), &DivineMagicians);
    registry.add(QStringLiteral("function_FamilyMembers:arg2:"), &FamilyMembers);
    registry.add(QStringLiteral("function_Females:"), &Females);
    registry.add(QStringLiteral("function_Males:"), &Males);
    registry.add(QStringLiteral("function_LessThanAge:arg2:"), &LessThanAge);
    registry.add(QStringLiteral("function_PeopleWithFaction:arg2:"), &PeopleWithFaction);
    registry.add(QStringLiteral("function_PeopleWithReligion:arg2:"), &PeopleWithReligion);
    registry.add(QStringLiteral("function_PeopleWithTrait:arg2:"), &PeopleWithTrait);
    registry.add(QStringLiteral("function_ShamanicMagicians:"), &ShamanicMagicians);
    registry.add(QStringLiteral("function_SkillAtLeast:"), &SkillAtLeast, ScriptArity{3, 3});
    // Counts over the clan.
    registry.add(QStringLiteral("function_AllFamilies"), &AllFamilies);
    registry.add(QStringLiteral("function_FactionCount:arg2:"), &FactionCount);
    registry.add(QStringLiteral("function_FamiliesRingCount:"), &FamiliesRingCount);
    registry.add(QStringLiteral("function_FamilyCount"), &FamilyCount);
    // Picks.
    registry.add(QStringLiteral("function_AverageRep:"), &AverageRep);
    registry.add(QStringLiteral("function_BestSkill2:"), &BestSkill2, ScriptArity{3, 3});
    registry.add(QStringLiteral("function_BestSkill3:"), &BestSkill3, ScriptArity{4, 4});
    registry.add(QStringLiteral("function_ChiefAvailable"), &ChiefAvailable);
    registry.add(QStringLiteral("function_ChiefRep"), &ChiefRep);
    registry.add(QStringLiteral("function_HighestRep:"), &HighestRep);
    registry.add(QStringLiteral("function_LowestRep:"), &LowestRep);
    registry.add(QStringLiteral("function_HighestSkillTotal:"), &HighestSkillTotal);
    registry.add(QStringLiteral("function_WhoHasHighestSkill:arg2:"), &WhoHasHighestSkill);
    registry.add(QStringLiteral("function_WhoHasLowestSkill:arg2:"), &WhoHasLowestSkill);
    registry.add(QStringLiteral("function_Oldest:"), &Oldest);
    registry.add(QStringLiteral("function_OldestAvailable:"), &OldestAvailable);
    registry.add(QStringLiteral("function_Youngest:"), &Youngest);
}

}  // namespace OSLFunctions
