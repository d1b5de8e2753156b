// Every built-in of the choice, treasure, queue, presentation and mission topics, called by a
// compiled scene with the call words the scene compiler writes, reaches its own entry of the
// registry under its exact selector, and runs without a fault.
#include "FunctionTestSupport.h"

#include "scenec/SceneAssembler.h"
#include "script/ScriptFunctionRegistry.h"

#include <QTemporaryDir>
#include <functional>

namespace {

// Scenes the calls need beside the sample's.
const char kSupportScenes[] = R"(
scene scene_Station
trigger named
    Text "Back at the hall."
    R

scene function_RiskyReturn
trigger code
    Text "The way home was hard."
    R

scene mission_Back
trigger named
    Text "The party is back."
    R

scene fragment_harvestersDidChange
trigger code
    R
)";

using Call = BuiltinCall;

// Called for its effect on the game; the result is dropped. The mission built-ins that need a
// mission under way name this as their preparation.
void withMission(FunctionsGame& g) { g.currentExploration(); }
// Puts treasure 3 in the player's hands, for calls that take it away, count it, or pick from what
// the clan holds.
void holdingTorc(FunctionsGame& g) { g.player->gainTreasure(g.treasure(3)); }

// The one table both halves of the test work from: callScenes() turns each row into a scene, and
// the test runs those scenes and checks the selector reached. A row added here therefore gets its
// scene and its check together, but the count of names in the test must be raised too.
const std::vector<Call>& calls()
{
    // A row holds the built-in's name, its arguments as scene source (hence the escaped quotes),
    // the exact selector expected and, where needed, a step that prepares the game. The choice and
    // battle requests have selectors ending in pos:. The others start with function_ and, save
    // MissionReturnsAs, follow the number of arguments: none gives no colon, one gives a colon,
    // two add arg2:, and three or more go back to a single colon. So TransferTreasure with two
    // ends in :arg2:, while TriggerRaid with three ends in one colon. The table is built once, on
    // first use.
    static const std::vector<Call> table{
        // Choices and battle requests.
        {"ChooseClan", "\"Which clan?\", rival", "chooseClan:pos:"},
        {"ChooseClans", "\"Which clans?\", rival, 1, 1", "chooseClans:list:min:max:pos:"},
        {"ChooseDeity", "\"Which deity?\", 1", "chooseDeity:pos:"},
        {"ChooseSpirit", "\"Which spirit?\", rival", "chooseSpirit:pos:"},
        {"ChooseLeader", "\"Who leads?\", leader, 1", "chooseLeader:list:skill:pos:"},
        {"ChooseTreasure", "\"Which treasure?\", Treasure(3)", "chooseTreasure:pos:"},
        {"ChooseHerds", "\"How many cows?\"", "chooseHerds:pos:"},
        {"ChooseGoods", "\"How many goods?\"", "chooseGoods:pos:"},
        {"ChooseSacrifice", "\"How much?\"", "chooseSacrifice:pos:"},
        {"ChooseHorses", "\"How many horses?\"", "chooseHorses:pos:"},
        {"ChooseWealth", "\"How much wealth?\"", "chooseWealth:pos:"},
        {"ChooseWealthAndHorses", "\"How much?\"", "chooseWealthAndHorses:pos:"},
        {"ChooseNumber", "\"How many?\", 1, 9", "chooseNumber:min:max:pos:"},
        {"ChooseElite", "\"How many warriors?\"", "chooseElite:pos:"},
        {"ChooseWarriors", "\"How many go?\"", "chooseWarriors:pos:"},
        {"ChooseYesNo", "\"Agreed?\"", "chooseYesNo:pos:"},
        {"ChooseTributeFrom", "\"What tribute?\", rival, 2", "chooseTributeFrom:pos:"},
        {"ChooseShortcall", "\"How many are called?\"", "chooseShortcall:pos:"},
        {"ChooseEscort", "\"How large an escort?\"", "chooseEscort:pos:"},
        {"DoOffensiveBattle", "rival", "doOffensiveBattle:pos:"},
        {"DoHonorRaid", "rival", "doHonorRaid:pos:"},
        {"DoHerdRaid", "rival", "doHerdRaid:pos:"},
        // Treasures.
        {"AddTreasureTo", "rival, 1001", "function_AddTreasureTo:arg2:"},
        {"AvailableTreasures", "", "function_AvailableTreasures"},
        {"CheapTreasure", "", "function_CheapTreasure"},
        {"ExplorationTreasure", "", "function_ExplorationTreasure"},
        {"GainTreasure", "1001", "function_GainTreasure:"},
        {"GainTreasureFrom", "rival, Treasure(3)", "function_GainTreasureFrom:arg2:",
         [](FunctionsGame& g) { g.rival->gainTreasure(g.treasure(3)); }},
        {"HaveTreasure", "0", "function_HaveTreasure:"},
        {"LackTreasure", "Treasure(3)", "function_LackTreasure:"},
        {"LoseTreasure", "3", "function_LoseTreasure:", holdingTorc},
        {"MostValuableTreasure", "", "function_MostValuableTreasure", holdingTorc},
        {"RandomTreasure", "0", "function_RandomTreasure:", holdingTorc},
        {"RemoveTreasure", "1001", "function_RemoveTreasure:"},
        {"StealableTreasure", "", "function_StealableTreasure", holdingTorc},
        {"TradableTreasure", "rival", "function_TradableTreasure:"},
        {"TransferTreasure", "rival, 3", "function_TransferTreasure:arg2:", holdingTorc},
        {"Treasure", "1001", "function_Treasure:"},
        {"TreasureCopies", "3", "function_TreasureCopies:", holdingTorc},
        {"TreasureExplanation", "Treasure(1001)", "function_TreasureExplanation:"},
        {"TreasureFound", "Treasure(1001)", "function_TreasureFound:"},
        {"TreasureHasTag", "Treasure(1001), 5", "function_TreasureHasTag:arg2:"},
        {"TreasurePoolExhausted", "2", "function_TreasurePoolExhausted:"},
        {"TreasuresWithTag", "2, 5", "function_TreasuresWithTag:arg2:"},
        {"TreasureThe", "Treasure(1001)", "function_TreasureThe:"},
        {"TreasureTheCap", "Treasure(1001)", "function_TreasureTheCap:"},
        {"TreasureValue", "-1", "function_TreasureValue:", holdingTorc},
        {"UseTreasure", "1005", "function_UseTreasure:"},
        // Scene tags, the queue and triggers.
        {"AccelerateTag", "\"@harvest\", 1", "function_AccelerateTag:arg2:"},
        {"AddSceneTag", "\"scene_Station\", \"@home\"", "function_AddSceneTag:arg2:"},
        {"RemoveSceneTag", "\"scene_Station\", \"@home\"", "function_RemoveSceneTag:arg2:"},
        {"DisableTag", "\"@harvest\"", "function_DisableTag:"},
        {"EnableTag", "\"@harvest\"", "function_EnableTag:"},
        {"IsTagDisabled", "\"@harvest\"", "function_IsTagDisabled:"},
        {"SceneHasTag", "\"scene_Station\", \"@home\"", "function_SceneHasTag:arg2:"},
        {"BonusForTag", "1, \"@harvest\", 2, \"A good year for the fields.\"", "function_BonusForTag:"},
        {"HaveBonusForTag", "\"@harvest\"", "function_HaveBonusForTag:"},
        {"PrioritizeScript", "\"scene_Station\", 3", "function_PrioritizeScript:arg2:"},
        {"SceneThisYear", "\"scene_Station\"", "function_SceneThisYear:"},
        {"ThisScene", "", "function_ThisScene"},
        {"TimesUsed", "\"scene_Station\"", "function_TimesUsed:"},
        {"TriggerLeastRecentScene", "\"scene_Station,mission_Back\", 1", "function_TriggerLeastRecentScene:arg2:"},
        {"TriggerLeastUsedScene", "\"scene_Station,mission_Back\", 1", "function_TriggerLeastUsedScene:arg2:"},
        {"TriggerClanOf", "\"scene_Station\"", "function_TriggerClanOf:"},
        {"TriggerValueOf", "\"scene_Station\"", "function_TriggerValueOf:"},
        {"UntriggerSceneForClan", "\"scene_Station\", rival", "function_UntriggerSceneForClan:arg2:"},
        {"TriggerRaid", "rival, 1, 2", "function_TriggerRaid:"},
        {"RaidAborted", "", "function_RaidAborted"},
        {"ReturnToStation", "\"scene_Station\"", "function_ReturnToStation:"},
        {"SceneCondition", "512", "function_SceneCondition:"},
        // The scene screen, watches, tests and ventures.
        {"ResetDeltas", "", "function_ResetDeltas"},
        {"ShowDeltas", "", "function_ShowDeltas"},
        {"ShowSmallFaces", "leader", "function_ShowSmallFaces:"},
        {"DisableResponse", "2", "function_DisableResponse:"},
        {"IsNested", "", "function_IsNested"},
        {"ShowTutorial", "\"Herds\"", "function_ShowTutorial:"},
        {"DetermineTestee", "3", "function_DetermineTestee:"},
        {"StartWatching", "\"Harvesters\"", "function_StartWatching:"},
        {"StopWatching", "\"Harvesters\"", "function_StopWatching:"},
        {"GameFunction", "4", "function_GameFunction:"},
        {"EnableVenture", "\"venture_Feast\"", "function_EnableVenture:"},
        {"DisableVenture", "\"venture_Feast\"", "function_DisableVenture:"},
        {"StartVenture", "\"venture_Watch\", leader", "function_StartVenture:arg2:"},
        {"VentureInEffect", "\"venture_Watch\"", "function_VentureInEffect:"},
        {"VentureCondition", "0", "function_VentureCondition:"},
        // Missions.
        {"AddTreasureToMission", "3", "function_AddTreasureToMission:", withMission},
        {"MissionAborted", "", "function_MissionAborted", withMission},
        {"MissionContinues", "", "function_MissionContinues", withMission},
        {"MissionExploration", "2", "function_MissionExploration:", withMission},
        {"MissionReturnsAs", "", "function_MissionReturnsAs:clan:value:", withMission},
        {"MissionTerminated", "", "function_MissionTerminated", withMission},
        {"MissionsWithGoal", "-10", "function_MissionsWithGoal:"},
        {"RevealExploration", "", "function_RevealExploration", withMission},
        {"RiskyReturn", "leader, 1", "function_RiskyReturn:arg2:"},
        {"SendEmissary", "rival, leader, 2, 3", "function_SendEmissary:"},
        {"SendExploration", "\"NBE4\", leader, 2, 3, \"mission_Back\"", "function_SendExploration:"},
    };
    return table;
}

