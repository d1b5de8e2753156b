// Scene tag, queue and trigger built-ins: scenes tag and untag scenes, switch tags off and on,
// move queued scenes earlier, queue one scene chosen among several, cancel or look into queued
// scenes, queue or cancel raids on the player clan, and keep test bonuses attached to tags.
// Delays given by scenes are in seasons (OSL::delayFromSeasons); a negative number of turns marks
// an entry due at once, ahead of the others.
#include "builtins/OSLFunctions.h"

#include "game/Game.h"
#include "game/TreasureTable.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "script/QueueKinds.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "script/ScriptTypes.h"
#include "utilities/Log.h"

namespace OSLFunctions {
namespace {

// A bonus lasting this many turns or more never runs out.
constexpr int kLongestTimedBonus = 998;
// The treasure that shows a timed tag bonus on the clan's treasure list.
constexpr int kTagBonusTreasure = 1999;
// A queued scene due within this many turns counts as due this year.
constexpr int kWithinTheYear = 10;
// The queue delay of a scene that must be played as soon as the running one ends.
constexpr int kDueNext = -5;

// Traits the council conditions read.
constexpr int kTraitAmbitious = 51;
constexpr int kTraitReturner = 55;

// Checks the argument's type before reading it. The fault text names the built-in and the
// argument, so a failed assertion points to the script call at fault.
const QString& requireString(const ScriptCall& call, int index, const char* fault)
{
    VH_ASSERT(call.argument(index).isString(), QString::fromUtf8(fault));
    return call.argument(index).string();
}

// The queue holds scenes and raids waiting for their turn, while the catalogue below holds what is
// known of each scene, such as its type and tags. Changing a tag goes to the catalogue, moving or
// cancelling an entry to the queue.
SceneQueue& queue() { return game().queue(); }
ScriptManager& catalogue() { return game().scripts(); }

// --- Tags ---------------------------------------------------------------------------------------

void AccelerateTag(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const QString& tag = requireString(call, 0, "AccelerateTag tag not string");
    VH_ASSERT(call.argument(1).isNumber(), QStringLiteral("AccelerateTag years not number"));
    // The number goes to the queue as the script wrote it, without the conversion by
    // delayFromSeasons that BonusForTag and TriggerRaid apply to their delays.
    queue().accelerateScriptsWithTag(tag, call.integerArgument(1));
}

void AddSceneTag(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const QString& scene = requireString(call, 0, "AddSceneTag scene not string");
    const QString& tag = requireString(call, 1, "AddSceneTag tag not string");
    // The script names the scene first, but the catalogue takes the tag first. Both are strings,
    // so the compiler would not notice if they were swapped.
    catalogue().addTag(tag, scene);
}

void RemoveSceneTag(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const QString& scene = requireString(call, 0, "RemoveSceneTag scene not string");
    const QString& tag = requireString(call, 1, "RemoveSceneTag tag not string");
    catalogue().removeTag(tag, scene);
}

// Switches the tag as a whole, unlike RemoveSceneTag, which takes it from one named scene.
// EnableTag is the counterpart, and IsTagDisabled reads the state.
void DisableTag(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    catalogue().disableTag(call.stringArgument(0));
}

void EnableTag(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    catalogue().enableTag(call.stringArgument(0));
}

void IsTagDisabled(OSL& osl, ScriptCall& call) { osl.returnBoolean(catalogue().isTagDisabled(call.stringArgument(0))); }

void SceneHasTag(OSL& osl, ScriptCall& call)
{
    const QString& scene = requireString(call, 0, "SceneHasTag scene not string");
    const QString& tag = requireString(call, 1, "SceneHasTag tag not string");
    // Here the scene comes first, the reverse of the order that the catalogue's addTag and
    // removeTag expect.
    osl.returnBoolean(game().scriptHasTag(scene, tag));
}

// --- Tag bonuses --------------------------------------------------------------------------------

void BonusForTag(OSL& osl, ScriptCall& call)
{
    // The arguments are the bonus, the tag, the duration in seasons and an explanation, which may
    // be zero.
    const OSLValue& bonus = call.argument(0);
    const QString tag = call.stringArgument(1);
    if (bonus.isZero()) {
        Log::message(QStringLiteral("BonusForTag(0, %1, …) does nothing").arg(tag));
        return;
    }
    VH_ASSERT(call.argument(2).isNumber(), QStringLiteral("BonusForTag duration not a number"));
    // The modifier takes effect whatever follows: the duration only decides whether its removal is
    // queued, and the explanation only whether the player is shown a treasure for it.
    game().addModifier(bonus.integerValue(), tag);
    const int turns = osl.delayFromSeasons(call.argument(2));
    // A duration of 4 turns queues the removal, while 0 or 1200 turns queue none and the bonus
    // stays. The queued entry carries the tag as its value, which tells the removal code which
    // bonus is meant.
    if (turns != 0 && turns <= kLongestTimedBonus)
        queue().queueScript(QStringLiteral("code_RemoveTagBonus"), turns, -1, OSLValue::valueWithString(tag));
    const OSLValue& explanation = call.argument(3);
    // Without an explanation the bonus works unseen: no treasure is added to the clan's list.
    if (explanation.isZero()) return;
    VH_ASSERT(explanation.isString(), QStringLiteral("BonusForTag explanation not a string"));
    TreasurePtr shown = game().treasureTable().treasureForKey(kTagBonusTreasure);
    VH_ASSERT(shown != nullptr, QStringLiteral("BonusForTag: no treasure %1 to show the bonus").arg(kTagBonusTreasure));
    // Each explained bonus fetches the treasure by the same key, so the remaining turns and the
    // text are filled in for this bonus before the clan gains it.
    shown->setTurnsRemaining(turns);
    shown->setReward(explanation.string());
    playerClan().gainTreasure(shown);
}

void HaveBonusForTag(OSL& osl, ScriptCall& call)
{
    const QString tag = call.stringArgument(0);
    int bonus = game().modifierForTag(tag);
    // Treasures add to the modifier, and only the sum counts. A modifier of -2 with a treasure
    // worth 3 gives 1 and answers true; -3 with the same treasure gives 0 and answers false.
    for (const TreasurePtr& treasure : playerClan().combinedTreasures()) bonus += treasure->bonusForTags(tag);
    osl.returnBoolean(bonus > 0);
}

// --- The queue ----------------------------------------------------------------------------------

void PrioritizeScript(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const QString& scene = requireString(call, 0, "PrioritizeScript scene not string");
    VH_ASSERT(call.argument(1).isNumber(), QStringLiteral("PrioritizeScript when not number"));
    queue().reprioritizeScriptWithName(scene, call.integerArgument(1));
}

void SceneThisYear(OSL& osl, ScriptCall& call)
{
    const QString& scene = requireString(call, 0, "SceneThisYear scene not string");
    const QueueItemPtr earliest = queue().earliestOccurrenceOf(scene);
    // A scene that is not queued answers false. An entry with 10 turns left counts and one with 11
    // does not; negative turns, which mark an entry due at once, count as well.
    osl.returnBoolean(earliest && earliest->turnsLeft() <= kWithinTheYear);
}

void ThisScene(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    osl.value() = OSLValue::valueWithString(osl.sceneName());
}

void TimesUsed(OSL& osl, ScriptCall& call) { osl.returnInteger(game().timesUsed(call.stringArgument(0))); }

// Queues the scene picked among the names and answers its place among them (from 1).
void triggerPick(OSL& osl, ScriptCall& call, const QString& pick)
{
    const QStringList names = namesOf(call.argument(0));
    // An empty pick means that no name qualified. The register is erased, which keeps this case
    // apart from a real place, since places start at 1.
    if (pick.isEmpty()) {
        Log::error(QStringLiteral("%1(%2) finds no scene to trigger").arg(call.name, call.stringArgument(0)));
        osl.value().erase();
        return;
    }
    const int turns = osl.delayFromSeasons(call.argument(1));
    queue().queueScript(pick, turns);
    // With the names A, B and C and the pick B, indexOf gives 1 and the answer is 2. A name listed
    // twice answers with its first place.
    osl.returnInteger(int(names.indexOf(pick)) + 1);
    // A negative delay makes the pick due at once, so the running scene also gets the
    // kTriggerScript result. With a delay of 0 or more its result is left alone.
    if (turns < 0)
        if (RunningScene* running = osl.script()) running->setResult(kTriggerScript);
}

// Differs from TriggerLeastUsedScene only in how the game picks among the names; queueing and
// answer are shared through triggerPick.
void TriggerLeastRecentScene(OSL& osl, ScriptCall& call)
{
    triggerPick(osl, call, game().leastRecentScript(namesOf(call.argument(0))));
}

void TriggerLeastUsedScene(OSL& osl, ScriptCall& call)
{
    triggerPick(osl, call, game().leastUsedScript(namesOf(call.argument(0))));
}

void TriggerClanOf(OSL& osl, ScriptCall& call)
{
    const QueueItemPtr earliest = queue().earliestOccurrenceOf(call.stringArgument(0));
    // Only a positive number is looked up as a clan. A scene that is not queued, an entry with 0
    // or a negative number, and an index without a clan all end in an erased register.
    Clan* clan = earliest && earliest->clan() > 0 ? Clan::clanWithIndexIfAny(earliest->clan()) : nullptr;
    if (clan)
        osl.returnClan(clan);
    else
        osl.value().erase();
}

void TriggerValueOf(OSL& osl, ScriptCall& call)
{
    const QueueItemPtr earliest = queue().earliestOccurrenceOf(call.stringArgument(0));
    // The value of an entry is optional. An entry without one and a scene that is not queued look
    // the same to the script: both erase the register.
    if (earliest && earliest->value())
        osl.value() = OSLValue::valueWithValue(*earliest->value());
    else
        osl.value().erase();
}

void UntriggerSceneForClan(OSL& osl, ScriptCall& call)
{
    // Erasing first gives every early return below the same empty answer; true is set only after
    // the entry has left the queue.
    osl.value().erase();
    const QString scene = call.stringArgument(0);
    Clan* clan = clanOf(call.argument(1));
    const QueueItemPtr earliest = queue().earliestOccurrenceOf(scene);
    if (!earliest || !clan) return;
    // An entry belongs to the clan either through its own clan number or because the value queued
    // with it is that clan. Only the earliest entry of the scene is tested, and at most that one
    // is removed.
    const bool forClan = earliest->clan() == clan->index()
                      || (earliest->value() && earliest->value()->isEqualToClan(clan));
    if (!forClan) return;
    queue().dequeueItem(earliest);
    osl.returnBoolean(true);
    Log::message(QStringLiteral("Untriggered %1").arg(scene));
}

// --- Raids on the player clan -------------------------------------------------------------------

void TriggerRaid(OSL& osl, ScriptCall& call)
{
    const OSLValue& raider = call.argument(0);
    // Three zeros are a request to cancel, made with 0 in place of a raider. This must be tested
    // before the check below, which logs a raider index of 0 as an error.
    if (raider.isZero() && call.argument(1).isZero() && call.argument(2).isZero()) {
        queue().dequeueRaidsBy(0);
        return;
    }
    int raiderIndex = 0;
    // One number stands for both kinds of raider: clan 3 becomes 3 and federation 3 becomes -3.
    // Any other argument leaves 0, which is refused below.
    if (raider.type() == OSLValue::kClan) raiderIndex = raider.clanIndex();
    else if (raider.type() == OSLValue::kFederation) raiderIndex = -raider.federationIndex();
    const int objective = call.integerArgument(1);
    const int turns = osl.delayFromSeasons(call.argument(2));
    if (raiderIndex == 0) {
        Log::error(QStringLiteral("TriggerRaid(0, %1, %2)").arg(objective).arg(turns));
        return;
    }
    // Objectives 9 and 10 replace the raids this raider already has in the queue, and -1 only
    // cancels them, returning before anything is queued. Other objectives are queued beside the
    // existing raids.
    if (objective == -1 || objective == 9 || objective == 10) queue().dequeueRaidsBy(raiderIndex);
    if (objective == -1) return;
    queue().queueRaid(type_Raid, turns, raiderIndex, objective);
}

void RaidAborted(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    Q_UNUSED(call);
    game().cancelRaid();
}

void ReturnToStation(OSL& osl, ScriptCall& call)
{
    const OSLValue& argument = call.argument(0);
    if (!argument.isString()) {
        Log::message(QStringLiteral("ReturnToStation with invalid argument"));
        return;
    }
    const QString scene = argument.string();
    // The metadata serves two purposes: its absence shows that the scene is unknown, and its type
    // decides whether the scene is run here or queued.
    const SceneMetadata* metadata = catalogue().metadataForName(scene);
    if (!metadata) {
        Log::message(QStringLiteral("ReturnToStation with unknown script"));
        return;
    }
    // A code scene is run on the spot, and the running scene is then sent kSceneFinal. It must
    // return here, or the scene would be queued as well.
    if (metadata->type == kQueueCode) {
        osl.doScript(scene);
        if (RunningScene* running = osl.script()) running->sendResult(kSceneFinal);
        return;
    }
    // kDueNext is negative, so the scene goes ahead of the ordinary entries. The kTriggerScript
    // result set next is the same one triggerPick uses for a scene due at once.
    queue().queueScript(scene, kDueNext, 0, std::nullopt);
    if (RunningScene* running = osl.script()) running->setResult(kTriggerScript);
}

// --- Council conditions -------------------------------------------------------------------------

// Whether the person may be put forward for a council matter: ambitious, of good standing and not
// someone who has come back.
bool isAmbitious(const Person& person, int repAbove)
{
    // The reputation must lie strictly above the limit: with a limit of 5, a person with 5 fails
    // and one with 6 passes.
    return person.rep() > repAbove && person.hasTrait(kTraitAmbitious) && !person.hasTrait(kTraitReturner);
}

// Answers one numbered council question from the current state of the queue and the clan, changing
// neither.
bool sceneCondition(int code)
{
    PlayerClan& player = playerClan();
    switch (code) {
    case 511: {
        const QueueItemPtr chaos = queue().earliestOccurrenceOfSceneWithTag(QStringLiteral("@chaos"));
        // True when no scene tagged @chaos is queued, or when the earliest is at least 34 turns
        // away; 33 turns answers false.
        return !chaos || chaos->turnsLeft() >= 34;
    }
    case 512: {
        int total = 0;
        int seated = 0;
        for (const Person* member : player.ringMembers()) {
            total += member->rep();
            ++seated;
        }
        // The average is cut to a whole number: reputations 4, 5 and 5 total 14, give 4 and answer
        // true, while three of 5 give 5 and answer false. An empty ring counts as 0, so it answers
        // true and avoids a division by zero.
        return (seated == 0 ? 0 : total / seated) <= 4;
    }
    case 513: {
        int candidates = 0;
        for (const Person* member : player.ringMembers())
            if (member->isAvailable() && isAmbitious(*member, 5)) ++candidates;
        // Two members of the ring are needed, each available and passing isAmbitious with a
        // reputation of 6 or more.
        return candidates >= 2;
    }
    case 519:
        // Looks through the clan's leaders rather than its ring members and stops at the first
        // match. Availability is not asked for, but the holder of ring position 1 and royal
        // persons do not count.
        for (const Person* leader : player.leaders())
            if (isAmbitious(*leader, 5) && leader->ringPosition() != 1 && !leader->isRoyal()) return true;
        return false;
    default:
        // A code without a case answers false and is not logged, so a mistyped number in a script
        // looks like a condition that is not met.
        return false;
    }
}

void SceneCondition(OSL& osl, ScriptCall& call) { osl.returnBoolean(sceneCondition(call.integerArgument(0))); }

}  // namespace

void registerQueue(ScriptFunctionRegistry& registry)
{
    registry.add(QStringLiteral("function_AccelerateTag:arg2:"), &AccelerateTag);
    registry.add(QStringLiteral("function_AddSceneTag:arg2:"), &AddSceneTag);
    registry.add(QStringLiteral("function_RemoveSceneTag:arg2:"), &RemoveSceneTag);
    registry.add(QStringLiteral("function_DisableTag:"), &DisableTag);
    registry.add(QStringLiteral("function_EnableTag:"), &EnableTag);
    registry.add(QStringLiteral("function_IsTagDisabled:"), &IsTagDisabled);
    registry.add(QStringLiteral("function_SceneHasTag:arg2:"), &SceneHasTag);
    // The name shows a single colon although the call takes four arguments, so the arity is stated
    // here. TriggerRaid below does the same for its three; the handlers read that many arguments
    // without counting them.
    registry.add(QStringLiteral("function_BonusForTag:"), &BonusForTag, ScriptArity{4, 4});
    registry.add(QStringLiteral("function_HaveBonusForTag:"), &HaveBonusForTag);
    registry.add(QStringLiteral("function_PrioritizeScript:arg2:"), &PrioritizeScript);
    registry.add(QStringLiteral("function_SceneThisYear:"), &SceneThisYear);
    registry.add(QStringLiteral("function_ThisScene"), &ThisScene);
    registry.add(QStringLiteral("function_TimesUsed:"), &TimesUsed);
    registry.add(QStringLiteral("function_TriggerLeastRecentScene:arg2:"), &TriggerLeastRecentScene);
    registry.add(QStringLiteral("function_TriggerLeastUsedScene:arg2:"), &TriggerLeastUsedScene);
    registry.add(QStringLiteral("function_TriggerClanOf:"), &TriggerClanOf);
    registry.add(QStringLiteral("function_TriggerValueOf:"), &TriggerValueOf);
    registry.add(QStringLiteral("function_UntriggerSceneForClan:arg2:"), &UntriggerSceneForClan);
    registry.add(QStringLiteral("function_TriggerRaid:"), &TriggerRaid, ScriptArity{3, 3});
    registry.add(QStringLiteral("function_RaidAborted"), &RaidAborted);
    registry.add(QStringLiteral("function_ReturnToStation:"), &ReturnToStation);
    registry.add(QStringLiteral("function_SceneCondition:"), &SceneCondition);
}

}  // namespace OSLFunctions
