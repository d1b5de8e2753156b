// Every built-in of the spirit, myth and ritual, raid record, person list and person change
// topics, called by a compiled scene with the call words the scene compiler writes, reaches its
// own entry of the registry under its exact selector, and runs without a fault.
#include "FunctionTestSupport.h"

#include "game/HeadlessSession.h"
#include "model/Lineage.h"
#include "script/ScriptFunctionRegistry.h"
#include "script/functions/OSLPersonLists.h"

#include <algorithm>
#include <functional>

namespace {

// One row gives both sides of the test: name and arguments are pasted into the scene text, and
// selector is what must turn up in the recording. The name is written without the function_ prefix
// that the selector has.
struct Call {
    const char* name;
    const char* arguments;  // as the scene writes them, without the parentheses
    const char* selector;   // the registry entry the call must reach
    // What the game needs before the call; none for most.
    std::function<void(FunctionsGame&)> prepare = nullptr;
};

// A family for the first leader, named by the variable "family".
void withFamily(FunctionsGame& g)
{
    // Needed by FamilyMembers, whose arguments mention the variable family. The family is given to
    // a leader as well, so that the filter has someone to find.
    Lineage* family = Lineage::addLineageWithName(QStringLiteral("Ashwood"), QStringLiteral("Ashwoods"));
    g.player->findPerson(g.leaders[0])->assignFamily(family);
    Game::setVariableToValue(QStringLiteral("family"), OSLValue::valueWithFamily(family));
}
// Only the riders' nursery adds named people.
void ridersNursery(FunctionsGame& g) { g.player->setCulture(4); }

// Used to write the scenes as well as to check them, so a new row gets its scene and its test
// without further work. The selector follows the number of arguments: none gives the bare name,
// one gives "name:", two give "name:arg2:", and three or more give "name:" again, as with
// TrackRaid and its five.
const std::vector<Call>& calls()
{
    static const std::vector<Call> table{
        // Spirits, myths and rituals.
        {"GainSpirit", "\"Old Stag\"", "function_GainSpirit:"},
        {"ForgetSpirit", "\"Old Stag\"", "function_ForgetSpirit:"},
        {"RandomSwornSpirit", "0", "function_RandomSwornSpirit:"},
        {"RandomWildSpirit", "", "function_RandomWildSpirit"},
        {"SpiritCanHelp", "\"FOOD\", 0", "function_SpiritCanHelp:arg2:"},
        {"SpiritCount", "", "function_SpiritCount"},
        {"SpiritsAreScant", "", "function_SpiritsAreScant"},
        {"SpiritsAreSurplus", "", "function_SpiritsAreSurplus"},
        {"LearnMyth", "2", "function_LearnMyth:"},
        {"WeKnowMyth", "2", "function_WeKnowMyth:"},
        {"RandomLearnableMyth", "", "function_RandomLearnableMyth"},
        {"RandomUnknownMyth", "", "function_RandomUnknownMyth"},
        {"RitualCompleted", "3, 0", "function_RitualCompleted:arg2:"},
        {"YearsBeforeRepeatingRitual", "", "function_YearsBeforeRepeatingRitual"},
        {"YearsSinceRitualAttempted", "0", "function_YearsSinceRitualAttempted:"},
        {"YearsSinceRitualCompleted", "3", "function_YearsSinceRitualCompleted:"},
        // Raid records.
        {"TrackRaid", "1, rival, 1, -4, 0", "function_TrackRaid:"},
        {"WeLostOurLastRaids", "2", "function_WeLostOurLastRaids:"},
        {"WeWonOurLastRaids", "2", "function_WeWonOurLastRaids:"},
        // Person filters.
        {"AvailablePeople", "leader, 0", "function_AvailablePeople:arg2:"},
        {"AvailablePeopleMatching", "0, 0, 16, 40, 0", "function_AvailablePeopleMatching:"},
        {"Auxiliaries", "leader", "function_Auxiliaries:"},
        {"DivineMagicians", "leader", "function_DivineMagicians:"},
        {"FamilyMembers", "leader, family", "function_FamilyMembers:arg2:", withFamily},
        {"Females", "leader", "function_Females:"},
        {"Males", "leader", "function_Males:"},
        {"LessThanAge", "leader, 40", "function_LessThanAge:arg2:"},
        {"PeopleWithFaction", "leader, 32", "function_PeopleWithFaction:arg2:"},
        {"PeopleWithReligion", "leader, 4", "function_PeopleWithReligion:arg2:"},
        {"PeopleWithTrait", "leader, 3", "function_PeopleWithTrait:arg2:"},
        {"ShamanicMagicians", "leader", "function_ShamanicMagicians:"},
        {"SkillAtLeast", "1, 2, leader", "function_SkillAtLeast:"},
        // Counts over the clan.
        {"AllFamilies", "", "function_AllFamilies"},
        {"FactionCount", "leader, 32", "function_FactionCount:arg2:"},
        {"FamiliesRingCount", "0", "function_FamiliesRingCount:"},
        {"FamilyCount", "", "function_FamilyCount"},
        // Picks.
        {"AverageRep", "leader", "function_AverageRep:"},
        {"BestSkill2", "leader, 1, 2", "function_BestSkill2:"},
        {"BestSkill3", "leader, 1, 2, 3", "function_BestSkill3:"},
        {"ChiefAvailable", "", "function_ChiefAvailable"},
        {"ChiefRep", "", "function_ChiefRep"},
        {"HighestRep", "leader", "function_HighestRep:"},
        {"LowestRep", "leader", "function_LowestRep:"},
        {"HighestSkillTotal", "leader", "function_HighestSkillTotal:"},
        {"WhoHasHighestSkill", "leader, 1", "function_WhoHasHighestSkill:arg2:"},
        {"WhoHasLowestSkill", "leader, 1", "function_WhoHasLowestSkill:arg2:"},
        {"Oldest", "leader", "function_Oldest:"},
        {"OldestAvailable", "leader", "function_OldestAvailable:"},
        {"Youngest", "leader", "function_Youngest:"},
        // Person tests.
        {"HasBonusVs", "leader, \"raiders\"", "function_HasBonusVs:arg2:"},
        {"HasTrait", "leader, 3", "function_HasTrait:arg2:"},
        {"IsWorshipper", "leader, 4", "function_IsWorshipper:arg2:"},
        {"OnRing", "leader", "function_OnRing:"},
        {"PersonAvailable", "leader", "function_PersonAvailable:"},
        {"PersonAvailableLenient", "leader", "function_PersonAvailableLenient:"},
        {"YearsOnRing", "leader", "function_YearsOnRing:"},
        {"SkillAdjective", "3", "function_SkillAdjective:"},
        // Person changes.
        {"AddBonusVs", "leader, 1, \"raiders\"", "function_AddBonusVs:"},
        {"AddBonusVsNext", "leader, 1, \"raiders\"", "function_AddBonusVsNext:"},
        {"AddPerson", "\"Asha\", 20, \"a rider of the plain\"", "function_AddPerson:", ridersNursery},
        {"GainTrait", "leader, 3", "function_GainTrait:arg2:"},
        {"LoseTrait", "leader, 0", "function_LoseTrait:arg2:"},
        {"ImproveBestSkill", "leader, 0.5", "function_ImproveBestSkill:arg2:"},
        {"KillPerson", "second, -1", "function_KillPerson:arg2:"},
        {"KillRandomly", "second, 50", "function_KillRandomly:arg2:"},
        {"ResurrectPerson", "leader", "function_ResurrectPerson:"},
        {"SickenPerson", "leader, 1", "function_SickenPerson:arg2:"},
        {"WoundPerson", "leader, 1", "function_WoundPerson:arg2:"},
        {"WoundLeaders", "leader, 1, 1", "function_WoundLeaders:"},
    };
    return table;
}

// Used both when the scenes are written and when they are run, so the two cannot drift apart.
// SpiritCount becomes scene_CallSpiritCount.
QString sceneNameFor(const Call& call) { return QStringLiteral("scene_Call%1").arg(QLatin1String(call.name)); }

// One scene per call: the call as the right side of an assignment, then a mark that the scene
// went on.
QString callScenes()
{
    QString text;
    // The row for SpiritCanHelp gives the line answer = SpiritCanHelp("FOOD", 0), and a row
    // without arguments gives empty parentheses. The mark wentOn comes after the call, so it is
    // set only if the scene gets past it.
    for (const Call& call : calls())
        text += QStringLiteral("\nscene %1\ntrigger named\n    answer = %2(%3)\n    wentOn = 1\n    R\n")
                    .arg(sceneNameFor(call), QLatin1String(call.name), QLatin1String(call.arguments));
    return text;
}

class SpiritRaidAndPersonCallTest : public ::testing::Test {
protected:
    // The scenes of all rows are compiled into one bundle that lasts for the whole suite; the
    // tests only start the scene they need from it.
    static void SetUpTestSuite() { bundle = new GameTestBundle(callScenes()); }
    static void TearDownTestSuite()
    {
        delete bundle;
        bundle = nullptr;
    }
    static GameTestBundle* bundle;
    // Not static, so each test has its own recording. It covers everything run during a test,
    // which is why the tests clear it just before the part they want to observe.
    RecordingRegistry recording;
};

GameTestBundle* SpiritRaidAndPersonCallTest::bundle = nullptr;

TEST_F(SpiritRaidAndPersonCallTest, EveryNameReachesItsOwnBuiltIn)
{
    QSet<QString> names;
    for (const Call& call : calls()) {
        SCOPED_TRACE(call.name);
        names.insert(QString::fromLatin1(call.name));
        // A new game for every row, because many calls change the clan: someone killed by
        // KillPerson must not be missing from the rows after it.
        FunctionsGame g;
        // Runs after the game exists and before its scene starts, since the scene reads what is
        // prepared here.
        if (call.prepare) call.prepare(g);
        // Cleared after the preparation, so that only built-ins run by the scene are counted. The
        // log capture below starts just as late for the same reason.
        recording.clear();
        LogCapture log;
        g.run(sceneNameFor(call));
        // Asks whether the selector is among those that ran and not whether it is the only one,
        // since a scene may run other built-ins too. If it is missing, the message lists what ran
        // instead.
        EXPECT_TRUE(recording.ran().contains(QString::fromLatin1(call.selector))) << "ran: " << recording.ran().join(QLatin1Char(' ')).toStdString();
        // Reaching the built-in is not enough: this shows that the scene also went on to the line
        // after the call.
        EXPECT_EQ(FunctionsGame::integer("wentOn"), 1);
        for (const QString& line : log.lines()) {
            // Looks for the two traces a failed call leaves in the log: a name the registry does
            // not know, and a scene that was ended early, reported under its own name.
            EXPECT_FALSE(line.contains(QLatin1String("unknown built-in"))) << line.toStdString();
            EXPECT_FALSE(line.contains(QStringLiteral("%1 ends:").arg(sceneNameFor(call)))) << line.toStdString();
        }
    }
    // A set holds each name once, so a name listed twice makes it smaller than the table.
    EXPECT_EQ(names.size(), int(calls().size())) << "names listed twice";
}

TEST_F(SpiritRaidAndPersonCallTest, EveryNameOfTheTopicsIsInTheTable)
{
    QSet<QString> listed;
    for (const Call& call : calls()) listed.insert(QString::fromLatin1(call.selector));
    // A separate registry filled only by the four topics, so that built-ins of other topics in the
    // shared one do not count as missing rows.
    ScriptFunctionRegistry topics;
    OSLFunctions::registerSpiritsAndMyths(topics);
    OSLFunctions::registerRaidRecords(topics);
    OSLFunctions::registerPersonPicks(topics);
    OSLFunctions::registerPersonChanges(topics);
    const QStringList registered = topics.selectors();
    // Names every registered built-in that has no row, which the comparison of whole sets below
    // would not point out as plainly.
    for (const QString& selector : registered) EXPECT_TRUE(listed.contains(selector)) << selector.toStdString();
    // Also catches the opposite case, a row whose selector none of the four topics registers.
    EXPECT_EQ(QSet<QString>(registered.cbegin(), registered.cend()), listed);
}

// The sample chapter's own scenes call each of these topics as a game is played.
TEST_F(SpiritRaidAndPersonCallTest, ThePlayedSampleCallsEveryTopic)
{
    using Topic = void (*)(ScriptFunctionRegistry&);
    // The text is only for the trace of a failing check; the function fills an empty registry,
    // from which the selectors of the topic are read.
    const std::vector<std::pair<const char*, Topic>> topics{
        {"spirits, myths and rituals", &OSLFunctions::registerSpiritsAndMyths},
        {"raid records", &OSLFunctions::registerRaidRecords},
        {"person filters and picks", &OSLFunctions::registerPersonPicks},
        {"person tests and changes", &OSLFunctions::registerPersonChanges},
    };
    // The seed has to be set before the game starts, because it applies to the next game made. It
    // is fixed so that the two years play out the same way each time and the calls found do not
    // depend on chance.
    Game::setSeedForNextGame(17);
    Game& game = Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 0);
    // Taken back at once, so that games started by later tests do not inherit the seed.
    Game::setSeedForNextGame(std::nullopt);
    // Drops whatever ran while the game was being set up; only calls made during the played years
    // count.
    recording.clear();
    HeadlessSession session(game, 17, nullptr);
    ASSERT_TRUE(session.playYears(2)) << session.error().toStdString();
    // Two years repeat many calls, and the set keeps each selector once for the lookups below.
    const QSet<QString> ran(recording.ran().cbegin(), recording.ran().cend());
    for (const auto& [name, registerTopic] : topics) {
        SCOPED_TRACE(name);
        ScriptFunctionRegistry topic;
        registerTopic(topic);
        const QStringList selectors = topic.selectors();
        // One call from a topic is enough. That every single built-in can be reached is the matter
        // of the first test of this suite.
        EXPECT_TRUE(std::any_of(selectors.cbegin(), selectors.cend(), [&ran](const QString& s) { return ran.contains(s); }));
    }
    Game::reset();
}

}  // namespace