// One scene per call: the call as the right side of an assignment, then a mark that the scene went
// on (a prompt stops it before the mark).
QString callScenes()
{
    // The support scenes come first in the same source, so the names that calls mention, such as
    // scene_Station and mission_Back, are compiled along with them.
    QString text = QString::fromLatin1(kSupportScenes);
    for (const Call& call : calls()) {
        const QString name = QString::fromLatin1(call.name);
        // MissionReturnsAs is written as a statement that names a scene and gives it a clan and a
        // value, not as a call with a result. Its line is spelled out here, and the empty
        // arguments in its row are not used for it. Any other row becomes an assignment: the
        // TreasureValue row gives answer = TreasureValue(-1). Both texts go in through one arg()
        // call, so a percent sign inside the arguments would not be taken for a place marker.
        const QString line = name == QLatin1String("MissionReturnsAs")
                               ? QStringLiteral("    MissionReturnsAs mission_Back(rival, 7)")
                               : QStringLiteral("    answer = %1(%2)").arg(name, QString::fromLatin1(call.arguments));
        // The scene's name comes from builtinCallScene(), not from the bare name of the built-in.
        // Whoever runs the scene has to form the name the same way. The mark stands after the
        // call, so it stays unset when the call holds the scene up.
        text += QStringLiteral("\nscene %1\ntrigger named\n%2\n    wentOn = 1\n    R\n").arg(builtinCallScene(call.name), line);
    }
    return text;
}

