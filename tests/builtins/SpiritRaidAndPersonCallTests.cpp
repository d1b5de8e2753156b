// Every built-in of the spirit, myth and ritual, raid record, person list and person change
// topics, called by a compiled scene with the call words the scene compiler writes, reaches its
// own entry of the registry under its exact selector, and runs without a fault.
#include "FunctionTestSupport.h"

#include "builtins/OSLClanLists.h"
#include "builtins/OSLPersonLists.h"
#include "builtins/OSLPlayerClanFunctions.h"
#include "headless/HeadlessSession.h"
#include "model/Lineage.h"
#include "script/ScriptFunctionRegistry.h"

#include <algorithm>
#include <functional>

namespace {

using Call = BuiltinCall;

// A family for the first leader, named by the variable "family".
void withFamily(FunctionsGame& g)
{
    // The plural form is passed separately from the singular, so it isn't derived from it by a
    // rule.
    Lineage* family = Lineage::addLineageWithName(QStringLiteral("Ashwood"), QStringLiteral("Ashwoods"));
    // Without a member in the family, a filter by family over the leader would have nobody to
    // find, so the first leader joins it before the scene runs.
    g.player->findPerson(g.leaders[0])->assignFamily(family);
    // The scene text can refer to the family only through a variable, so the name set here must
    // match the word "family" in the FamilyMembers row of the table.
    Game::setVariableToValue(QStringLiteral("family"), OSLValue::valueWithFamily(family));
}
// Only the riders' nursery adds named people.
void ridersNursery(FunctionsGame& g) { g.player->setCulture(4); }

// Gives the one table that both the scene text and the checks are made from. A row holds the
// script name, the argument text as it stands between the brackets, the exact selector and, where
// needed, a function that prepares the game. Because scenes() and the tests read the same rows,
// the compiled calls and the expected selectors can't drift apart.
const std::vector<Call>& spiritRaidAndPersonCalls()
{
    // The end of a selector follows the number of arguments: none gives no colon (FamilyCount),
    // one gives a single colon (Oldest), two add "arg2:" (HasTrait), and three or more go back to
    // a single colon (SkillAtLeast with three, TrackRaid with five). A new row has to keep to
    // this. The table is a function-local static, built on the first call, so the reference handed
    // out stays valid between tests.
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
    // Callers get a reference, not a copy, so looping over the result or taking its size again
    // reads the same rows.
    return table;
}

// The fixture passes itself to its base as a template argument, which lets the base reach the
// static scenes() below without an object of this class.
class SpiritRaidAndPersonCallTest : public SharedBundleTest<SpiritRaidAndPersonCallTest> {
public:
    // Has to be static and public, since the text belongs to the class as a whole and not to one
    // running test. It depends on the table alone, so a row added there brings its scene with it.
    static QString scenes() { return builtinCallScenes(spiritRaidAndPersonCalls()); }

protected:
    // GoogleTest builds a new fixture object for each test, so what one test recorded isn't there
    // when the next one starts. It is a member so that it exists before the test body creates its
    // first game.
    RecordingRegistry recording;
};

// Walks the table row by row, hands each call to the shared check together with a game and the
// recorder, and at the end makes sure that no name stands in two rows.
TEST_F(SpiritRaidAndPersonCallTest, EveryNameReachesItsOwnBuiltIn)
{
    // A set drops repeats, so its size shows whether a name was listed twice: ten rows with one
    // name repeated would leave nine entries.
    QSet<QString> names;
    for (const Call& call : spiritRaidAndPersonCalls()) {
        names.insert(QString::fromLatin1(call.name));
        // Each row gets its own game, because many of these calls change it. KillPerson, for
        // example, must not leave a later row with a council that lacks someone it names.
        FunctionsGame g;
        expectCallReachesItsBuiltIn(call, g, recording);
    }
    // This comparison covers names only; whether the selectors are complete is settled by the next
    // test.
    EXPECT_EQ(names.size(), int(spiritRaidAndPersonCalls().size())) << "names listed twice";
}

// Compares the selectors of the table with those that the four topics register, in both
// directions. A built-in added to one of these topics fails here until it has a row, and so does a
// row whose selector none of the four registers.
TEST_F(SpiritRaidAndPersonCallTest, EveryNameOfTheTopicsIsInTheTable)
{
    QSet<QString> listed;
    for (const Call& call : spiritRaidAndPersonCalls()) listed.insert(QString::fromLatin1(call.selector));
    // A registry of its own, filled by just the four calls below, keeps the built-ins of other
    // topics out of the comparison.
    ScriptFunctionRegistry topics;
    OSLFunctions::registerSpiritsAndMyths(topics);
    OSLFunctions::registerRaidRecords(topics);
    OSLFunctions::registerPersonPicks(topics);
    OSLFunctions::registerPersonChanges(topics);
    const QStringList registered = topics.selectors();
    // The loop comes before the comparison of whole sets so that a built-in without a row is
    // reported by its own selector.
    for (const QString& selector : registered) EXPECT_TRUE(listed.contains(selector)) << selector.toStdString();
    // Equal sets also rule out the opposite case, a selector in the table that isn't registered,
    // which the loop above can't notice.
    EXPECT_EQ(QSet<QString>(registered.cbegin(), registered.cend()), listed);
}

// The sample chapter's own scenes call each of these topics as a game is played (the end of a
// game only at its end).
TEST_F(SpiritRaidAndPersonCallTest, ThePlayedSampleCallsEveryTopic)
{
    using Topic = void (*)(ScriptFunctionRegistry&);
    // Pairs a label for the failure message with the function that registers the topic. A new
    // topic is checked against the played game once its pair is added here.
    const std::vector<std::pair<const char*, Topic>> topics{
        {"choices put to the player", &OSLFunctions::registerPrompts},
        {"treasures", &OSLFunctions::registerTreasure},
        {"scene tags and the queue", &OSLFunctions::registerQueue},
        {"the scene screen", &OSLFunctions::registerPresentation},
        {"missions away", &OSLFunctions::registerMissions},
        {"the year and the seasons", &OSLFunctions::registerCalendar},
        {"texts and lists", &OSLFunctions::registerTextAndLists},
        {"wealth", &OSLFunctions::registerWealth},
        {"the fight under way", &OSLFunctions::registerBattle},
        {"zones and directions", &OSLFunctions::registerMap},
        {"other clans: lists", &OSLFunctions::registerClanLists},
        {"other clans: attitudes", &OSLFunctions::registerClanAttitudes},
        {"other clans: rankings", &OSLFunctions::registerClanRankings},
        {"other clans: raids", &OSLFunctions::registerClanRaids},
        {"changes to other clans", &OSLFunctions::registerClanChanges},
        {"other clans: temples and the schism", &OSLFunctions::registerClanTemples},
        {"concerns and benefits", &OSLFunctions::registerConcerns},
        {"resources and conditions", &OSLFunctions::registerResources},
        {"the council ring", &OSLFunctions::registerCouncil},
        {"deities and temples", &OSLFunctions::registerDeities},
        {"spirits, myths and rituals", &OSLFunctions::registerSpiritsAndMyths},
        {"raid records", &OSLFunctions::registerRaidRecords},
        {"person filters and picks", &OSLFunctions::registerPersonPicks},
        {"person tests and changes", &OSLFunctions::registerPersonChanges},
    };
    // The seed applies to the next game started, so it has to be set before the start. It keeps
    // the played years, and with them the set of built-ins reached, from changing between runs.
    Game::setSeedForNextGame(4);
    Game& game = Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 0);
    // The seed is held outside the game object, so it is withdrawn here and a game started by a
    // later test doesn't inherit it.
    Game::setSeedForNextGame(std::nullopt);
    // Calls made while the game was starting are dropped; what counts below is what ran during the
    // five years.
    recording.clear();
    HeadlessSession session(game, 4, nullptr);
    // An assertion and not an expectation, because a session that broke off early would make the
    // topics below look uncalled for the wrong reason.
    ASSERT_TRUE(session.playYears(5)) << session.error().toStdString();
    // Both iterators must point into one container, so this relies on ran() giving the same list
    // each time. The set folds repeated calls into one entry and makes the lookups below cheap.
    const QSet<QString> ran(recording.ran().cbegin(), recording.ran().cend());
    for (const auto& [name, registerTopic] : topics) {
        SCOPED_TRACE(name);
        // Starts empty for each topic, so its selectors are those of this topic and nothing
        // carried over from the one before.
        ScriptFunctionRegistry topic;
        registerTopic(topic);
        const QStringList selectors = topic.selectors();
        // One built-in of the topic is enough. A topic that registers nothing fails too, since
        // any_of over an empty range is false.
        EXPECT_TRUE(std::any_of(selectors.cbegin(), selectors.cend(), [&ran](const QString& s) { return ran.contains(s); }));
    }
    // This test starts its game directly and not through FunctionsGame, so it also has to end it,
    // or the game would still be there for the next test.
    Game::reset();
}

}  // namespace
