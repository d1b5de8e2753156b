// Trigger conditions, the weighted random list, selection by tag and the use counters.
#include "script/SceneTriggers.h"

#include "platform/Assert.h"
#include "utilities/Dice.h"
#include "utilities/ErrorContext.h"
#include "utilities/Log.h"
#include "script/OSL.h"
#include "script/ScriptLimits.h"
#include "script/ScriptManager.h"

namespace {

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
    return context.size() >= 13 ? context.left(11) : context;
}

SceneMetadata& RecordOrAssert(ScriptManager& scripts, const QString& name)
{
    SceneMetadata* scene = scripts.metadataForNameReportError(name, false);
    VH_ASSERT(scene != nullptr && name != QLatin1String("scene_RANDOM"), QStringLiteral("scene %1 exists").arg(name));
    return *scene;
}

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
    if (ContainsDisabledTag(scripts, tags)) return false;
    const uint16_t trigger = scripts.triggerConditionForScene(name);
    if (trigger < kFirstSpecialTrigger) {
        const std::vector<uint16_t> code = scripts.conditionCodeForScene(name);
        const QString context = QStringLiteral("[%1]").arg(name);
        PushErrorContext(context);
        osl.newScriptResettingLocals(false);
        osl.setSceneName(name);
        osl.setCheckingCondition(true);
        // The interpreter reads only within the condition's window of words.
        osl.runBytecodesPosWhy(OSL::Words(code.data(), quint32(code.size())), 0, ConditionReason(context));
        osl.setCheckingCondition(false);
        PopErrorContext();
        return osl.booleanResult();
    }
    if (trigger == 0xFFFF) return true;
    if (trigger == kFirstSpecialTrigger) return newsOK && tags.contains(QLatin1String("@rumor"));
    return false;
}

// --- The random list ------------------------------------------------------------------------

QStringList RandomSceneNamesAdjusted(ScriptManager& scripts, const OSL& osl, int year,
                                     const RandomSceneWeights& weights)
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

    QStringList names;
    for (const SceneMetadata& scene : scripts.scenes()) {
        const QString tags = scripts.tagsForName(scene.name);
        auto has = [&tags](const char* word) { return tags.contains(QLatin1String(word)); };
        if (scene.type != 1 && !has("randomscene")) continue;
        if (has("wandering")) continue;
        if (finalDoom && !has("endisnigh")) continue;
        if (ContainsDisabledTag(scripts, tags)) continue;

        int entries = 0;
        if (firstEver && has("heavyrotationiffirstgame")) entries += 2;
        else if (has("superheavyrotation")) entries += 10;
        else if (has("veryheavyrotation")) entries += 4;
        else if (has("heavyrotation")) entries += 2;
        else if (has("endisnighhighpriority ")) entries += 10;

        if (has("@early") && (!has("@earlyrepeat") || has("early@")) && year <= 10 && scene.used == 0) entries += 2;
        if (chaosThreat >= 2 && has("chaosthreat")) entries += chaosThreat - 1;
        if (cataclysmIsRecent && has("@recentcataclysm")) entries += 2;

        bool ended = false;
        const int d = weights.disaster;
        if (d != 0 && has("@disaster")) {
            if (d < 0) {
                entries += 1;
                if (d != -1) entries += 1;
            } else if (d == 100) {
                ended = true;
            } else {
                const int aDisasterAdjustment = d;
                VH_PARAMETER_ASSERT(aDisasterAdjustment > 1);
                if (Dice::rollSides(aDisasterAdjustment) != 1) ended = true;
            }
        }
        if (!ended) {
            if (weights.ridingHigh && has("@ridinghigh")) entries += 2;
            if (weights.cheerNeeded != 0) {
                if (has("@up")) entries += 2;
                if (has("@bright")) entries += 3;
            }
            if (weights.continuityNeeded != 0 && has("@continuity")) entries += 3;
            if (weights.lowPopulation && has("@adoption")) entries += 3;
            entries += 1;
        }
        for (int i = 0; i < entries; ++i) names.append(scene.name);
    }
    return names;
}

// --- Selection by tag -----------------------------------------------------------------------

QStringList ScriptsWithTag(const ScriptManager& scripts, const QString& tag, const QString& notTag, int type,
                           int orType, bool onlyFirstTime)
{
    const QString wanted = tag.toLower();
    const QString unwanted = notTag.toLower();
    QStringList names;
    for (const SceneMetadata& scene : scripts.scenes()) {
        if (type != -1 && scene.type != type && scene.type != orType) continue;
        if (onlyFirstTime && scene.noRepeat > 0) continue;
        if (!scene.tags.contains(wanted)) continue;
        if (!unwanted.isEmpty() && scene.tags.contains(unwanted)) continue;
        names.append(scene.name);
    }
    return names;
}

QStringList Rumors(const ScriptManager& scripts)
{
    return ScriptsWithTag(scripts, QStringLiteral("rumor"), QString(), -2, -1, true);
}

// --- Use counters ----------------------------------------------------------------------------

void UseScene(ScriptManager& scripts, const QString& name, int turn)
{
    SceneMetadata& scene = RecordOrAssert(scripts, name);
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
    const SceneMetadata* scene =
        reportError ? RecordOrLog(scripts, name, "lastRunOfScene") : scripts.metadataForNameReportError(name, false);
    return scene ? scene->lastRun : 0;
}

void AdvanceSceneYear(ScriptManager& scripts)
{
    for (const QString& name : scripts.allSceneNames()) {
        SceneMetadata* scene = scripts.metadataForNameReportError(name, false);
        if (scene && scene->noRepeat > 0) scene->noRepeat -= 1;
    }
}
