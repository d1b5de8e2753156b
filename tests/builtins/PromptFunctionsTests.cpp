// The prompts: a scene stops on its question and goes on with the player's answer; the bounds
// each amount prompt offers, the one-shot minimums that raise them once, an amount that cannot be
// chosen at all, and the battle requests.
#include "FunctionTestSupport.h"

#include "script/ScriptTypes.h"
#include "TraceCapture.h"

namespace {

// Most of these scenes follow one pattern: the prompt's value goes into answer, and the next line
// sets wentOn to 1. A test can then tell a scene that waits or was broken off (wentOn is 0) from
// one that went on (wentOn is 1).
const char kPromptScenes[] = R"(
scene scene_Count
trigger named
    Text "The elders count the herd."
    counted = ChooseNumber("How many?", 2, 9) + 100
    wentOn = 1
    R

scene scene_Herds
trigger named
    answer = ChooseHerds("How many cows?")
    wentOn = 1
    R

scene scene_Goods
trigger named
    answer = ChooseGoods("How many goods?")
    wentOn = 1
    R

scene scene_Horses
trigger named
    answer = ChooseHorses("How many horses?")
    wentOn = 1
    R

scene scene_Elite
trigger named
    answer = ChooseElite("How many warriors?")
    wentOn = 1
    R

scene scene_Wealth
trigger named
    answer = ChooseWealth("How much?")
    wentOn = 1
    R

scene scene_Sacrifice
trigger named
    answer = ChooseSacrifice("How much?")
    wentOn = 1
    R

scene scene_Escort
trigger named
    answer = ChooseEscort("How many go along?")
    wentOn = 1
    R

scene scene_Shortcall
trigger named
    answer = ChooseShortcall("How many are called?")
    wentOn = 1
    R

scene scene_Deity
trigger named
    answer = ChooseDeity("Which deity?", 3)
    R

scene scene_BadSkill
trigger named
    answer = ChooseLeader("Who?", leader, 9)
    wentOn = 1
    R

scene scene_HerdRaidOnNobody
trigger named
    answer = DoHerdRaid(0)
    wentOn = 1
    R

scene scene_HonorRaid
trigger named
    won = DoHonorRaid(rival)
    wentOn = 1
    R

scene scene_NoTribute
trigger named
    answer = ChooseTributeFrom("What tribute?", 0, 2)
    wentOn = 1
    R

scene scene_LeaderAfterText
trigger named
    n = ChooseNumber("How many go?", 1, 5)
    Text "The elders nod."
    who = ChooseLeader("Who leads them?", leaders, 1)
    wentOn = 1
    R

scene scene_ClanWithoutList
trigger named
    answer = ChooseClan("Which clan?")
    wentOn = 1
    R

scene scene_YesNo
trigger named
    Response 1 one "One"
    Response 2 two "Two"
    agreed = ChooseYesNo("Agreed?")
    R
one:
    R
two:
    R
)";

// The tests work in two steps: g.run plays a scene up to its prompt, where the bounds and the kind
// of choice can be read from the Script, and g.answer hands in the player's choice and lets the
// same scene go on.
class PromptFunctionsTest : public SharedBundleTest<PromptFunctionsTest> {
public:
    static QString scenes() { return QString::fromLatin1(kPromptScenes); }
};

// The prompt stands inside a sum, so the scene has to stop halfway through an expression and
// finish it later: the answer 7 gives 7 + 100 = 107.
TEST_F(PromptFunctionsTest, APromptStopsTheSceneAndItsAnswerIsTheValueOfTheCall)
{
    FunctionsGame g;
    TraceCapture trace;
    LogCapture log;
    Script& s = g.run(QStringLiteral("scene_Count"));
    EXPECT_TRUE(g.runner->isStillRunning());
    EXPECT_EQ(s.whatChoice(), kChooseNumber);
    EXPECT_EQ(s.caption(), QStringLiteral("How many?"));
    EXPECT_EQ(s.minValue(), 2);
    EXPECT_EQ(s.maxValue(), 9);
    EXPECT_TRUE(g.messages.contains(kNewChoice));
    // The line after the prompt has not run, so the scene really waits and has not gone on with a
    // made-up answer.
    EXPECT_EQ(FunctionsGame::integer("wentOn"), 0);
    EXPECT_FALSE(log.contains(QStringLiteral("returned:"))) << "a prompt that waits has no result yet";

    g.answer(7);
    EXPECT_EQ(FunctionsGame::integer("counted"), 107);
    EXPECT_EQ(FunctionsGame::integer("wentOn"), 1);
}

