// Scene presentation, watch, test and venture built-ins: messages to the scene screen that do not
// stop the scene (changes shown, small portraits, a response disabled), tutorial notes, whether the
// scene runs inside a battle, who takes a test, watched variables, the chapter's hook, and the
// player clan's ventures.
#include "builtins/OSLFunctions.h"

#include "game/Game.h"
#include "game/Venture.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "script/Script.h"
#include "script/ScriptTypes.h"
#include "script/TutorialNotes.h"
#include "utilities/Log.h"

namespace OSLFunctions {
namespace {

// The one venture that VentureCondition asks about.
const QString kCropRotation = QStringLiteral("venture_CropRotation");

// --- Messages to the scene screen ---------------------------------------------------------------

void tellScreen(OSL& osl, int message)
{
    // osl.script() can be null, and the message is then dropped without a log entry. Built-ins
    // that go through here need no check of their own.
    if (RunningScene* running = osl.script()) running->sendToCurrentScene(message);
}

void ResetDeltas(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    tellScreen(osl, kResetDeltas);
}

void ShowDeltas(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    tellScreen(osl, kShowDeltas);
}

// Puts the given persons into the scene's list and then tells the screen to draw them. A zero
// argument is accepted and changes nothing, so a script may pass a person variable that holds no
// one.
void ShowSmallFaces(OSL& osl, ScriptCall& call)
{
    const OSLValue& persons = call.argument(0);
    if (persons.isZero()) return;
    VH_ASSERT(persons.baseType() == OSLValue::kPerson, QStringLiteral("ShowSmallFaces not person"));
    if (Script* s = scene(osl)) {
        // The message carries just a code, so the persons travel in the scene's list. The list
        // must be filled before the message goes out.
        s->setList(persons);
        s->sendToCurrentScene(kShowSmallFaces);
    }
}

void DisableResponse(OSL& osl, ScriptCall& call)
{
    // The response number from the script is passed on unchanged as the second value of the
    // message; no range is checked here.
    if (Script* s = scene(osl)) s->sendToCurrentScene(kDisableResponse, call.integerArgument(0));
}

void IsNested(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    // The flag belongs to Script as a whole and not to one scene. The battle requests among the
    // prompts raise it just before they send their message.
    osl.returnBoolean(Script::nestedUI());
}

void ShowTutorial(OSL& osl, ScriptCall& call)
{
    // The note goes on the side away from the scene's text (text on the left: 1).
    const RunningScene* running = osl.script();
    // Position 1 gives side 3. Any other position gives side 1, and so does a call with no running
    // scene.
    const int side = running && running->position() == 1 ? 3 : 1;
    TutorialNotes::show(call.stringArgument(0), side);
}

// --- Tests and watched variables ----------------------------------------------------------------

void DetermineTestee(OSL& osl, ScriptCall& call)
{
    // Leaves the person in the register and in "testee".
    osl.determineTesteeForSkill(call.integerArgument(0));
}

// Adds a variable to the watch list once, under its lower-case name. StopWatching lowers the name
// in the same way, so scripts may spell it with different capitals in the two calls.
void StartWatching(OSL& osl, ScriptCall& call)
{
    const OSLValue& name = call.argument(0);
    VH_ASSERT(name.isString(), QStringLiteral("StartWatching of non-string"));
    const QString lower = name.string().toLower();
    QStringList watched = osl.watchVariables();
    // A name already on the list ends the call here, so a repeated StartWatching adds no duplicate
    // and does not log the missing script a second time.
    if (watched.contains(lower)) return;
    watched.append(lower);
    osl.setWatchVariables(watched);
    Game& g = game();
    // Either script is enough. For StartWatching("Food") the names tried are
    // fragment_foodDidChange and fragment_foodWillChange. When both are absent the error is
    // logged, but the variable stays on the watch list.
    if (!g.scriptExists(QStringLiteral("fragment_%1DidChange").arg(lower))
        && !g.scriptExists(QStringLiteral("fragment_%1WillChange").arg(lower)))
        Log::error(QStringLiteral("StartWatching(%1) with no change script").arg(name.string()));
}

void StopWatching(OSL& osl, ScriptCall& call)
{
    const OSLValue& name = call.argument(0);
    VH_ASSERT(name.isString(), QStringLiteral("StopWatching of non-string"));
    QStringList watched = osl.watchVariables();
    // The local list is written back only if something was removed, so stopping a variable that
    // was not watched has no effect.
    if (watched.removeAll(name.string().toLower()) > 0) osl.setWatchVariables(watched);
}

void GameFunction(OSL& osl, ScriptCall& call)
{
    const QString answer = game().gameFunction(call.integerArgument(0));
    // Null and empty differ here: a null answer leaves the register as it was, while an empty
    // string that is not null still becomes the value of the call.
    if (!answer.isNull()) osl.value() = OSLValue::valueWithString(answer);
}

// --- Ventures -----------------------------------------------------------------------------------

std::shared_ptr<const Venture> ventureNamed(const ScriptCall& call, int index, const char* fault)
{
    std::shared_ptr<const Venture> venture = Venture::ventureWithID(call.stringArgument(index));
    // The callers use the result without a null test of their own, so an unknown ID has to be
    // caught here. The fault text names the built-in that was called.
    VH_ASSERT(venture != nullptr, QString::fromUtf8(fault));
    return venture;
}

void EnableVenture(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    playerClan().enableVenture(ventureNamed(call, 0, "EnableVenture invalid ID")->ventureID());
}

void DisableVenture(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    playerClan().disableVenture(ventureNamed(call, 0, "DisableVenture invalid venture ID")->ventureID());
}

void StartVenture(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    std::shared_ptr<const Venture> venture = ventureNamed(call, 0, "StartVenture invalid venture");
    const Person* leader = personOf(call.argument(1));
    // The leader is dereferenced for the index on the next line, so an argument that yields no
    // person must stop here.
    VH_ASSERT(leader != nullptr, QStringLiteral("valid venture leader"));
    playerClan().startVenture(venture, leader->index(), false);
}

void VentureInEffect(OSL& osl, ScriptCall& call)
{
    const std::shared_ptr<const Venture> venture = ventureNamed(call, 0, "VentureInEffect invalid ID");
    osl.returnBoolean(playerClan().ventureIsInEffect(venture->ventureID()));
}

// The registered name takes an argument, but it is not read: the answer depends on kCropRotation
// alone. VentureInEffect is the form that asks about a venture named by the script.
void VentureCondition(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    osl.returnBoolean(playerClan().ventureIsInEffect(kCropRotation));
}

}  // namespace

// The registered name shows the form of the call: no colon for a call without arguments, one colon
// for a single argument, and a further "arg2:" for a second one. A built-in that gains or loses an
// argument needs its name changed here too.
void registerPresentation(ScriptFunctionRegistry& registry)
{
    registry.add(QStringLiteral("function_ResetDeltas"), &ResetDeltas);
    registry.add(QStringLiteral("function_ShowDeltas"), &ShowDeltas);
    registry.add(QStringLiteral("function_ShowSmallFaces:"), &ShowSmallFaces);
    registry.add(QStringLiteral("function_DisableResponse:"), &DisableResponse);
    registry.add(QStringLiteral("function_IsNested"), &IsNested);
    registry.add(QStringLiteral("function_ShowTutorial:"), &ShowTutorial);
    registry.add(QStringLiteral("function_DetermineTestee:"), &DetermineTestee);
    registry.add(QStringLiteral("function_StartWatching:"), &StartWatching);
    registry.add(QStringLiteral("function_StopWatching:"), &StopWatching);
    registry.add(QStringLiteral("function_GameFunction:"), &GameFunction);
    registry.add(QStringLiteral("function_EnableVenture:"), &EnableVenture);
    registry.add(QStringLiteral("function_DisableVenture:"), &DisableVenture);
    registry.add(QStringLiteral("function_StartVenture:arg2:"), &StartVenture);
    registry.add(QStringLiteral("function_VentureInEffect:"), &VentureInEffect);
    registry.add(QStringLiteral("function_VentureCondition:"), &VentureCondition);
}

}  // namespace OSLFunctions
