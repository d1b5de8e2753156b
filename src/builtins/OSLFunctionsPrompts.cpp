// The prompts: built-ins that stop the scene to let the player choose a clan, several clans, a
// deity, a spirit, a leader, a treasure, an amount or a yes or no, and the battle requests. Each
// writes its question into the running scene (caption, candidates, bounds, kind of choice),
// suspends the scene after the call and tells the scene screen; the answer the player gives
// becomes the value of the call when the scene resumes (Script::setChoiceValue and siblings).
#include "builtins/OSLFunctions.h"

#include "game/Game.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "script/Script.h"
#include "script/ScriptTypes.h"
#include "utilities/Log.h"

#include <algorithm>

namespace OSLFunctions {
namespace {

// Variables the prompts read and consume.
const QString kMaxWealth = QStringLiteral("maxWealth");
const QString kChooseWealthMax = QStringLiteral("chooseWealthMax");
const QString kMinimumWealth = QStringLiteral("minimumWealth");
const QString kChooseHorsesMax = QStringLiteral("chooseHorsesMax");
const QString kAllowZeroWarriors = QStringLiteral("allowZeroWarriors");
const QString kChooseAll = QStringLiteral("chooseAll");

// The most a clan may give of its wealth in one choice.
int wealthCap()
{
    const int max = Game::integerVariable(kMaxWealth);
    return max != 0 ? max : Game::integerVariable(kChooseWealthMax);
}

// A raised minimum ("minimumWealth" of 2 or more) counts for one prompt only.
int oneShotMinimum()
{
    const int minimum = Game::integerVariable(kMinimumWealth);
    if (minimum < 2) return 1;
    Game::setVariableToInteger(kMinimumWealth, 0);
    return minimum;
}

// Zero warriors may be chosen once after a scene allowed it.
int oneShotZeroMinimum()
{
    if (!Game::booleanVariable(kAllowZeroWarriors)) return 2;
    Game::setVariableToInteger(kAllowZeroWarriors, 0);
    return 0;
}

QString captionOf(const ScriptCall& call) { return call.count() > 0 ? call.stringArgument(0) : QString(); }

void setCaption(OSL& osl, const QString& caption)
{
    if (Script* s = scene(osl)) s->setCaption(caption);
}

// A prompt called with an argument form it does not take: the scene goes on with 0.
bool refuseForm(OSL& osl, const ScriptCall& call, int arguments)
{
    if (call.count() == arguments) return false;
    Log::error(QStringLiteral("%1 needs %2 arguments, not %3, in %4")
                   .arg(call.name)
                   .arg(arguments)
                   .arg(call.count())
                   .arg(osl.sceneName()));
    osl.value().erase();
    return true;
}

// Whether the answer of a kind is the count chosen itself (rather than the amounts the controls
// write into "chosenGoods", "chosenHerds" ...).
bool answersTheCount(int kind)
{
    return kind == kChooseHerds || kind == kChooseGoods || kind == kChooseHorses || kind == kChooseNumber
        || kind == kChooseWarriors;
}

// An amount between the bounds. When the upper bound lies below the lower one (goods asked of a
// clan that has none) there is no choice to offer: the scene goes on at once with the largest
// amount there is, or 0 where the answer would be amounts handed over.
void askAmount(OSL& osl, const ScriptCall& call, int kind, int minimum, int maximum)
{
    const QString caption = captionOf(call);
    if (maximum < minimum) {
        const int answer = answersTheCount(kind) ? std::max(maximum, 0) : 0;
        Log::message(QStringLiteral("%1 \"%2\": nothing to choose between %3 and %4, answering %5")
                         .arg(call.name, caption)
                         .arg(minimum)
                         .arg(maximum)
                         .arg(answer));
        if (kind == kChooseWarriors) {
            Game::setVariableToInteger(QStringLiteral("chosenElite"), answer);
            Game::setVariableToInteger(QStringLiteral("chosenRegular"), 0);
        }
        osl.returnInteger(answer);
        return;
    }
    if (Script* s = scene(osl)) {
        s->setCaption(caption);
        s->setMin(minimum, maximum);
    }
    osl.choose(call.resumePosition, kind);
}

// --- Choices of objects -------------------------------------------------------------------------

void ChooseClan(OSL& osl, ScriptCall& call)
{
    if (refuseForm(osl, call, 2)) return;
    if (Script* s = scene(osl)) {
        s->setCaption(call.stringArgument(0));
        s->setList(call.argument(1));
        s->setMin(1, 1);
    }
    osl.choose(call.resumePosition, kChooseClan);
}

void ChooseClans(OSL& osl, ScriptCall& call)
{
    if (Script* s = scene(osl)) {
        s->setCaption(call.stringArgument(0));
        s->setList(call.argument(1));
        s->setMin(call.integerArgument(2), call.integerArgument(3));
    }
    osl.choose(call.resumePosition, kChooseClans);
}

void ChooseDeity(OSL& osl, ScriptCall& call)
{
    if (refuseForm(osl, call, 2)) return;
    const int type = call.integerArgument(1);
    int kind = kChooseDeity;
    switch (type) {
    case 1: kind = kChooseDeity; break;
    case 2: kind = kChooseDeityIncludingChaos; break;
    case 6: kind = kChooseDeityList; break;
    default: Log::error(QStringLiteral("unknown ChooseDeity type %1").arg(type)); break;
    }
    setCaption(osl, call.stringArgument(0));
    osl.choose(call.resumePosition, kind);
}

void ChooseSpirit(OSL& osl, ScriptCall& call)
{
    if (refuseForm(osl, call, 2)) return;
    if (Script* s = scene(osl)) {
        s->setCaption(call.stringArgument(0));
        s->setClanArgument(call.argument(1));
        s->setMin(1, 1);
    }
    osl.choose(call.resumePosition, kChooseSpirit);
}

void ChooseTreasure(OSL& osl, ScriptCall& call)
{
    if (refuseForm(osl, call, 2)) return;
    if (Script* s = scene(osl)) {
        s->setCaption(call.stringArgument(0));
        s->setList(call.argument(1));
        s->setMin(1, 1);
    }
    osl.choose(call.resumePosition, kChooseTreasure);
}

void ChooseLeader(OSL& osl, ScriptCall& call)
{
    const int skill = call.integerArgument(2);
    VH_ASSERT(skill >= 1 && skill <= 7, QStringLiteral("chooseLeader: skill: %1 not filterable").arg(skill));
    // Text the scene has produced so far is shown first; the statement runs again afterwards.
    if (osl.checkForPendingTextFromPos(call.resumePosition)) return;
    Script* s = scene(osl);
    if (s) s->setCaption(call.stringArgument(0));
    OSLValue people = call.argument(1);
    if (game().chapterCode() == 2) {
        const bool everyone = Game::booleanVariable(kChooseAll);
        OSLValue kept;
        for (KeyValueCoding* entry : people.playerClanPersonArray()) {
            auto* person = static_cast<Person*>(entry);
            if (everyone || person->isAvailable())
                kept.addPerson(person, person->index());
            else if (person->name() != QLatin1String("Faskelion"))
                Log::message(QStringLiteral("ChooseLeader excluding %1").arg(person->name()));
        }
        people = kept;
        Game::setVariableToInteger(kChooseAll, 0);
    }
    if (s) {
        s->setList(people);
        s->setWhatSkill(skill);
    }
    osl.choose(call.resumePosition, kChooseLeader);
}

void ChooseYesNo(OSL& osl, ScriptCall& call)
{
    if (Script* s = scene(osl)) {
        s->setCaption(captionOf(call));
        s->removeAllResponses();
    }
    osl.choose(call.resumePosition, kChooseYesNo);
}

void ChooseTributeFrom(OSL& osl, ScriptCall& call)
{
    VH_ASSERT(call.count() == 3, QStringLiteral("ChooseTributeFrom with the wrong number of arguments"));
    VH_ASSERT(clanOf(call.argument(1)) != nullptr, QStringLiteral("ChooseTributeFrom needs clan"));
    VH_ASSERT(call.argument(2).isNumber(), QStringLiteral("ChooseTributeFrom needs frequency"));
    if (Script* s = scene(osl)) {
        s->setCaption(call.stringArgument(0));
        s->setClanArgument(call.argument(1));
        s->setNumericArgument(call.integerArgument(2));
        s->setMin(1, 100);
    }
    osl.choose(call.resumePosition, kChooseTribute);
}

// --- Amounts ------------------------------------------------------------------------------------

void ChooseHerds(OSL& osl, ScriptCall& call)
{
    const int minimum = oneShotMinimum();
    const int herds = playerClan().herds();
    const int offered = herds < 100 ? herds : herds / 5;
    askAmount(osl, call, kChooseHerds, minimum, std::min(wealthCap(), offered));
}

void ChooseGoods(OSL& osl, ScriptCall& call)
{
    askAmount(osl, call, kChooseGoods, 1, std::min(wealthCap(), playerClan().goods()));
}

void ChooseSacrifice(OSL& osl, ScriptCall& call)
{
    askAmount(osl, call, kChooseSacrifice, oneShotMinimum(), 150);
}

void ChooseHorses(OSL& osl, ScriptCall& call)
{
    const int cap = Game::integerVariable(kChooseHorsesMax);
    askAmount(osl, call, kChooseHorses, 1, std::min(cap, playerClan().horses()));
}

void ChooseWealth(OSL& osl, ScriptCall& call) { askAmount(osl, call, kChooseWealth, oneShotMinimum(), 500); }

void ChooseWealthAndHorses(OSL& osl, ScriptCall& call) { askAmount(osl, call, kChooseWealthAndHorses, 1, 500); }

void ChooseNumber(OSL& osl, ScriptCall& call)
{
    askAmount(osl, call, kChooseNumber, call.integerArgument(1), call.integerArgument(2));
}

void ChooseElite(OSL& osl, ScriptCall& call) { askAmount(osl, call, kChooseWarriors, 1, playerClan().warriors()); }

void ChooseWarriors(OSL& osl, ScriptCall& call) { askAmount(osl, call, kChooseMilitary, 2, 500); }

void ChooseShortcall(OSL& osl, ScriptCall& call)
{
    askAmount(osl, call, kChooseShortcall, oneShotZeroMinimum(), 150);
}

void ChooseEscort(OSL& osl, ScriptCall& call) { askAmount(osl, call, kChooseEscort, oneShotZeroMinimum(), 150); }

// --- Battle requests ----------------------------------------------------------------------------

void requestBattle(OSL& osl, ScriptCall& call, int objective, int message)
{
    const OSLValue& opponent = call.argument(0);
    if (clanOf(opponent) == nullptr) {
        Log::error(QStringLiteral("%1 vs non-clan").arg(call.name));
        osl.value() = OSLValue();
        return;
    }
    Game::setVariableToValue(QStringLiteral("otherClan"), opponent);
    Game::setVariableToInteger(QStringLiteral("objective"), objective);
    Script::setNestedUI(true);
    if (RunningScene* s = osl.script()) s->sendResult(message);
    osl.setExplodePos(call.resumePosition);
}

void DoOffensiveBattle(OSL& osl, ScriptCall& call) { requestBattle(osl, call, 1, kDoOffensiveBattle); }
void DoHonorRaid(OSL& osl, ScriptCall& call) { requestBattle(osl, call, 8, kDoOffensiveHonorRaid); }
void DoHerdRaid(OSL& osl, ScriptCall& call) { requestBattle(osl, call, 1, kDoCattleRaid); }

}  // namespace

void registerPrompts(ScriptFunctionRegistry& registry)
{
    registry.add(QStringLiteral("chooseClan:pos:"), &ChooseClan);
    registry.add(QStringLiteral("chooseClans:list:min:max:pos:"), &ChooseClans);
    registry.add(QStringLiteral("chooseDeity:pos:"), &ChooseDeity);
    registry.add(QStringLiteral("chooseSpirit:pos:"), &ChooseSpirit);
    registry.add(QStringLiteral("chooseLeader:list:skill:pos:"), &ChooseLeader);
    registry.add(QStringLiteral("chooseTreasure:pos:"), &ChooseTreasure);
    registry.add(QStringLiteral("chooseHerds:pos:"), &ChooseHerds);
    registry.add(QStringLiteral("chooseGoods:pos:"), &ChooseGoods);
    registry.add(QStringLiteral("chooseSacrifice:pos:"), &ChooseSacrifice);
    registry.add(QStringLiteral("chooseHorses:pos:"), &ChooseHorses);
    registry.add(QStringLiteral("chooseWealth:pos:"), &ChooseWealth);
    registry.add(QStringLiteral("chooseWealthAndHorses:pos:"), &ChooseWealthAndHorses);
    registry.add(QStringLiteral("chooseNumber:min:max:pos:"), &ChooseNumber);
    registry.add(QStringLiteral("chooseElite:pos:"), &ChooseElite);
    registry.add(QStringLiteral("chooseWarriors:pos:"), &ChooseWarriors);
    registry.add(QStringLiteral("chooseYesNo:pos:"), &ChooseYesNo);
    registry.add(QStringLiteral("chooseTributeFrom:pos:"), &ChooseTributeFrom);
    registry.add(QStringLiteral("chooseShortcall:pos:"), &ChooseShortcall);
    registry.add(QStringLiteral("chooseEscort:pos:"), &ChooseEscort);
    registry.add(QStringLiteral("doOffensiveBattle:pos:"), &DoOffensiveBattle);
    registry.add(QStringLiteral("doHonorRaid:pos:"), &DoHonorRaid);
    registry.add(QStringLiteral("doHerdRaid:pos:"), &DoHerdRaid);
    // "DoDefensiveBattle" and "DoSpiritquest" reach the same form by their names, but no scene
    // may ask for them: they stay unregistered, so the call is logged and gives 0.
}

}  // namespace OSLFunctions
