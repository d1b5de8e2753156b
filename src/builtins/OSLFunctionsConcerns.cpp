// Built-ins that change what worries the player clan: concerns added, extended and cancelled,
// benefits granted for a while, rewards put aside for the council's next choice of a leader, the
// complaint about a missing chief put off, the recap lines of the year, and how heavy the clan's
// troubles are. Durations from scenes are in seasons.
#include "builtins/OSLPlayerClanFunctions.h"

#include "game/Concern.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "game/TreasureDefinition.h"
#include "game/TreasureTable.h"
#include "model/Person.h"
#include "platform/NotificationCenter.h"
#include "platform/RunningUnitTests.h"
#include "playerclan/PlayerClan.h"
#include "utilities/Log.h"

#include <algorithm>
#include <cmath>

namespace OSLFunctions {
namespace {

// The screen number that asks for every concern.
constexpr int kAllConcernFunctionScreens = 9999;
// The longest a concern may be extended by at once, in turns; more is a scene's slip.
constexpr int kLongestExtension = 999;

// What a banishing drives off: these concerns ...
constexpr int kBanishedConcerns[] = {
    concern_MoraleStress,        concern_HarmonyMagicStress,  concern_HealthMagicStress,
    concern_RitualMagicStress,   concern_Haunting,            concern_OffendedAncestors,
    concern_ExploringMagicStress, concern_DiplomacyMagicStress, concern_WarMagicStress,
    concern_CraftStress,         concern_CropStress,          concern_FieldsMagicStress,
    concern_PasturesMagicStress, concern_WildsMagicStress,    concern_CraftsMagicStress,
    concern_HerderStress,        concern_BlankMaps,  // the last: its banishing helps the explorers
};
// ... and these curses held as treasures.
constexpr int kBanishedTreasures[] = {1512, 1522, 1524, 1525, 1532, 1534, 1535, 1577};
// The value of "ashen" that a banishing clears.
constexpr int kAshenBanished = 21061;

// The food concerns that weigh on the clan, and the one that lightens them.
constexpr int kFoodConcerns[] = {concern_CropStress, concern_FoodStress, concern_ForagingStress, concern_HerdStress,
                                 concern_HuntingStress};

// Benefits whose explanation may start with a capital: they name their reason themselves.
constexpr int kBenefitsNamingTheirReason[] = {1536, 1538, 1539, 1540, 1541};
// The explanation of a benefit "just why" continues a sentence; only these names may open it.
const char* const kNamesOpeningAnExplanation[] = {"Chaos",  "Faskelion", "Quorvane", "Sorvan",   "First H",
                                                  "Hethra", "Draveth",   "Vek",      "Kulmaren", "Kasmar",
                                                  "Poskit", "Verissa",   "Imbrela"};
// A benefit's definition whose explanation continues "we have ... because ...".
constexpr int kJustWhyContinues = 2;

// Posts the notification by name through the default centre, so this code holds no reference to
// whoever listens. AddBenefit calls it once the benefit is with the clan.
void postDashboard() { NotificationCenter::defaultCenter().post(QStringLiteral("Vh:Dashboard")); }

// Turns a scene's length in seasons into turns through the script engine's delayFromSeasons. The
// function name passed in serves the assertion text alone, so that a failed check says which
// built-in was handed something other than a number.
int durationInTurns(OSL& osl, const OSLValue& seasons, const char* function)
{
    VH_ASSERT(seasons.isNumber(), QStringLiteral("%1 duration not a number").arg(QLatin1String(function)));
    return osl.delayFromSeasons(seasons);
}

// Arguments are the level, the concern, the length in seasons and the explanation, in that order.
// The concern is built complete, with its turns already converted, and then handed over to the
// clan, which owns it from there on.
void AddConcern(OSL& osl, ScriptCall& call)
{
    // Level comes before concern in the scene's call, while concernWithID takes the concern first;
    // keep the two integers apart when changing either line.
    const int level = call.integerArgument(0);
    const int concernID = call.integerArgument(1);
    const QString why = call.stringArgument(3);
    // The explanation may hold neither a closing parenthesis nor U+201D, the closing curly quote;
    // either one trips the assertion before a concern is built.
    VH_ASSERT(!why.contains(QLatin1Char(')')) && !why.contains(QChar(0x201D)), QStringLiteral("invalid description"));
    const int turns = durationInTurns(osl, call.argument(2), "AddConcern");
    ConcernPtr concern = Concern::concernWithID(concernID, why, level, turns, 0);
    // The description is copied now because the move below gives the concern away, and the log
    // line still needs the text afterwards.
    const QString description = concern->description();
    PlayerClan& clan = playerClan();
    clan.addConcern(std::move(concern));
    // The level is read back from the clan after the addition, so the log shows what the clan now
    // answers for this concern, not the level the scene passed in.
    Log::message(QStringLiteral("\nAddConcern of %1. Level now %2").arg(description).arg(clan.levelOfConcern(concernID)));
}

// The content checks of a benefit's explanation, made only under the test runner.
void checkBenefitExplanation(const Treasure& benefit, const QString& explanation)
{
    // Two separate rules follow: an explanation that continues a sentence must not open with a
    // capital unless a listed name opens it, and an empty explanation is allowed for quasi-special
    // definitions alone.
    const TreasureDefinition& definition = *benefit.definition();
    if (definition.justWhy() == kJustWhyContinues &&
        !std::count(std::begin(kBenefitsNamingTheirReason), std::end(kBenefitsNamingTheirReason), benefit.key())) {
        // The opening word is looked for after the first bar, or at the very start when there is
        // no bar: "x|Because" is judged as "Because" and fails, while "x|because" passes.
        const int bar = explanation.indexOf(QLatin1Char('|'));
        const QString text = bar < 0 ? explanation : explanation.mid(bar + 1);
        // The emptiness test must come first, since at(0) needs a character to read. Capitals here
        // are plain A to Z, so an accented capital does not count as one.
        const bool capital = !text.isEmpty() && text.at(0) >= QLatin1Char('A') && text.at(0) <= QLatin1Char('Z');
        bool named = false;
        for (const char* name : kNamesOpeningAnExplanation) named = named || text.startsWith(QLatin1String(name));
        // The bar before the name matters here: text already starts after the first bar, so this
        // last condition accepts a capitalized text that has a second bar followed by that name.
        VH_ASSERT(!capital || named || text.contains(QLatin1String("|Draveth")),
                  QStringLiteral("AddBenefit for kJustWhy has capitalized explanation “%1”").arg(text));
    }
    // An empty explanation gets past the capital check above, having no first letter, and is
    // caught here unless the definition's quasiSpecial() is other than 0.
    VH_ASSERT(!explanation.isEmpty() || definition.quasiSpecial() != 0,
              QStringLiteral("AddBenefit with no explanation “%1”").arg(explanation));
}

// Takes the benefit, its length in seasons and the explanation. Only a quasi-treasure will do. The
// function writes the turns and the text on the treasure object itself and then lets the clan gain
// it.
void AddBenefit(OSL& osl, ScriptCall& call)
{
    const TreasurePtr benefit = treasureOf(call.argument(0));
    VH_ASSERT(benefit != nullptr, QStringLiteral("AddBenefit no treasure"));
    VH_ASSERT(benefit->definition()->quasiTreasure(), QStringLiteral("AddBenefit %1 not quasi-treasure").arg(benefit->description()));
    const int turns = durationInTurns(osl, call.argument(1), "AddBenefit");
    VH_ASSERT(call.argument(2).isString(), QStringLiteral("AddBenefit explanation not a string"));
    const QString explanation = call.stringArgument(2);
    // The wording rules cost nothing in a normal game: they run when RunningUnitTests() says so,
    // after the benefit and its definition have been checked.
    if (RunningUnitTests()) checkBenefitExplanation(*benefit, explanation);
    // Turns and explanation are set before gainTreasure, so that the treasure is already complete
    // when the clan receives it.
    benefit->setTurnsRemaining(turns);
    benefit->setReward(explanation);
    playerClan().gainTreasure(benefit);
    // A definition whose screen is 0 belongs to no screen, and gaining it posts nothing.
    if (benefit->definition()->screen() != 0) postDashboard();
}

// The first argument is the person and the second the reward; the clan's method takes them the
// other way round. A person of 0 is an accepted call that does nothing but log, whereas any other
// value that is not a person trips the assertion.
void AddRewardForChoosing(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const OSLValue& who = call.argument(0);
    if (who.isZero()) {
        Log::message(QStringLiteral("AddRewardForChoosing(0)"));
        return;
    }
    Person* person = personOf(who);
    VH_ASSERT(person != nullptr, QStringLiteral("AddRewardForChoosing of non-person %1").arg(who.description()));
    playerClan().addRewardForChoosing(call.integerArgument(1), *person);
}

// Works both as a question and as an act. With 0 it only counts the concerns and curses a
// banishing would drive off; with any other number it drives them off as well. Two concerns and
// one curse give 3 either way.
void BanishConcerns(OSL& osl, ScriptCall& call)
{
    const bool banish = call.integerArgument(0) != 0;
    PlayerClan& clan = playerClan();
    int count = 0;
    bool mapsCleared = false;
    for (int concernID : kBanishedConcerns) {
        // Levels of 0 and below are passed over, so a concern counts only while it weighs on the
        // clan.
        if (clan.levelOfConcern(concernID) < 1) continue;
        ++count;
        if (!banish) continue;
        clan.cancelConcernLevel(concernID, 0);
        // Remembered here and rewarded after the loop, where the bonus for exploring goes up by
        // exactly one.
        if (concernID == concern_BlankMaps) mapsCleared = true;
    }
    if (mapsCleared)
        Game::setVariableToInteger(QStringLiteral("bonusAllExploringTests"),
                                   Game::integerVariable(QStringLiteral("bonusAllExploringTests")) + 1);
    // Curses are recognised by treasure key and add to the same count as the concerns; the
    // treasure itself is looked up in the table only when it is to be lost.
    for (int key : kBanishedTreasures) {
        if (!clan.hasTreasure(key)) continue;
        ++count;
        if (banish) clan.loseTreasure(game().treasureTable().treasureForKey(key));
    }
    // These variables are reset by any banishing, even one that found nothing to count. "ashen" is
    // cleared at that one value and keeps any other.
    if (banish) {
        Game::setVariableToInteger(QStringLiteral("tooManyGhosts"), 0);
        if (Game::integerVariable(QStringLiteral("ashen")) == kAshenBanished)
            Game::setVariableToInteger(QStringLiteral("ashen"), 0);
    }
    osl.returnInteger(count);
}

// Level first, concern second, as in AddConcern; the clan's method wants them reversed. The log
// names the concern by number and gives the level left after the cancelling.
void CancelConcern(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const int level = call.integerArgument(0);
    const int concernID = call.integerArgument(1);
    PlayerClan& clan = playerClan();
    clan.cancelConcernLevel(concernID, level);
    Log::message(QStringLiteral("\nCancelConcern of %1. Level now %2").arg(concernID).arg(clan.levelOfConcern(concernID)));
}

// Picks the concern by its number together with a text, the same pair of arguments that
// HaveGenericConcern takes.
void CancelGenericConcern(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    playerClan().cancelConcernName(call.integerArgument(0), call.stringArgument(1));
}

// A conflict's length in turns, worked out from whole seasons (a half season is one turn). A
// negative length is a scene's slip: it counts as none.
int conflictTurns(const OSLValue& seasons)
{
    // The half season must be caught while the value is still a double, because the integer read
    // below cannot hold it. The small tolerance spares an exact comparison of floating-point
    // numbers.
    if (std::fabs(seasons.doubleValue() - 0.5) < 0.001) return 1;
    int n = seasons.integerValue();
    if (n < 0) {
        Log::error(QStringLiteral("DistractingConflict(%1) lasts no time").arg(n));
        n = 0;
    }
    // Five seasons make 11 turns and each season left over makes 2. Seven seasons leave a rest of
    // 2, which gives 11 + 4 = 15 turns.
    const int rest = n % 5;
    const int turns = 11 * (n / 5) + 2 * rest;
    // Five seasons of 2 turns would be 10, so a year has one turn more. When the leftover seasons
    // reach turn 11 counted from the present one, that extra turn is added: seven seasons from
    // turn 8 reach 12 and give 16, but from turn 3 they reach 7 and stay at 15.
    return game().turnInYear() + 2 * rest >= 11 ? turns + 1 : turns;
}

// Takes the length, the explanation, the persons (or 0 for none) and a code. Unlike AddConcern it
// fixes the level at 1 and works out its turns with conflictTurns instead of delayFromSeasons.
void DistractingConflict(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    constexpr int kChiefInvolved = 5;
    const OSLValue& persons = call.argument(2);
    VH_ASSERT(persons.isZero() || persons.baseType() == OSLValue::kPerson,
              QStringLiteral("DistractingConflict arg must be person"));
    const int turns = conflictTurns(call.argument(0));
    // Only the code 5 puts 1 in the concern's last parameter; every other code gives the 0 that
    // AddConcern also passes.
    const int clanIndex = call.integerArgument(3) == kChiefInvolved ? 1 : 0;
    ConcernPtr concern = Concern::concernWithID(concern_DistractingConflict, call.stringArgument(1), 1, turns, clanIndex);
    const QList<int> involved = personIndices(persons);
    // value() with a default answers -1 for a person who is not there, so none, one or two persons
    // need no separate cases. A third person and beyond are ignored.
    concern->setPerson1(involved.value(0, -1));
    concern->setPerson2(involved.value(1, -1));
    playerClan().addConcern(std::move(concern));
}

// The limit is compared after the conversion, so it applies to turns and not to the seasons
// written in the scene.
void ExtendConcern(OSL& osl, ScriptCall& call)
{
    const int turns = durationInTurns(osl, call.argument(1), "ExtendConcern");
    VH_ASSERT(turns <= kLongestExtension, QStringLiteral("ExtendConcern duration probably invalid"));
    playerClan().extendConcern(call.integerArgument(0), turns);
}

// Both the number and the beginning of the last change's text must match. Several concerns may
// share a number, and the text is what tells them apart.
void HaveGenericConcern(OSL& osl, ScriptCall& call)
{
    const int concernID = call.integerArgument(0);
    const QString prefix = call.stringArgument(1);
    bool found = false;
    for (const ConcernPtr& concern : playerClan().concerns())
        found = found || (concern->concernID() == concernID && concern->lastChangeText().startsWith(prefix));
    osl.returnBoolean(found);
}

// Concern 0 is answered with level 0 and a log line, without asking the clan.
void LevelOfConcern(OSL& osl, ScriptCall& call)
{
    if (call.argument(0).isZero()) {
        Log::message(QStringLiteral("LevelOfConcern(0)"));
        osl.value() = OSLValue::valueWithInteger(0);
        return;
    }
    osl.returnInteger(playerClan().levelOfConcern(call.integerArgument(0)));
}

void LevelOfFoodConcerns(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    const PlayerClan& clan = playerClan();
    // The bounty is subtracted from the sum of the stresses. With a bounty of 2, a crop stress of
    // 1 and a hunting stress of 2 the answer is 1; with the bounty alone it is -2, so callers must
    // expect negative levels.
    int level = -clan.levelOfConcern(concern_FoodBounty);
    for (int concernID : kFoodConcerns) level += clan.levelOfConcern(concernID);
    osl.returnInteger(level);
}

// The second argument is in seasons and is converted to turns on the way to the clan.
void PreventComplaint(OSL& osl, ScriptCall& call)
{
    playerClan().preventComplaint(call.integerArgument(0), osl.delayFromSeasons(call.argument(1)));
}

// The scene gives the position first and the text second; appendToRecap takes the text first. The
// position must be a number, which is checked before it is read as an integer.
void RecapText(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const OSLValue& position = call.argument(0);
    VH_ASSERT(position.isNumber(), QStringLiteral("RecapText needs number, not %1").arg(position.description()));
    playerClan().appendToRecap(call.stringArgument(1), position.integerValue());
}

// Uses the same sum as the two magic questions below, but over every screen. The result is a plain
// number whose sign tells stress from bounty.
void Stresses(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    osl.value() = OSLValue::valueWithInteger(playerClan().totalStressPertainingTo(kAllConcernFunctionScreens));
}

// A negative total on the magic screen means that bounties outweigh stresses. At a total of
// exactly 0 both this and WeHaveMagicStress answer no.
void WeHaveMagicBounty(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    osl.returnBoolean(playerClan().totalStressPertainingTo(screen_Magic) < 0);
}

// The strict mirror of WeHaveMagicBounty: stress and bounty on the magic screen offset each other
// first, and only a positive remainder counts.
void WeHaveMagicStress(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    osl.returnBoolean(playerClan().totalStressPertainingTo(screen_Magic) > 0);
}

}  // namespace

// The functions above are local to this source, so being listed here is what makes them reachable.
// A name shows its arguments: no colon for none, one colon for one, "arg2:" for a second. The
// three that read more arguments carry a ScriptArity with their number, which must change along
// with the function.
void registerConcerns(ScriptFunctionRegistry& registry)
{
    registry.add(QStringLiteral("function_AddConcern:"), &AddConcern, ScriptArity{4, 4});
    registry.add(QStringLiteral("function_AddBenefit:"), &AddBenefit, ScriptArity{3, 3});
    registry.add(QStringLiteral("function_AddRewardForChoosing:arg2:"), &AddRewardForChoosing);
    registry.add(QStringLiteral("function_BanishConcerns:"), &BanishConcerns);
    registry.add(QStringLiteral("function_CancelConcern:arg2:"), &CancelConcern);
    registry.add(QStringLiteral("function_CancelGenericConcern:arg2:"), &CancelGenericConcern);
    registry.add(QStringLiteral("function_DistractingConflict:"), &DistractingConflict, ScriptArity{4, 4});
    registry.add(QStringLiteral("function_ExtendConcern:arg2:"), &ExtendConcern);
    registry.add(QStringLiteral("function_HaveGenericConcern:arg2:"), &HaveGenericConcern);
    registry.add(QStringLiteral("function_LevelOfConcern:"), &LevelOfConcern);
    registry.add(QStringLiteral("function_LevelOfFoodConcerns"), &LevelOfFoodConcerns);
    registry.add(QStringLiteral("function_PreventComplaint:arg2:"), &PreventComplaint);
    registry.add(QStringLiteral("function_RecapText:arg2:"), &RecapText);
    registry.add(QStringLiteral("function_Stresses"), &Stresses);
    registry.add(QStringLiteral("function_WeHaveMagicBounty"), &WeHaveMagicBounty);
    registry.add(QStringLiteral("function_WeHaveMagicStress"), &WeHaveMagicStress);
}

}  // namespace OSLFunctions
