// Person test and change built-ins: scenes test one of the clan's people (a trait, a religion, a
// bonus against some opposition, availability, a seat on the ring) and change people: traits and
// one-use bonuses granted and taken, the best attribute raised, wounds, sickness, death and
// return, and a new named person added to the clan.
#include "builtins/OSLPersonLists.h"

#include "game/Game.h"
#include "game/Mission.h"
#include "model/Nursery.h"
#include "model/Person.h"
#include "platform/RunningUnitTests.h"
#include "playerclan/PlayerClan.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"
#include "utilities/RandomPicks.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace OSLFunctions {
namespace {

// The trait of those who came back from the dead.
constexpr int kReturner = 55;
// A returner this good at their best becomes a known hero.
constexpr double kHeroicSkill = 6;
// Scenes give sickness and wounds in seasons; a season is two turns.
constexpr double kTurnsPerSeason = 2;
// A named person joins the clan grown up, or at the nursery's own age for 0; and younger than
// the extreme age at which people die (97), which the nursery ages them to year by year.
constexpr int kYoungestNewPerson = 13;
constexpr int kOldestNewPerson = 100;
// The kinds of KillPerson: below 0 death for good without the person-died scene, the otherworld
// loss and 0 for good with it, any other kind a death the person may come back from.
constexpr int kOtherworldLoss = 21;
constexpr int kForGood = 0;
// The words of the skill levels 1 to 6.
const char* const kSkillWords[] = {"Fair", "Good", "Very Good", "Excellent", "Renowned", "Heroic"};

bool validTrait(int trait) { return trait >= 0 && trait < kTraitCount; }

// The number 0 as the person of a test: the answer is 0.
bool zeroPerson(OSL& osl, const OSLValue& person)
{
    if (!person.isZero()) return false;
    osl.returnInteger(0);
    return true;
}

// The available-and-lenient test of one person: in the clan, at home and healthy.
bool isAvailableLeniently(const Person& person) { return person.isInClan() && person.isHome() && person.isHealthy(); }

// Turns of a count given in seasons: the whole part of twice the seasons (held within the
// integers a count of turns can be).
int turnsOf(const OSLValue& seasons)
{
    const double turns = seasons.doubleValue() * kTurnsPerSeason;
    return int(std::clamp(turns, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

// --- Tests -------------------------------------------------------------------------------------------

void HasBonusVs(OSL& osl, ScriptCall& call)
{
    VH_ASSERT(isPersonValue(call.argument(0)), QStringLiteral("HasBonusVs no person"));
    VH_ASSERT(call.argument(1).isString(), QStringLiteral("HasBonusVs opposition not a string"));
    Person& person = onePerson(call.argument(0), QStringLiteral("HasBonusVs"));
    // Asking uses up one pending next-test bonus.
    osl.returnBoolean(person.bonusVs(call.stringArgument(1)) > 0);
}

void HasTrait(OSL& osl, ScriptCall& call)
{
    if (zeroPerson(osl, call.argument(0))) return;
    VH_ASSERT(call.argument(1).isNumber(), QStringLiteral("HasTrait with non-number"));
    if (nonPerson(call.argument(0), QStringLiteral("HasTrait"))) return;
    const int trait = call.integerArgument(1);
    Person& person = onePerson(call.argument(0), QStringLiteral("HasTrait"));
    if (!validTrait(trait)) {
        // Nobody has a trait that does not exist.
        Log::error(QStringLiteral("HasTrait trait invalid"));
        osl.returnBoolean(false);
        return;
    }
    osl.returnBoolean(person.hasTrait(trait));
}

void IsWorshipper(OSL& osl, ScriptCall& call)
{
    if (zeroPerson(osl, call.argument(0))) return;
    const OSLValue& deity = call.argument(1);
    VH_ASSERT(deity.isDeity() || deity.isNumber(), QStringLiteral("IsWorshipper with non-deity"));
    if (nonPerson(call.argument(0), QStringLiteral("IsWorshipper"))) return;
    if (!game().validDeity(deity.integerValue())) Log::error(QStringLiteral("IsWorshipper deity invalid"));
    osl.returnBoolean(onePerson(call.argument(0), QStringLiteral("IsWorshipper")).deity() == deity.integerValue());
}

void OnRing(OSL& osl, ScriptCall& call)
{
    // Who sits on the ring means nothing to a party away; the checks under test catch a scene
    // that asks during a mission.
    if (RunningUnitTests())
        VH_ASSERT(Mission::currentMission() == nullptr, QStringLiteral("OnRing should not be used in mission"));
    const OSLValue& people = call.argument(0);
    if (people.isZero()) {
        osl.value().erase();
        return;
    }
    if (nonPerson(people, QStringLiteral("OnRing"))) {
        osl.value().erase();
        return;
    }
    if (people.isList()) {
        bool any = false;
        for (const Person* person : personMembers(people)) any = any || (person->isAvailable() && person->isOnRing());
        osl.returnBoolean(any);
        return;
    }
    const Person& person = onePerson(people, QStringLiteral("OnRing"));
    VH_ASSERT(person.isOnRing() || person.yearsOnRing() == 0, QStringLiteral("sanity check OnRing"));
    if (person.isAvailable()) osl.returnBoolean(person.isOnRing());
    else osl.value().erase();
}

void PersonAvailableLenient(OSL& osl, ScriptCall& call)
{
    const OSLValue& people = call.argument(0);
    if (zeroPerson(osl, people)) return;
    if (nonPerson(people, QStringLiteral("PersonAvailableLenient"))) return;
    bool any = false;
    for (const Person* person : personMembers(people)) any = any || isAvailableLeniently(*person);
    osl.returnBoolean(any);
}

void PersonAvailable(OSL& osl, ScriptCall& call)
{
    if (nonPerson(call.argument(0), QStringLiteral("PersonAvailable"))) return;
    PersonAvailableLenient(osl, call);
}

void YearsOnRing(OSL& osl, ScriptCall& call)
{
    const OSLValue& people = call.argument(0);
    if (people.isZero()) {
        osl.value().erase();
        return;
    }
    if (nonPerson(people, QStringLiteral("YearsOnRing"))) return;
    const Person& person = onePerson(people, QStringLiteral("YearsOnRing"));
    VH_ASSERT(person.isOnRing() || person.yearsOnRing() == 0, QStringLiteral("sanity check yearsOnRing"));
    osl.returnInteger(person.yearsOnRing());
}

void SkillAdjective(OSL& osl, ScriptCall& call)
{
    const int level = call.integerArgument(0);
    const int count = int(std::size(kSkillWords));
    // A level beyond the table takes the nearest word.
    if (level < 1 || level > count) Log::error(QStringLiteral("SkillAdjective(%1) out of range").arg(level));
    const int row = std::clamp(level, 1, count) - 1;
    osl.value().assignString(QString::fromLatin1(kSkillWords[row]).toLower());
}

// --- Changes -----------------------------------------------------------------------------------------

// AddBonusVs and AddBonusVsNext: [person, amount, opposition] checked, then the person.
Person& bonusTarget(const ScriptCall& call, const QString& name, const char* amount)
{
    VH_ASSERT(isPersonValue(call.argument(0)), QStringLiteral("%1 no person").arg(name));
    VH_ASSERT(call.argument(1).isNumber(), QStringLiteral("%1 %2 not a number").arg(name, QLatin1String(amount)));
    VH_ASSERT(call.argument(2).isString(), QStringLiteral("%1 opposition not a string").arg(name));
    return onePerson(call.argument(0), name);
}

void AddBonusVs(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    bonusTarget(call, QStringLiteral("AddBonusVs"), "modifier").addBonusVs(call.integerArgument(1), call.stringArgument(2));
}

void AddBonusVsNext(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    bonusTarget(call, QStringLiteral("AddBonusVsNext"), "count").addBonusNextVs(call.integerArgument(1), call.stringArgument(2));
}

void AddPerson(OSL& osl, ScriptCall& call)
{
    const OSLValue& name = call.argument(0);
    const OSLValue& age = call.argument(1);
    const OSLValue& info = call.argument(2);
    VH_ASSERT(name.isString() || name.isZero(), QStringLiteral("AddPerson name not a string or zero"));
    VH_ASSERT(age.isNumber(), QStringLiteral("AddPerson age not a number"));
    VH_ASSERT(age.integerValue() == 0 || (age.integerValue() >= kYoungestNewPerson && age.integerValue() <= kOldestNewPerson),
              QStringLiteral("AddPerson age %1 not reasonable").arg(age.integerValue()));
    VH_ASSERT(info.isString(), QStringLiteral("AddPerson info not a string"));
    Nursery* nursery = game().nurseryForClan(playerClan());
    VH_ASSERT(nursery != nullptr, QStringLiteral("the player clan has no nursery"));
    const QVariantMap details{{QStringLiteral("info"), info.stringValue()}};
    osl.value() = nursery->addPersonNamed(name.isZero() ? QString() : name.stringValue(), age.integerValue(), details);
}

void GainTrait(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const OSLValue& who = call.argument(0);
    if (who.isZero()) Log::error(QStringLiteral("GainTrait of 0"));
    if (nonPerson(who, QStringLiteral("GainTrait"))) return;
    Person& person = onePerson(who, QStringLiteral("GainTrait"));
    const int trait = call.integerArgument(1);
    if (!validTrait(trait)) {
        Log::error(QStringLiteral("GainTrait trait invalid"));
        return;
    }
    person.addTrait(trait);
    if (trait == kReturner && person.highestSkill() >= kHeroicSkill) {
        person.setKnownHero(true);
        Log::message(QStringLiteral("%1 returned heroic").arg(person.name()));
    }
}

void LoseTrait(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const OSLValue& who = call.argument(0);
    if (who.isZero()) Log::error(QStringLiteral("LoseTrait 0"));
    if (nonPerson(who, QStringLiteral("LoseTrait"))) return;
    Person& person = onePerson(who, QStringLiteral("LoseTrait"));
    int trait = call.integerArgument(1);
    if (trait == 0) {
        // Any one of the person's traits; a person without one loses nothing.
        const std::optional<int> any = person.randomTrait();
        if (!any) return;
        trait = *any;
        Log::message(QStringLiteral("LoseTrait('any) = %1").arg(trait));
    }
    if (!validTrait(trait)) {
        Log::error(QStringLiteral("LoseTrait trait invalid"));
        return;
    }
    person.removeTrait(trait);
}

void ImproveBestSkill(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const OSLValue& delta = call.argument(1);
    if (!delta.isNumber()) {
        Log::error(QStringLiteral("ImproveBestSkill invalid delta"));
        return;
    }
    if (nonPerson(call.argument(0), QStringLiteral("ImproveBestSkill"))) return;
    Person& person = onePerson(call.argument(0), QStringLiteral("ImproveBestSkill"));
    const int best = person.whatHighestSkill();
    person.setSkill(best, person.skill(best) + delta.doubleValue());
}

// Each member dies in list order; the person-died scene runs, nested, before the next one.
void kill(const QList<Person*>& people, bool resurrectable, bool runPersonDied)
{
    for (Person* person : people) {
        person->dieResurrectably(resurrectable);
        playerClan().killedLeaderRunPersonDied(person->index(), runPersonDied);
    }
}

void KillPerson(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const OSLValue& people = call.argument(0);
    if (!isPersonValue(people)) {
        Log::error(QStringLiteral("KillPerson of non-person listable"));
        return;
    }
    const int kind = call.integerArgument(1);
    if (kind == kOtherworldLoss) Game::setVariableToValue(QStringLiteral("otherworldLoss"), people);
    const bool forGood = kind < 0 || kind == kOtherworldLoss || kind == kForGood;
    kill(personMembers(people), !forGood, kind >= 0);
}

void KillRandomly(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const OSLValue& people = call.argument(0);
    const int percent = call.integerArgument(1);
    if (percent < 1 || percent > 100) Log::error(QStringLiteral("KillRandomly with unusual odds %1").arg(percent));
    if (!isPersonValue(people)) {
        Log::error(QStringLiteral("KillRandomly of non-person listable"));
        return;
    }
    for (Person* person : personMembers(people))
        if (percent >= Dice::rollSides(100)) kill({person}, true, true);
}

void ResurrectPerson(OSL& osl, ScriptCall& call)
{
    if (nonPerson(call.argument(0), QStringLiteral("ResurrectPerson"))) return;
    Person& person = onePerson(call.argument(0), QStringLiteral("ResurrectPerson"));
    person.resurrect();
    osl.value() = OSLValue::valueWithString(person.baseFace());
}

void SickenPerson(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    if (nonPerson(call.argument(0), QStringLiteral("SickenPerson"))) return;
    onePerson(call.argument(0), QStringLiteral("SickenPerson")).setSick(turnsOf(call.argument(1)));
}

void WoundPerson(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    if (nonPerson(call.argument(0), QStringLiteral("WoundPerson"))) return;
    onePerson(call.argument(0), QStringLiteral("WoundPerson")).setWounded(turnsOf(call.argument(1)));
}

void WoundLeaders(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    if (nonPerson(call.argument(0), QStringLiteral("WoundLeaders"))) return;
    const int turns = turnsOf(call.argument(2));
    for (Person* person : randomElements(personMembers(call.argument(0)), qsizetype(qMax(0, call.integerArgument(1)))))
        person->setWounded(turns);
}

}  // namespace

void registerPersonChanges(ScriptFunctionRegistry& registry)
{
    // Tests.
    registry.add(QStringLiteral("function_HasBonusVs:arg2:"), &HasBonusVs);
    registry.add(QStringLiteral("function_HasTrait:arg2:"), &HasTrait);
    registry.add(QStringLiteral("function_IsWorshipper:arg2:"), &IsWorshipper);
    registry.add(QStringLiteral("function_OnRing:"), &OnRing);
    registry.add(QStringLiteral("function_PersonAvailable:"), &PersonAvailable);
    registry.add(QStringLiteral("function_PersonAvailableLenient:"), &PersonAvailableLenient);
    registry.add(QStringLiteral("function_YearsOnRing:"), &YearsOnRing);
    registry.add(QStringLiteral("function_SkillAdjective:"), &SkillAdjective);
    // Changes.
    registry.add(QStringLiteral("function_AddBonusVs:"), &AddBonusVs, ScriptArity{3, 3});
    registry.add(QStringLiteral("function_AddBonusVsNext:"), &AddBonusVsNext, ScriptArity{3, 3});
    registry.add(QStringLiteral("function_AddPerson:"), &AddPerson, ScriptArity{3, 3});
    registry.add(QStringLiteral("function_GainTrait:arg2:"), &GainTrait);
    registry.add(QStringLiteral("function_LoseTrait:arg2:"), &LoseTrait);
    registry.add(QStringLiteral("function_ImproveBestSkill:arg2:"), &ImproveBestSkill);
    registry.add(QStringLiteral("function_KillPerson:arg2:"), &KillPerson);
    registry.add(QStringLiteral("function_KillRandomly:arg2:"), &KillRandomly);
    registry.add(QStringLiteral("function_ResurrectPerson:"), &ResurrectPerson);
    registry.add(QStringLiteral("function_SickenPerson:arg2:"), &SickenPerson);
    registry.add(QStringLiteral("function_WoundPerson:arg2:"), &WoundPerson);
    registry.add(QStringLiteral("function_WoundLeaders:"), &WoundLeaders, ScriptArity{3, 3});
}

}  // namespace OSLFunctions
