// Trigger conditions, the weighted random list, selection by tag and the use counters.
#include "script/SceneTriggers.h"

#include "platform/Assert.h"
#include "utilities/Dice.h"
#include "utilities/ErrorContext.h"
#include "utilities/Log.h"
#include "script/OSL.h"
#include "script/ScriptLimits.h"
#include "script/ScriptManager.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

// Tags are matched as substrings of the scene's tag text, so a disabled tag also shuts out scenes
// whose longer tag merely contains it.
bool ContainsDisabledTag(const ScriptManager& scripts, const QString& tags)
{
    for (const QString& disabled : scripts.disabledTags())
        if (tags.contains(disabled)) return true;
    return false;
}

// The reason a condition's run gives in the log: the context text, cut to 11 characters when
// it is 13 or longer.
QString ConditionReason(const QString& context)
{
    // The brackets count towards the length: "[scene_Wolves]" has 14 characters and becomes
    // "[scene_Wolv", while a text of exactly 12 passes whole.
    return context.size() >= 13 ? context.left(11) : context;
}

// For callers that are about to change the record, so a missing scene is a programming error here
// and not a logged miss. The random placeholder is refused as well, since it stands for a scene
// yet to be chosen.
SceneMetadata& RecordOrAssert(ScriptManager& scripts, const QString& name)
{
    SceneMetadata* scene = scripts.metadataForNameReportError(name, false);
    VH_ASSERT(scene != nullptr && name != QLatin1String("scene_RANDOM"), QStringLiteral("scene %1 exists").arg(name));
    return *scene;
}

// May return nullptr, which callers must turn into their own "not used" answer; `reader` only
// names the asking function in the log.
const SceneMetadata* RecordOrLog(ScriptManager& scripts, const QString& name, const char* reader)
{
    const SceneMetadata* scene = scripts.metadataForNameReportError(name, true);
    if (!scene)
        Log::error(QStringLiteral("%1: %2 does not exist (name is case-sensitive)").arg(QLatin1String(reader), name));
    return scene;
}

}  // namespace

// --- Conditions ----------------------------------------------------------------------------

bool CheckConditionForScene(ScriptManager& scripts, const QString& name, OSL& osl, bool newsOK)
{
    const QString tags = scripts.tagsForName(name);
    // Tested ahead of the trigger, so a disabled scene neither runs its condition nor gets through
    // on the always trigger.
    if (ContainsDisabledTag(scripts, tags)) return false;
    const uint16_t trigger = scripts.triggerConditionForScene(name);
    // Triggers below the first special value have condition code to run; the values from there up
    // are fixed answers handled after this block.
    if (trigger < kFirstSpecialTrigger) {
        quint32 count = 0;
        const uint16_t* code = scripts.conditionWordsForScene(name, &count);
        const QString context = QStringLiteral("[%1]").arg(name);
        PushErrorContext(context);
        osl.newScriptResettingLocals(false);
        osl.setSceneName(name);
        // The flag covers just this run and is taken back before the result is read, as the same
        // interpreter also runs ordinary scripts.
        osl.setCheckingCondition(true);
        // The interpreter reads only within the condition's window of words.
        osl.runBytecodesPosWhy(OSL::Words(code, count), 0, ConditionReason(context));
        osl.setCheckingCondition(false);
        PopErrorContext();
        return osl.booleanResult();
    }
    // The remaining special triggers fall through to false, so such scenes are not offered by way
    // of their condition.
    if (trigger == 0xFFFF) return true;
    if (trigger == kFirstSpecialTrigger) return newsOK && tags.contains(QLatin1String("@rumor"));
    return false;
}

// --- The random list ------------------------------------------------------------------------

// The words the random list tests each scene's tags for, as substrings of its tags (so
// "heavyrotation" is also found in "superheavyrotation", and the last word ends in a blank).
constexpr const char* kRandomListTagWords[] = {
    "randomscene", "wandering", "endisnigh", "heavyrotationiffirstgame", "superheavyrotation",
    "veryheavyrotation", "heavyrotation", "endisnighhighpriority ", "@early", "@earlyrepeat", "early@",
    "chaosthreat", "@recentcataclysm", "@disaster", "@ridinghigh", "@up", "@bright", "@continuity", "@adoption",
};
// A word's place in the table is its bit in the mask, so the table may not outgrow the number of
// bits ScriptManager sets aside for words.
static_assert(std::size(kRandomListTagWords) <= size_t(ScriptManager::kMostTagWords), "one bit per word");

