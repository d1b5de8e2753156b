// What decides when a scene may be offered, beside the scene catalogue: trigger conditions run
// against the game's variables, the weighted list the random scene is drawn from, selection by
// tag and type, and the per-scene use counters and repeat waits. The catalogue's record in a saved
// game is the catalogue's own (ScriptManager::saveTo).
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class OSL;
class SceneMetadata;
class ScriptManager;

// The game's state that weights the random list (filled by the game state).
struct RandomSceneWeights {
    // 0, a negative number, 100 (scenes tagged "@disaster" get no base entry), or above 1
    // (a die of that many sides decides); 1 is refused.
    int disaster = 0;
    bool ridingHigh = false;
    int cheerNeeded = 0;
    int continuityNeeded = 0;
    bool lowPopulation = false;
};

// Whether the scene may be offered now: no disabled tag, and its trigger condition holds when
// run on `osl` (the game's interpreter). Special triggers: always YES; news YES only when news
// is allowed and the scene is tagged "@rumor"; the others NO.
bool CheckConditionForScene(ScriptManager& scripts, const QString& name, OSL& osl, bool newsOK = false);

// The random list in short: the scenes that stand in it, in catalogue order, each with the
// list's length up to and including its own entries. The list itself names each scene as many
// times as it has entries, one after the other.
struct RandomSceneList {
    std::vector<const SceneMetadata*> scenes;
    std::vector<int> ends;
    int size() const { return ends.empty() ? 0 : ends.back(); }
    // The name at a position of the list, from 0 (an assertion beyond its end).
    const QString& nameAt(int position) const;
};

// The random list: each scene that may be drawn stands once per unit of weight, in catalogue
// order. Reads "cataclysmIsRecent", "finalDoom", "firstEver" and "chaosThreat" from `osl`.
RandomSceneList RandomScenesAdjusted(ScriptManager& scripts, const OSL& osl, int year, const RandomSceneWeights& weights);
// The same list written out, name by name.
QStringList RandomSceneNamesAdjusted(ScriptManager& scripts, const OSL& osl, int year,
                                     const RandomSceneWeights& weights);

// The scenes of that type (or the second type; -1 for any) whose static tags contain the tag
// and not `notTag`, leaving out those waiting to repeat when `onlyFirstTime`.
QStringList ScriptsWithTag(const ScriptManager& scripts, const QString& tag, const QString& notTag, int type,
                           int orType, bool onlyFirstTime);
// The rumours that have not run (or may run again).
QStringList Rumors(const ScriptManager& scripts);

// One more run of the scene at `turn`; an unknown name is the assertion "scene %@ exists".
void UseScene(ScriptManager& scripts, const QString& name, int turn);
// The readers log an error for a name that even the lookup ignoring case cannot find, and
// answer NO or 0.
bool SceneUsed(ScriptManager& scripts, const QString& name);
int TimesUsed(ScriptManager& scripts, const QString& name);
// The game time the scene last ran, 0 for never; without `reportError` a scene the chapter lacks
// answers 0 without a word (rules that ask about a scene a chapter may not have).
int LastRunOfScene(ScriptManager& scripts, const QString& name, bool reportError);
// Each scene waiting to repeat waits a year less.
void AdvanceSceneYear(ScriptManager& scripts);
