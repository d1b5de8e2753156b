// Text, name, list and random-pick built-ins: articles and capitals for scene text, the clan's
// mood in a word, names dealt from the nurseries (and kept from being dealt again while locked),
// list tests and picks, and comparisons over the chapter's four value variables.
#include "builtins/OSLFunctions.h"

#include "game/Game.h"
#include "script/LoreRecords.h"
#include "script/Chapter.h"
#include "model/Nursery.h"
#include "playerclan/PlayerClan.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"
#include "utilities/RandomPicks.h"
#include "utilities/StringCategories.h"

#include <climits>

namespace OSLFunctions {
namespace {

// Names dealt stay locked this long, so that the next call deals another.
constexpr int kNameHoldTurns = 3;
// A name locked by a scene stays locked this long.
constexpr int kSceneNameLockTurns = 32767;
// The chapter's value variables and the most any of them holds.
const char* const kValueNames[] = {"hope", "open", "detachment", "insight"};
// LowestPositiveValue takes this as its starting bound and ValuesNotMaxed compares against it.
// HighValueCount has its own limit of 8, which does not move when this changes.
constexpr int kValueMaximum = 10;

int valueOf(const char* name) { return Game::integerVariable(QLatin1String(name)); }

// The members of a list, or a single value as one member.
QList<OSLValue> membersOf(const OSLValue& value)
{
    // A value with a count of 0 gives no members, so loops over the result simply do not run.
    QList<OSLValue> members;
    if (!value.isList()) {
        if (value.count() != 0) members.append(value);
        return members;
    }
    // valueAtIndex counts from 1, hence the loop from 1 up to and including count(). An index that
    // yields no value is skipped, so the result can be shorter than count().
    for (int i = 1; i <= value.count(); ++i)
        if (const std::optional<OSLValue> member = value.valueAtIndex(unsigned(i))) members.append(*member);
    return members;
}

// The test works by exclusion: whatever is neither number nor string passes, even when isList()
// would deny it. RandomElement and RandomElements rule out 0 before they ask.
bool isListable(const OSLValue& value) { return !value.isNumber() && !value.isString(); }

// The article is chosen from the first character of the text alone. A 0 is logged and answered
// with 0 before the type check, so it never reaches the assertion; a family passes that check as
// well as a string.
void AnForString(OSL& osl, ScriptCall& call)
{
    const OSLValue& x = call.argument(0);
    if (x.isZero()) {
        Log::error(QStringLiteral("AnForString(0)"));
        osl.returnInteger(0);
        return;
    }
    VH_ASSERT(x.isString() || x.isFamily(), QStringLiteral("AnForString requires string, not %1").arg(x.description()));
    const QString text = x.stringValue();
    // An empty text takes "a".
    const bool vowel = !text.isEmpty() && QStringLiteral("AEIOU").contains(text.at(0));
    osl.value().assignString(vowel ? QStringLiteral("an") : QStringLiteral("a"));
}

void CapitalizeString(OSL& osl, ScriptCall& call)
{
    const OSLValue& x = call.argument(0);
    if (x.isZero()) {
        Log::error(QStringLiteral("CapitalizeString(0)"));
        osl.returnInteger(0);
        return;
    }
    osl.value().assignString(stringWithSentenceCapitalization(x.stringValue()));
}

// The whole mood text is lowered, not just its first letter.
void MoodDescription(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    osl.value().assignString(playerClan().moodText().toLower());
}

// A value that already is a deity goes back unchanged, and any number but 0 is turned into one.
// The deity test comes first, so that such a value is never judged by the number tests below it.
void Deity(OSL& osl, ScriptCall& call)
{
    const OSLValue& x = call.argument(0);
    if (x.isDeity()) {
        osl.value().assignValue(x);
        return;
    }
    // No deity has the number 0, and a text or a clan names none: the scene is told 0.
    if (x.isZero() || !x.isNumber()) {
        Log::error(QStringLiteral("Deity: %1 not valid").arg(x.description()));
        osl.returnInteger(0);
        return;
    }
    osl.value().assignValue(OSLValue::valueWithDeity(x.integerValue()));
}

void RandomMyth(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    const MythInfo& myth = game().chapter().randomMythWorthLearning();
    // A spiritquest's record may have no name; the value still needs a text.
    osl.value().assignValue(OSLValue::valueWithMyth(myth.key, myth.name.isNull() ? QStringLiteral("") : myth.name));
}

// One of the spirit's magic records drawn at random; a spirit without any, or a record without
// an explanation, gives an empty text.
void SpiritExplanation(OSL& osl, ScriptCall& call)
{
    const QList<QVariantMap> magic = game().magicForSpirit(call.stringArgument(0));
    QString explanation;
    // A record without this key gives an invalid QVariant, whose toString() is empty, so it ends
    // up in the same branch below as a spirit with no records.
    if (!magic.isEmpty()) explanation = randomElement(magic).value(QStringLiteral("explanation")).toString();
    // The empty case has to be settled first, because the else branch reads and writes the first
    // character. In chapter 2 a text such as "Brings rain" becomes "brings rain"; other chapters
    // keep the capital.
    if (explanation.isEmpty()) explanation = QStringLiteral("");  // empty, never null
    else if (game().chapterCode() == 2) explanation[0] = explanation.at(0).toLower();
    osl.value().assignString(explanation);
}

// The callers use the returned pointer without a check of their own, so the assertion here is what
// stands between them and a missing nursery. The same holds for outsiderNursery.
Nursery* playerNursery()
{
    Nursery* nursery = game().nurseryForClan(playerClan());
    VH_ASSERT(nursery != nullptr, QStringLiteral("the player clan has no nursery"));
    return nursery;
}

Nursery* outsiderNursery()
{
    Nursery* nursery = game().nurseryForOutsider();
    VH_ASSERT(nursery != nullptr, QStringLiteral("the game has no nursery for outsiders"));
    return nursery;
}

// One body serves all the name built-ins. The nursery, the sex and the ForGood flag are template
// arguments, so each combination becomes a plain function with the signature the registry takes.
template <Nursery* (*Source)(), bool Female, bool ForGood>
void dealName(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    Nursery* nursery = Source();
    osl.value().assignString(Female ? nursery->randomFemaleNameLocked(ForGood) : nursery->randomMaleNameLocked(ForGood));
}

// Works on the player clan's nursery only, and leaves the register as it was. A 0 is logged and
// ignored.
void LockName(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const OSLValue& name = call.argument(0);
    if (name.isZero()) {
        Log::message(QStringLiteral("LockName(0)"));
        return;
    }
    playerNursery()->lockName(name.stringValue(), kSceneNameLockTurns);
}

void UnlockName(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const OSLValue& name = call.argument(0);
    if (name.isZero()) {
        Log::message(QStringLiteral("UnlockName(0)"));
        return;
    }
    playerNursery()->unlockName(name.stringValue());
}

// The list is the first argument and the value sought the second. A sought 0 answers false without
// a look at the list.
void Contains(OSL& osl, ScriptCall& call)
{
    const OSLValue& x = call.argument(1);
    osl.returnBoolean(!x.isZero() && call.argument(0).containsValue(x));
}

void Intersection(OSL& osl, ScriptCall& call)
{
    const OSLValue& b = call.argument(1);
    // The result starts as the number 0 and grows as members are added, so two lists with nothing
    // in common answer 0. Matches are added in the order of the first list.
    OSLValue result;
    result.assignInteger(0);
    for (const OSLValue& member : membersOf(call.argument(0)))
        if (b.containsValue(member)) result.addValue(member);
    osl.value().assignValue(result);
}

// Both counts must be above 0, whatever the delta. With a delta of 2, counts of 3 and 5 answer
// true, 3 and 6 false, and 0 and 1 false as well.
void CountsWithin(OSL& osl, ScriptCall& call)
{
    VH_ASSERT(call.argument(2).isNumber(), QStringLiteral("CountsWithin delta not a number"));
    const int a = call.argument(0).count();
    const int b = call.argument(1).count();
    osl.returnBoolean(a > 0 && b > 0 && std::abs(a - b) <= call.integerArgument(2));
}

// Both 0 and a value that cannot be listed answer 0; they differ in that the first is logged as a
// message and the second as an error.
void RandomElement(OSL& osl, ScriptCall& call)
{
    const OSLValue& x = call.argument(0);
    if (x.isZero()) {
        Log::message(QStringLiteral("RandomElement(0)"));
        osl.returnInteger(0);
    } else if (!isListable(x)) {
        Log::error(QStringLiteral("RandomElement of non-listable"));
        osl.returnInteger(0);
    } else {
        osl.value().assignValue(x.randomElement());
    }
}

void RandomElements(OSL& osl, ScriptCall& call)
{
    const OSLValue& x = call.argument(0);
    const int n = call.integerArgument(1);
    if (x.isZero()) {
        Log::message(QStringLiteral("RandomElements(0)"));
        osl.returnInteger(0);
        return;
    }
    if (!isListable(x)) {
        Log::error(QStringLiteral("RandomElements of non-listable"));
        osl.returnInteger(0);
        return;
    }
    // Asking for as many members as there are, or more, returns the value itself: nothing is drawn
    // and the order is kept.
    if (n >= x.count()) {
        osl.value().assignValue(x);
        return;
    }
    QList<OSLValue> rest = membersOf(x);
    OSLValue result;
    result.assignInteger(0);
    // takeAt removes each drawn member from the rest, so no position is drawn twice. The roll
    // counts from 1, so 1 is taken off to get an index. An n of 0 or below skips the loop and
    // answers 0.
    for (int i = 0; i < n && !rest.isEmpty(); ++i) result.addValue(rest.takeAt(Dice::rollSides(int(rest.size())) - 1));
    osl.value().assignValue(result);
}

void RandomStringNot(OSL& osl, ScriptCall& call)
{
    QStringList items = namesOf(call.argument(0));
    const OSLValue& left = call.argument(1);
    // Every copy of the string is removed, not just the first. A second argument that is no
    // string, such as 0, leaves all the names in the draw.
    if (left.isString()) items.removeAll(left.stringValue());
    osl.value().assignString(randomElement(items));
}

// The named variables, each with its value.
QList<QPair<QString, OSLValue>> namedVariables(const OSLValue& names)
{
    QList<QPair<QString, OSLValue>> variables;
    for (const QString& name : namesOf(names)) variables.append({name, *Game::variable(name)});
    return variables;
}

// Answers with the name of a matching variable, not its value; RandomValueNotEqualTo does the
// reverse and answers with the value.
void RandomVariableEqualTo(OSL& osl, ScriptCall& call)
{
    QStringList matching;
    for (const auto& [name, value] : namedVariables(call.argument(0)))
        if (value.isEqualToValue(call.argument(1))) matching.append(name);
    if (matching.isEmpty()) osl.returnInteger(0);
    else osl.value().assignString(randomElement(matching));
}

void RandomValueNotEqualTo(OSL& osl, ScriptCall& call)
{
    // Each name is kept beside its value because the name is needed for the log and the value for
    // the answer.
    QList<QPair<QString, OSLValue>> differing;
    for (const auto& variable : namedVariables(call.argument(0)))
        if (!variable.second.isEqualToValue(call.argument(1))) differing.append(variable);
    if (differing.isEmpty()) {
        osl.returnInteger(0);
        return;
    }
    const auto& picked = randomElement(differing);
    Log::message(QStringLiteral("RandomValueNotEqualTo picked %1").arg(picked.first));
    osl.value().assignValue(picked.second);
}

void VariablesLessThan(OSL& osl, ScriptCall& call)
{
    const OSLValue& names = call.argument(0);
    const OSLValue& bound = call.argument(1);
    VH_ASSERT(names.isString(), QStringLiteral("VariablesLessThan list %1 not string").arg(names.description()));
    VH_ASSERT(bound.isNumber(), QStringLiteral("VariablesLessThan value %1 not number").arg(bound.description()));
    // The comparison is strict: variables of 3, 5 and 5 with a bound of 5 answer 1.
    int below = 0;
    for (const auto& [name, value] : namedVariables(names)) {
        VH_ASSERT(value.isNumber(), QStringLiteral("VariablesLessThan variable %1 %2 not number").arg(name, value.description()));
        if (value.integerValue() < bound.integerValue()) ++below;
    }
    osl.returnInteger(below);
}

// A value of exactly 8 does not count: 9, 8, 10 and 3 answer 2.
void HighValueCount(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    int high = 0;
    for (const char* name : kValueNames) high += valueOf(name) > 8 ? 1 : 0;
    osl.returnInteger(high);
}

// True takes at least two values below the maximum: 10, 10, 9 and 4 answer true, while 10, 10, 10
// and 4 answer false.
void ValuesNotMaxed(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    int notMaxed = 0;
    for (const char* name : kValueNames) notMaxed += valueOf(name) < kValueMaximum ? 1 : 0;
    osl.returnBoolean(notMaxed >= 2);
}

// The four names in random order, so that ties go to a random one of them.
QList<const char*> shuffledValueNames()
{
    // The names are copied into a list of their own, since shuffle reorders in place and
    // kValueNames is constant.
    QList<const char*> names(std::begin(kValueNames), std::end(kValueNames));
    shuffle(names);
    return names;
}

// A null name means that no value qualified, and the scene is told 0 instead of a text.
void answerName(OSL& osl, const char* name)
{
    if (name) osl.value().assignString(QLatin1String(name));
    else osl.returnInteger(0);
}

void LowestPositiveValue(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    const char* lowest = nullptr;
    // Starting at the maximum with a strict comparison passes over values of 10, so four values of
    // 10 answer 0. With 10, 4, 7 and 4, whichever 4 comes first in the shuffled order wins,
    // because the second is not below it.
    int bound = kValueMaximum;
    for (const char* name : shuffledValueNames())
        if (valueOf(name) < bound) {
            bound = valueOf(name);
            lowest = name;
        }
    answerName(osl, lowest);
}

void TopValue(OSL& osl, ScriptCall& call)
{
    const int threshold = call.integerArgument(0);
    const char* top = nullptr;
    // A value must exceed both the threshold and the best so far. With 5, 8, 8 and 2, a threshold
    // of 5 gives one of the two 8s and a threshold of 8 gives 0. Starting at -1 lets a value of 0
    // win under a negative threshold.
    int bound = -1;
    for (const char* name : shuffledValueNames())
        if (valueOf(name) > threshold && valueOf(name) > bound) {
            bound = valueOf(name);
            top = name;
        }
    answerName(osl, top);
}

}  // namespace

void registerTextAndLists(ScriptFunctionRegistry& registry)
{
    registry.add(QStringLiteral("function_AnForString:"), &AnForString);
    registry.add(QStringLiteral("function_CapitalizeString:"), &CapitalizeString);
    registry.add(QStringLiteral("function_MoodDescription"), &MoodDescription);
    registry.add(QStringLiteral("function_Deity:"), &Deity);
    registry.add(QStringLiteral("function_RandomMyth"), &RandomMyth);
    registry.add(QStringLiteral("function_SpiritExplanation:"), &SpiritExplanation);
    // The two flags are Female and ForGood, in that order. The Lock variants differ from the plain
    // ones only in ForGood, and both outsider entries pass false for it.
    registry.add(QStringLiteral("function_FemaleName"), &dealName<&playerNursery, true, false>);
    registry.add(QStringLiteral("function_MaleName"), &dealName<&playerNursery, false, false>);
    registry.add(QStringLiteral("function_FemaleNameLock"), &dealName<&playerNursery, true, true>);
    registry.add(QStringLiteral("function_MaleNameLock"), &dealName<&playerNursery, false, true>);
    registry.add(QStringLiteral("function_OutsiderFemaleName"), &dealName<&outsiderNursery, true, false>);
    registry.add(QStringLiteral("function_OutsiderMaleName"), &dealName<&outsiderNursery, false, false>);
    registry.add(QStringLiteral("function_LockName:"), &LockName);
    registry.add(QStringLiteral("function_UnlockName:"), &UnlockName);
    registry.add(QStringLiteral("function_Contains:arg2:"), &Contains);
    registry.add(QStringLiteral("function_Intersection:arg2:"), &Intersection);
    // The function reads three arguments although its name carries a single colon, so the arity is
    // given outright here.
    registry.add(QStringLiteral("function_CountsWithin:"), &CountsWithin, ScriptArity{3, 3});
    registry.add(QStringLiteral("function_RandomElement:"), &RandomElement);
    registry.add(QStringLiteral("function_RandomElements:arg2:"), &RandomElements);
    registry.add(QStringLiteral("function_RandomStringNot:arg2:"), &RandomStringNot);
    registry.add(QStringLiteral("function_RandomVariableEqualTo:arg2:"), &RandomVariableEqualTo);
    registry.add(QStringLiteral("function_RandomValueNotEqualTo:arg2:"), &RandomValueNotEqualTo);
    registry.add(QStringLiteral("function_VariablesLessThan:arg2:"), &VariablesLessThan);
    registry.add(QStringLiteral("function_HighValueCount"), &HighValueCount);
    registry.add(QStringLiteral("function_ValuesNotMaxed"), &ValuesNotMaxed);
    registry.add(QStringLiteral("function_LowestPositiveValue"), &LowestPositiveValue);
    registry.add(QStringLiteral("function_TopValue:"), &TopValue);
}

}  // namespace OSLFunctions