// The bounds of the amount prompts from the clan's stock and the variables that cap them: the
// chapter's constants "chooseWealthMax" and "chooseHorsesMax", and "maxWealth" when a scene set it.
TEST_F(PromptFunctionsTest, AmountPromptsOfferTheirBounds)
{
    // The kind is what whatChoice() must report. The maximum is a function and not a number,
    // because some limits are chapter variables that can be read only once a game exists, and the
    // table is built before the first one.
    struct Case {
        const char* scene;
        std::function<void(FunctionsGame&)> state;
        int kind;
        int minimum;
        std::function<int()> maximum;
    };
    // Reads the limit at the moment of the call, so it must not be called before a FunctionsGame
    // has been built.
    auto wealthCap = [] { return FunctionsGame::integer("chooseWealthMax"); };
    // An amount prompt offers the smaller of the stock and the limit: 40 goods under a maxWealth
    // of 80 give 40, and 400 goods give 80. Warriors are offered in full here. The wealth,
    // sacrifice, escort and shortcall cases set no stock and expect the fixed maximums 500 and
    // 150.
    const std::vector<Case> cases{
        // Below 100 head the whole herd may go, capped by the wealth limit.
        {"scene_Herds", [](FunctionsGame& g) { g.player->setHerds(90); }, kChooseHerds, 1,
         [&] { return std::min(wealthCap(), 90); }},
        // From 100 head only a fifth of the herd.
        {"scene_Herds", [](FunctionsGame& g) { g.player->setHerds(250); }, kChooseHerds, 1,
         [&] { return std::min(wealthCap(), 50); }},
        // "maxWealth" wins over the chapter's limit when it is set.
        {"scene_Herds", [](FunctionsGame& g) { g.player->setHerds(90); FunctionsGame::set("maxWealth", 30); },
         kChooseHerds, 1, [] { return 30; }},
        {"scene_Goods", [](FunctionsGame& g) { g.player->setGoods(40); FunctionsGame::set("maxWealth", 80); },
         kChooseGoods, 1, [] { return 40; }},
        {"scene_Goods", [](FunctionsGame& g) { g.player->setGoods(400); FunctionsGame::set("maxWealth", 80); },
         kChooseGoods, 1, [] { return 80; }},
        {"scene_Horses", [](FunctionsGame& g) { g.player->setHorses(12); }, kChooseHorses, 1,
         [] { return std::min(FunctionsGame::integer("chooseHorsesMax"), 12); }},
        {"scene_Elite", [](FunctionsGame& g) { g.player->setWarriors(33); }, kChooseWarriors, 1, [] { return 33; }},
        {"scene_Wealth", [](FunctionsGame&) {}, kChooseWealth, 1, [] { return 500; }},
        {"scene_Wealth", [](FunctionsGame&) { FunctionsGame::set("minimumWealth", 5); }, kChooseWealth, 5,
         [] { return 500; }},
        {"scene_Sacrifice", [](FunctionsGame&) { FunctionsGame::set("minimumWealth", 7); }, kChooseSacrifice, 7,
         [] { return 150; }},
        {"scene_Escort", [](FunctionsGame&) {}, kChooseEscort, 2, [] { return 150; }},
        {"scene_Escort", [](FunctionsGame&) { FunctionsGame::set("allowZeroWarriors", 1); }, kChooseEscort, 0,
         [] { return 150; }},
        {"scene_Shortcall", [](FunctionsGame&) { FunctionsGame::set("allowZeroWarriors", 1); }, kChooseShortcall, 0,
         [] { return 150; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        FunctionsGame g;
        // With 250 head a fifth is 50. Were the chapter's limit 50 or less, the smaller of the two
        // would be the limit and the case would no longer prove the rule of the fifth.
        ASSERT_GT(wealthCap(), 50) << "the sample chapter's limit lies above a fifth of the large herd";
        // The state goes in between building the game and running the scene, because the prompt
        // works out its bounds when it is reached.
        c.state(g);
        Script& s = g.run(QString::fromLatin1(c.scene));
        EXPECT_EQ(s.whatChoice(), c.kind);
        EXPECT_EQ(s.minValue(), c.minimum);
        // Evaluated in the same game as the prompt, so both sides see the same chapter limits and
        // the same maxWealth.
        EXPECT_EQ(s.maxValue(), c.maximum());
        EXPECT_TRUE(g.runner->isStillRunning());
    }
}

// Both flags go through the same steps: set once, then two prompts in one game. The first must use
// the flag and the second must be back at the ordinary minimum.
TEST_F(PromptFunctionsTest, ARaisedMinimumCountsForOnePromptOnly)
{
    for (const char* flag : {"minimumWealth", "allowZeroWarriors"}) {
        SCOPED_TRACE(flag);
        FunctionsGame g;
        // Picks the scene and the numbers that belong to the flag: the escort prompt drops from 2
        // to 0, and the wealth prompt rises from 1 to 5.
        const bool warriors = QLatin1String(flag) == QLatin1String("allowZeroWarriors");
        const QString scene = warriors ? QStringLiteral("scene_Escort") : QStringLiteral("scene_Wealth");
        FunctionsGame::set(flag, warriors ? 1 : 5);
        // The number is copied out at once, before the second run starts another scene.
        const int raised = g.run(scene).minValue();
        // The flag is cleared when the prompt is put up, not when it is answered, for no answer
        // has been given at this point.
        EXPECT_EQ(FunctionsGame::integer(flag), 0) << "consumed by the first prompt";
        const int plain = g.run(scene).minValue();
        EXPECT_EQ(raised, warriors ? 0 : 5);
        // The ordinary minimums again: 2 for an escort and 1 for wealth.
        EXPECT_EQ(plain, warriors ? 2 : 1);
    }
}

// Asking for an amount the clan does not have does not stop the scene on a choice that cannot be
// made: it goes on with the most there is, or 0.
TEST_F(PromptFunctionsTest, AnAmountThatCannotBeChosenIsAnsweredAtOnce)
{
    struct Case {
        const char* scene;
        std::function<void(FunctionsGame&)> state;
        int answer;
    };
    // In each case the maximum lies below the minimum. With no goods it is 0 against 1; with 4
    // head and a minimum of 10 it is 4 against 10, and the scene goes on with 4.
    const std::vector<Case> cases{
        {"scene_Goods", [](FunctionsGame& g) { g.player->setGoods(0); }, 0},
        {"scene_Horses", [](FunctionsGame& g) { g.player->setHorses(0); }, 0},
        {"scene_Elite", [](FunctionsGame& g) { g.player->setWarriors(0); }, 0},
        // A raised minimum above what the clan has: the whole of it.
        {"scene_Herds",
         [](FunctionsGame& g) {
             g.player->setHerds(4);
             FunctionsGame::set("minimumWealth", 10);
         },
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        FunctionsGame g;
        c.state(g);
        // A value that no case expects, so that an answer of 0 shows the call has written it and
        // is not just an unset variable.
        FunctionsGame::set("answer", -1);
        g.run(QString::fromLatin1(c.scene));
        EXPECT_FALSE(g.runner->isStillRunning());
        // No choice was announced, so the player is not shown a prompt that has no valid answer.
        EXPECT_FALSE(g.messages.contains(kNewChoice));
        EXPECT_EQ(FunctionsGame::integer("answer"), c.answer);
        EXPECT_EQ(FunctionsGame::integer("wentOn"), 1);
    }
}

// A wrong type is not fatal: after the log entry the scene still waits at the general prompt for a
// deity.
TEST_F(PromptFunctionsTest, AnUnknownDeityTypeIsLoggedAndAsksForADeity)
{
    FunctionsGame g;
    LogCapture log;
    Script& s = g.run(QStringLiteral("scene_Deity"));
    EXPECT_TRUE(log.contains(QStringLiteral("unknown ChooseDeity type 3")));
    EXPECT_EQ(s.whatChoice(), kChooseDeity);
    EXPECT_TRUE(g.runner->isStillRunning());
}

// These two mistakes break the scene off: skill 9 cannot be used to filter people, and 0 is not a
// clan to take tribute from. Other wrong calls are milder; ChooseClan without its list, for one,
// logs the mistake and goes on with 0.
TEST_F(PromptFunctionsTest, ContentErrorsEndTheSceneWithTheirAssertion)
{
    struct Case {
        const char* scene;
        const char* assertion;
    };
    for (const Case& c : {Case{"scene_BadSkill", "chooseLeader: skill: 9 not filterable"},
                          Case{"scene_NoTribute", "ChooseTributeFrom needs clan"}}) {
        SCOPED_TRACE(c.scene);
        FunctionsGame g;
        LogCapture log;
        g.run(QString::fromLatin1(c.scene));
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.assertion)));
        EXPECT_EQ(FunctionsGame::integer("wentOn"), 0);
    }
}