// Turns a word into its mask bit while compiling: "wandering" stands at index 1 and gives 2,
// "@early" at index 8 gives 256. Reaching the throw makes the call no constant, so a misspelt word
// stops the build instead of silently matching nothing.
consteval quint64 RandomListTag(std::string_view word)
{
    for (size_t i = 0; i < std::size(kRandomListTagWords); ++i)
        if (word == kRandomListTagWords[i]) return quint64(1) << i;
    throw "not a word of the random list";  // not a constant: the word must be in the table
}

const QString& RandomSceneList::nameAt(int position) const
{
    VH_ASSERT(position >= 0 && position < size(), QStringLiteral("random list position %1 of %2").arg(position).arg(size()));
    // Finds the first end greater than the position. With ends 3, 4 and 9, position 2 falls to the
    // first scene, 3 to the second and 4 to 8 to the third. This needs ends that strictly rise,
    // which the builder ensures by leaving out scenes without entries.
    const size_t at = size_t(std::upper_bound(ends.begin(), ends.end(), position) - ends.begin());
    return scenes[at]->name;
}

QStringList RandomSceneNamesAdjusted(ScriptManager& scripts, const OSL& osl, int year,
                                     const RandomSceneWeights& weights)
{
    // Building the list may roll dice for disaster scenes, so two calls with the same arguments
    // can give different lists.
    const RandomSceneList list = RandomScenesAdjusted(scripts, osl, year, weights);
    QStringList names;
    names.reserve(list.size());
    int written = 0;
    // `written` runs on across the scenes, so each name is added only for its own share: ends 3
    // and 4 give three of the first name and one of the second.
    for (size_t i = 0; i < list.scenes.size(); ++i)
        for (; written < list.ends[i]; ++written) names.append(list.scenes[i]->name);
    return names;
}

RandomSceneList RandomScenesAdjusted(ScriptManager& scripts, const OSL& osl, int year, const RandomSceneWeights& weights)
{
    const bool cataclysmIsRecent = osl.booleanVariable(QStringLiteral("cataclysmIsRecent"));
    const bool finalDoom = osl.integerVariable(QStringLiteral("finalDoom")) != 0;
    const bool firstEver = osl.booleanVariable(QStringLiteral("firstEver"));
    const int chaosThreat = osl.integerVariable(QStringLiteral("chaosThreat"));
    if (weights.cheerNeeded != 0 || weights.continuityNeeded != 0)
        Log::message(QStringLiteral("randomNames disaster=%1 ridingHigh=%2 cheer=%3 continuity=%4 pop=%5")
                         .arg(weights.disaster)
                         .arg(int(weights.ridingHigh))
                         .arg(weights.cheerNeeded)
                         .arg(weights.continuityNeeded)
                         .arg(int(weights.lowPopulation)));

    RandomSceneList list;
    const std::vector<SceneMetadata>& scenes = scripts.scenes();
    for (size_t index = 0; index < scenes.size(); ++index) {
        const SceneMetadata& scene = scenes[index];
        // The index must be the scene's position in scripts.scenes(), because the tag bits are
        // looked up by it and not by name.
        const quint64 tags = scripts.tagWordBits(index, kRandomListTagWords, int(std::size(kRandomListTagWords)));
        auto has = [tags](quint64 word) { return (tags & word) != 0; };
        // Scenes of another type join the list only through the "randomscene" tag.
        if (scene.type != 1 && !has(RandomListTag("randomscene"))) continue;
        if (has(RandomListTag("wandering"))) continue;
        if (finalDoom && !has(RandomListTag("endisnigh"))) continue;
        if (tags & ScriptManager::kDisabledTagBit) continue;

        int entries = 0;
        // Only the first matching rotation word counts, and the order matters: "heavyrotation" is
        // also found inside "superheavyrotation", so testing it earlier would give such a scene 2
        // entries instead of 10.
        if (firstEver && has(RandomListTag("heavyrotationiffirstgame"))) entries += 2;
        else if (has(RandomListTag("superheavyrotation"))) entries += 10;
        else if (has(RandomListTag("veryheavyrotation"))) entries += 4;
        else if (has(RandomListTag("heavyrotation"))) entries += 2;
        else if (has(RandomListTag("endisnighhighpriority "))) entries += 10;

        // "@early" is also found inside "@earlyrepeat", so a scene with the latter needs "early@"
        // as well, which shows a separate early tag followed directly by another. The bonus ends
        // after year 10 or with the first use.
        if (has(RandomListTag("@early")) && (!has(RandomListTag("@earlyrepeat")) || has(RandomListTag("early@"))) &&
            year <= 10 && scene.used == 0)
            entries += 2;
        // The bonus grows with the threat: 2 adds one entry, 5 adds four.
        if (chaosThreat >= 2 && has(RandomListTag("chaosthreat"))) entries += chaosThreat - 1;
        if (cataclysmIsRecent && has(RandomListTag("@recentcataclysm"))) entries += 2;

        // Once `ended` is set, the scene gets no mood weights and no base entry but keeps what it
        // has gathered so far. A "superheavyrotation" scene at disaster 100 thus keeps 10 entries,
        // and one without earlier weight drops out.
        bool ended = false;
        const int d = weights.disaster;
        if (d != 0 && has(RandomListTag("@disaster"))) {
            // Negative values favour disaster scenes: -1 adds one entry and anything lower adds
            // two, and the weights below still apply.
            if (d < 0) {
                entries += 1;
                if (d != -1) entries += 1;
            } else if (d == 100) {
                ended = true;
            } else {
                const int aDisasterAdjustment = d;
                VH_PARAMETER_ASSERT(aDisasterAdjustment > 1);
                // Each disaster scene rolls for itself and goes on only with a 1, so a value of 4
                // lets about one in four through.
                if (Dice::rollSides(aDisasterAdjustment) != 1) ended = true;
            }
        }
        if (!ended) {
            if (weights.ridingHigh && has(RandomListTag("@ridinghigh"))) entries += 2;
            if (weights.cheerNeeded != 0) {
                if (has(RandomListTag("@up"))) entries += 2;
                if (has(RandomListTag("@bright"))) entries += 3;
            }
            if (weights.continuityNeeded != 0 && has(RandomListTag("@continuity"))) entries += 3;
            if (weights.lowPopulation && has(RandomListTag("@adoption"))) entries += 3;
            // The base entry that keeps an ordinary scene in the draw. A "superheavyrotation"
            // scene also tagged "@up" comes to 10 + 2 + 1 = 13 when cheer is needed.
            entries += 1;
        }
        if (entries > 0) {
            // The list points into the catalogue's own vector, so it must not be used after that
            // vector has changed.
            list.scenes.push_back(&scene);
            // size() still gives the previous end here: after a list of 4, a scene with 3 entries
            // ends at 7.
            list.ends.push_back(list.size() + entries);
        }
    }
    return list;
}