// The scenes are generated from calls(), so the compiled bundle and the rows the test walks
// through cannot drift apart.
class BuiltinCallTest : public SharedBundleTest<BuiltinCallTest> {
public:
    static QString scenes() { return callScenes(); }

protected:
    // GoogleTest makes a new fixture for each test, so the recording starts afresh with each one.
    // Within a test it is created before any game in the test's body and outlives them; the loop
    // over the calls shares this one object.
    RecordingRegistry recording;
};

// Runs the rows one after another, handing each to expectCallReachesItsBuiltIn() with its game and
// the shared recording.
TEST_F(BuiltinCallTest, EveryNameReachesItsOwnBuiltIn)
{
    QSet<QString> names;
    for (const Call& call : calls()) {
        names.insert(QString::fromLatin1(call.name));
        // Each call gets a game of its own, so a treasure lost, a tag disabled or a mission ended
        // by one row does not change the player or the mission the next row starts with.
        FunctionsGame g;
        expectCallReachesItsBuiltIn(call, g, recording, false);  // a prompt stops its scene
    }
    // A set keeps a repeated name once, so with 96 rows a duplicate would leave 95 here. The
    // number also catches a row dropped by mistake, and it has to change whenever a built-in is
    // added to the table or taken out.
    EXPECT_EQ(names.size(), 96) << "names listed twice";
}

// A scene may not ask for a defensive battle or a spirit quest: the game has no built-in for
// either, so the assembler refuses the call.
TEST_F(BuiltinCallTest, TheTwoRequestsNoSceneMayMakeAreRefusedWhenCompiled)
{
    // These calls cannot go into the shared table: one refused call would make the compilation of
    // that whole source fail. Each gets a source file of its own instead.
    for (const char* name : {"DoDefensiveBattle", "DoSpiritquest"}) {
        SCOPED_TRACE(name);
        // The directory is created inside the loop, so the second name finds no source or output
        // from the first, and it is removed at the end of each round.
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("ask.scene"));
        // The scene has the same shape as the generated ones, with a trigger and an assignment, so
        // the unknown name is what sets it apart. For the first name the line reads answer =
        // DoDefensiveBattle(2).
        WriteFileBytes(source, QStringLiteral("scene scene_Ask\ntrigger named\n    answer = %1(2)\n    R\n")
                                   .arg(QLatin1String(name))
                                   .toUtf8());
        // Collects what the compiler reports, so the reason for the refusal can be checked and
        // shown if the check fails.
        QStringList messages;
        EXPECT_FALSE(CompileSceneFiles({source}, dir.filePath(QStringLiteral("Out")), 1234, &messages));
        // Failure alone would not prove the point, since a source that could not be read or parsed
        // might fail as well. The messages must name this very function as no built-in. They are
        // joined first, so it does not matter which of them says so.
        EXPECT_TRUE(messages.join(QLatin1Char('\n')).contains(QStringLiteral("%1 is no built-in function").arg(QLatin1String(name))))
            << messages.join(QLatin1Char('\n')).toStdString();
    }
}

}  // namespace