// The first prompt is there so that the text comes after an answer. The scene then stops twice
// more: once to show that text by itself, and once for the choice of a leader.
TEST_F(PromptFunctionsTest, ALeaderIsChosenOnlyAfterTheTextWaitingToBeShown)
{
    FunctionsGame g;
    // The list the scene passes to ChooseLeader is put together here from the two known leaders,
    // and has to be stored under its name before the run.
    OSLValue leaders;
    for (int index : g.leaders) leaders.addPerson(g.player->findPerson(index), index);
    Game::setVariableToValue(QStringLiteral("leaders"), leaders);
    Script& s = g.run(QStringLiteral("scene_LeaderAfterText"));
    g.answer(2);
    // The text written since the answer is shown alone first.
    EXPECT_TRUE(g.messages.contains(kShowTextOnly));
    // The choice of a leader is held back, not dropped: the scene is still running and has not
    // reached that prompt.
    EXPECT_NE(s.whatChoice(), kChooseLeader);
    EXPECT_TRUE(g.runner->isStillRunning());

    // Stands for the player having read the text. The scene takes up the ChooseLeader line it had
    // put off, with its caption and skill in place.
    s.restart();
    EXPECT_EQ(s.whatChoice(), kChooseLeader);
    EXPECT_EQ(s.caption(), QStringLiteral("Who leads them?"));
    EXPECT_EQ(s.whatSkill(), 1);
    EXPECT_EQ(s.list().count(), 2) << "this chapter lists the people as given";
    // A leader is answered with the person's index, not with a position in the list, and the scene
    // receives the person.
    g.answer(g.leaders[1]);
    EXPECT_EQ(FunctionsGame::value("who").personIndex(), g.leaders[1]);
    EXPECT_EQ(FunctionsGame::integer("wentOn"), 1);
}