// --- Selection by tag -----------------------------------------------------------------------

QStringList ScriptsWithTag(const ScriptManager& scripts, const QString& tag, const QString& notTag, int type,
                           int orType, bool onlyFirstTime)
{
    // Only the wanted tags are lowered, not the scene's, so a match relies on the catalogue
    // holding its tags in lower case.
    const QString wanted = tag.toLower();
    const QString unwanted = notTag.toLower();
    QStringList names;
    for (const SceneMetadata& scene : scripts.scenes()) {
        if (type != -1 && scene.type != type && scene.type != orType) continue;
        if (onlyFirstTime && scene.noRepeat > 0) continue;
        if (!scene.tags.contains(wanted)) continue;
        // An empty `notTag` must skip this test, because every string contains the empty one and
        // no scene would be left.
        if (!unwanted.isEmpty() && scene.tags.contains(unwanted)) continue;
        names.append(scene.name);
    }
    return names;
}

QStringList Rumors(const ScriptManager& scripts)
{
    // Takes types -2 and -1; here -1 is the second type and not the "any" value. Conditions and
    // disabled tags are not checked.
    return ScriptsWithTag(scripts, QStringLiteral("rumor"), QString(), -2, -1, true);
}

// --- Use counters ----------------------------------------------------------------------------

void UseScene(ScriptManager& scripts, const QString& name, int turn)
{
    SceneMetadata& scene = RecordOrAssert(scripts, name);
    // A count above 0 also ends the "@early" bonus in the random list.
    scene.used += 1;
    scene.lastRun = turn;
}

bool SceneUsed(ScriptManager& scripts, const QString& name)
{
    const SceneMetadata* scene = RecordOrLog(scripts, name, "sceneUsed");
    return scene && scene->used > 0;
}

int TimesUsed(ScriptManager& scripts, const QString& name)
{
    const SceneMetadata* scene = RecordOrLog(scripts, name, "timesUsed");
    return scene ? scene->used : 0;
}

int LastRunOfScene(ScriptManager& scripts, const QString& name, bool reportError)
{
    // Both lookups may give nullptr; they differ only in whether the miss is logged.
    const SceneMetadata* scene =
        reportError ? RecordOrLog(scripts, name, "lastRunOfScene") : scripts.metadataForNameReportError(name, false);
    return scene ? scene->lastRun : 0;
}

void AdvanceSceneYear(ScriptManager& scripts)
{
    for (const QString& name : scripts.allSceneNames()) {
        SceneMetadata* scene = scripts.metadataForNameReportError(name, false);
        // Stops at 0, the value from which `onlyFirstTime` selections take the scene again: a wait
        // of 3 is over after three calls.
        if (scene && scene->noRepeat > 0) scene->noRepeat -= 1;
    }
}