TEST_F(PromptFunctionsTest, AChoiceOfAClanWithoutCandidatesIsLoggedAndAnswersZero)
{
    FunctionsGame g;
    // Set to 9 first, so that the 0 checked below must have been written by the call.
    FunctionsGame::set("answer", 9);
    LogCapture log;
    g.run(QStringLiteral("scene_ClanWithoutList"));
    EXPECT_TRUE(log.contains(QStringLiteral("ChooseClan needs 2 arguments, not 1")));
    EXPECT_FALSE(g.messages.contains(kNewChoice));
    EXPECT_TRUE(FunctionsGame::value("answer").isZero());
    EXPECT_EQ(FunctionsGame::integer("wentOn"), 1);
}

// Yes or no uses buttons of its own, so the two responses already declared must not be on offer at
// the same time. They are kept and come back: 0 while the question is open, 2 after the answer.
TEST_F(PromptFunctionsTest, YesOrNoSetsTheResponsesAsideUntilAnswered)
{
    FunctionsGame g;
    Script& s = g.run(QStringLiteral("scene_YesNo"));
    EXPECT_EQ(s.whatChoice(), kChooseYesNo);
    EXPECT_EQ(s.responseCount(), 0);
    g.answer(1);
    EXPECT_EQ(FunctionsGame::integer("agreed"), 1);
    EXPECT_EQ(s.responseCount(), 2);
}

TEST_F(PromptFunctionsTest, ABattleRequestAgainstNoClanIsLoggedAndAnswersZero)
{
    FunctionsGame g;
    LogCapture log;
    // As a trace of the call, answer must change from 9 to 0.
    FunctionsGame::set("answer", 9);
    g.run(QStringLiteral("scene_HerdRaidOnNobody"));
    EXPECT_TRUE(log.contains(QStringLiteral("DoHerdRaid vs non-clan")));
    EXPECT_TRUE(FunctionsGame::value("answer").isZero());
    EXPECT_EQ(FunctionsGame::integer("wentOn"), 1);
    // A refused battle must not leave the flag for a nested screen set, as no battle screen will
    // come to clear it.
    EXPECT_FALSE(Script::nestedUI());
}

// The request stops the scene like a prompt, but what it waits for is the battle screen. The rival
// and the objective are handed over in script variables, and the outcome comes back the same way.
TEST_F(PromptFunctionsTest, ABattleRequestSetsUpTheRaidAndGoesOnWithItsOutcome)
{
    FunctionsGame g;
    g.run(QStringLiteral("scene_HonorRaid"));
    EXPECT_TRUE(g.runner->isStillRunning());
    EXPECT_TRUE(g.messages.contains(kDoOffensiveHonorRaid));
    EXPECT_TRUE(FunctionsGame::value("otherClan").isEqualToClan(g.rival));
    EXPECT_EQ(FunctionsGame::integer("objective"), 8);
    // The flag stays set for as long as the battle screen is in front of the scene.
    EXPECT_TRUE(Script::nestedUI());

    // The battle screen has been played: the player's side won.
    FunctionsGame::set("battleWinner", 1);
    // The outcome has to be in battleWinner by now, because the scene goes on from this call and
    // stores the result in won.
    g.answer(kNestedScriptDone);
    EXPECT_EQ(FunctionsGame::integer("won"), 1);
    EXPECT_EQ(FunctionsGame::integer("wentOn"), 1);
    EXPECT_FALSE(Script::nestedUI());
}

}  // namespace
