// The running scene: a scene played to its end through responses and a prompt on the scene
// channel, how text is added, what answers become, and the faults of a wrong answer.
#include "GameTestSupport.h"
#include "game/Mission.h"
#include "platform/NotificationCenter.h"
#include "script/OSL.h"
#include "script/Script.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "script/ScriptFunctionRegistry.h"
#include "script/ScriptManager.h"
#include "script/ScriptVariableNames.h"

#include <gtest/gtest.h>

namespace {

// The tests depend on the details of these scenes. scene_Council has two responses and a prompt,
// scene_Short ends without any response, scene_Errand differs from it by its tag, and code_Quiet
// has the code trigger and shows no text. Changing a text or a label here means changing the
// expectations below.
const char kCouncilScenes[] = R"(
scene scene_Council
trigger named
    Text "The council meets by the fire."
    Response 1 talk "Talk it over"
    Response 2 leave "Leave"
    MakeChoice
    R
talk:
    Text "The elders talk late into the night."
    x = ChooseYesNo("Do they agree?")
    If x Then yes Else no
yes:
    agreed = 1
    Text "In the end they agree."
    R
no:
    agreed = 2
    Text "They part without agreeing."
    R
leave:
    Text "The chief walks out."
    R

scene scene_Short
trigger named
    Text "A short scene."
    shortRan += 1
    R

scene scene_Errand
trigger named
tags @keepcurrentmission
    Text "The party waits at the ford."
    R

scene code_Quiet
trigger code
    quietRan += 1
    R
)";

// The yes-or-no prompt as the script library will supply it.
void ChooseYesNoPrompt(OSL& osl, ScriptCall& call)
{
    // When the running script is not a Script, the caption and the responses are left alone, but
    // the choice is still requested.
    if (auto* scene = dynamic_cast<Script*>(osl.script())) {
        scene->setCaption(call.stringArgument(0));
        // The prompt takes the place of the responses on offer, so responseCount() is 0 while it
        // waits for its answer.
        scene->removeAllResponses();
    }
    // Hands over the position after the call, from which the scene goes on once the answer is
    // known.
    osl.choose(call.resumePosition, kChooseYesNo);
}

class ScriptTest : public SharedBundleTest<ScriptTest> {
public:
    static QString scenes() { return QString::fromUtf8(kCouncilScenes); }

protected:
    void SetUp() override
    {
        // replace returns the entry that was there before, or null if there was none; TearDown
        // needs it to leave the shared registry as it was.
        previous = ScriptFunctionRegistry::shared().replace(QStringLiteral("chooseYesNo:pos:"), &ChooseYesNoPrompt);
        game = &Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 0);
        // Counted once the game has started, so that the game's own observers are part of the
        // number.
        observersBefore = NotificationCenter::defaultCenter().observerCount();
    }
    void TearDown() override
    {
        // The order matters here. The test's observers go first, and the count is compared while
        // the game still exists, since its observers were counted in SetUp too. Only then is the
        // game reset.
        NotificationCenter::defaultCenter().removeObserversOf(this);
        EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(), observersBefore) << "an observer outlives the test";
        Game::reset();
        // With no earlier entry the name is removed altogether; otherwise the test's prompt would
        // stay registered for later tests.
        if (previous)
            ScriptFunctionRegistry::shared().replace(QStringLiteral("chooseYesNo:pos:"), previous);
        else
            ScriptFunctionRegistry::shared().remove(QStringLiteral("chooseYesNo:pos:"));
    }

    // Starts the scene and records the messages it posts. Every observer a test adds is removed
    // with the test: one left behind would write into a test object that is gone as soon as a
    // later scene is made at the address of this one.
    std::unique_ptr<Script> start(const QString& name)
    {
        auto scene = Script::scriptWithName(game->scripts(), name);
        // Added before the scene runs, because the first messages are posted during runWithOSL.
        // The scene is passed as the sender and the fixture as the observer, which is what
        // TearDown removes by.
        NotificationCenter::defaultCenter().addObserver(
            QString::fromLatin1(kSendToCurrentScene),
            [this](const Notification& n) { messages.append(n.userInfo.value(QStringLiteral("message")).toInt()); },
            scene.get(), this);
        // The fixture keeps the runner because the scene goes on after this method returns, with
        // doResponse and restart. A second start in the same test destroys the first runner, so
        // finish with one scene before starting the next.
        runner = std::make_unique<OSL>(&game->osl());
        scene->runWithOSL(*runner);
        return scene;
    }

    ScriptFunction previous = nullptr;
    Game* game = nullptr;
    std::unique_ptr<OSL> runner;
    // Message numbers in the order they were posted. The list is not emptied by start, so a test
    // with two scenes clears it in between.
    QList<int> messages;
    int observersBefore = 0;
};

TEST_F(ScriptTest, ASceneRunsThroughAResponseAndAChoiceToItsEnd)
{
    auto scene = start(QStringLiteral("scene_Council"));
    EXPECT_EQ(scene->text(), QStringLiteral("The council meets by the fire."));
    EXPECT_EQ(scene->responseCount(), 2);
    EXPECT_EQ(scene->responseText(2), QStringLiteral("Leave"));
    EXPECT_EQ(scene->whatChoice(), kChooseOptions);
    // Stopping at MakeChoice posts exactly one message, and the further stages of this test each
    // add one more.
    EXPECT_EQ(messages, QList<int>{kNewChoice});
    EXPECT_EQ(game->scripts().metadataForName(QStringLiteral("scene_Council"))->used, 1);
    EXPECT_EQ(game->scripts().metadataForName(QStringLiteral("scene_Council"))->noRepeat, 32767);

    // Runs from the label talk up to ChooseYesNo, where the prompt replaces the two responses and
    // sets its caption.
    scene->doResponse(1);
    EXPECT_EQ(scene->whatChoice(), kChooseYesNo);
    EXPECT_EQ(scene->caption(), QStringLiteral("Do they agree?"));
    EXPECT_EQ(scene->responseCount(), 0);
    EXPECT_EQ(messages, (QList<int>{kNewChoice, kNewChoice}));
    // Text added after a response goes to the result text, apart from the opening text of the
    // scene.
    EXPECT_EQ(scene->resultText(), QStringLiteral("The elders talk late into the night."));

    scene->setChoiceValue(1);
    EXPECT_EQ(scene->responseCount(), 1);  // the yes-or-no answer brings the responses back
    // setChoiceValue only stores the answer; restart is what resumes the scene. With x = 1 the
    // scene takes the label yes and sets agreed to 1, where the other branch would set 2.
    scene->restart();
    EXPECT_EQ(Game::integerVariable(QStringLiteral("agreed")), 1);
    EXPECT_EQ(scene->resultText(), QStringLiteral("In the end they agree."));
    EXPECT_EQ(messages, (QList<int>{kNewChoice, kNewChoice, kSceneFinal}));
    EXPECT_EQ(scene->result(), kSceneFinal);
    EXPECT_FALSE(runner->isStillRunning());

    game->setCurrentScene(scene->name(), 1);
    // Set to 1 first, so that the 0 read below can only come from completed().
    Game::setVariableToInteger(var_noDelta, 1);
    scene->completed();
    EXPECT_TRUE(game->isInSavableState());
    EXPECT_EQ(Game::integerVariable(var_noDelta), 0);
}

TEST_F(ScriptTest, AnAnswerWithoutResultTextEndsTheSceneAsDone)
{
    auto scene = start(QStringLiteral("scene_Council"));
    scene->doResponse(2);
    EXPECT_EQ(scene->resultText(), QStringLiteral("The chief walks out."));
    EXPECT_EQ(messages.last(), int(kSceneFinal));

    // Emptied so that the last check sees the messages of scene_Short alone.
    messages.clear();
    auto other = start(QStringLiteral("scene_Short"));
    EXPECT_EQ(other->text(), QStringLiteral("A short scene."));
    EXPECT_EQ(other->responseCount(), 0);
    // The same call gives kSceneFinal in the test above, where result text was added; here there
    // is none, so the message is kSceneDone.
    other->restart();  // nothing left to run: done, no result text
    EXPECT_EQ(messages, QList<int>{kSceneDone});
}

TEST_F(ScriptTest, RestartWithATriggeredSceneAndNoResponsesDoesNotResume)
{
    auto scene = start(QStringLiteral("scene_Short"));
    scene->setResult(kTriggerScript);
    // Leaves the scene queued on the next line as the only entry.
    game->queue().clear();
    game->queueScript(QStringLiteral("scene_Short"), -1);
    // Without the result set above and the queued scene, this call would post kSceneDone, as in
    // the previous test. The single message also shows that the start of scene_Short posted
    // nothing.
    scene->restart();
    EXPECT_EQ(messages, QList<int>{kTriggerScript});
    EXPECT_EQ(scene->result(), kTriggerScript);
}

TEST_F(ScriptTest, TextIsGluedOrPadded)
{
    Script scene(QStringLiteral("t"), 1, {});
    scene.appendText(QStringLiteral("The fire"));
    scene.appendText(QStringLiteral(", low,"));
    scene.appendText(QStringLiteral("burns."));
    scene.appendText(QString());
    scene.appendText(QStringLiteral("."));
    // Step by step: ", low," starts with punctuation and is glued on, "burns." gets a space in
    // front, the null string adds nothing, and the lone "." is glued on, which gives the two full
    // stops.
    EXPECT_EQ(scene.text(), QStringLiteral("The fire, low, burns.."));
    EXPECT_TRUE(scene.resultText().isEmpty());
    Script lines(QStringLiteral("u"), 1, {});
    lines.appendText(QStringLiteral("One\n"));
    lines.appendText(QStringLiteral("Two"));
    lines.appendText(QStringLiteral("\u201D she said"));
    // No space follows a line break, so "Two" starts its line cleanly, and a closing quotation
    // mark is glued to the word before it.
    EXPECT_EQ(lines.text(), QStringLiteral("One\nTwo\u201D she said"));
}

TEST_F(ScriptTest, AnswersBecomeValues)
{
    auto scene = start(QStringLiteral("scene_Short"));
    Game::setVariableToInteger(QStringLiteral("chosenGoods"), 10);
    Game::setVariableToInteger(QStringLiteral("chosenHerds"), 5);
    Game::setVariableToInteger(QStringLiteral("chosenHorses"), 2);
    Game::setVariableToInteger(var_horseTradeValue, 7);
    Game::setVariableToInteger(var_chosenElite, 3);
    Game::setVariableToInteger(var_chosenRegular, 4);
    struct Case {
        int kind;
        int answer;
        int value;
    };
    // The kinds answered with 0 take their value from the variables set above. Wealth is goods
    // plus herds, 10 + 5 = 15; with horses it is 15 + 2 * 7 = 29; military is 3 + 4 = 7. The
    // number and goods kinds hand the answer through.
    const Case cases[] = {
        {kChooseWealthAndHorses, 0, 29}, {kChooseTribute, 0, 29}, {kChooseWealth, 0, 15},
        {kChooseNumber, 6, 6},           {kChooseMilitary, 0, 7}, {kChooseGoods, 12, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        scene->setWhatChoice(c.kind);
        scene->setChoiceValue(c.answer);
        EXPECT_EQ(runner->value().integerValue(), c.value);
    }
    scene->setWhatChoice(kChooseWarriors);
    scene->setChoiceValue(9);
    // The whole answer goes to the elite and the regulars are set to 0, replacing the 3 and 4 from
    // above.
    EXPECT_EQ(Game::integerVariable(var_chosenElite), 9);
    EXPECT_EQ(Game::integerVariable(var_chosenRegular), 0);

    // A battle's outcome comes back as a negative answer.
    Script::setNestedUI(true);
    Game::setVariableToInteger(var_battleWinner, 1);
    // The value is taken from the winner variable and not from the answer: a winner of 1 gives 1,
    // and the -1 below gives 0. The nested flag is cleared on the way.
    scene->setChoiceValue(-1);
    EXPECT_EQ(runner->value().integerValue(), 1);
    EXPECT_FALSE(Script::nestedUI());
    Game::setVariableToInteger(var_battleWinner, -1);
    scene->setChoiceValue(-1);
    EXPECT_EQ(runner->value().integerValue(), 0);

    scene->setWhatChoice(kChooseSpirit);
    scene->setChoiceString(QStringLiteral("Raven"));
    EXPECT_EQ(runner->value().stringValue(), QStringLiteral("Raven"));
    scene->setWhatChoice(kChooseNumber);
    // Text is an answer only where the kind expects it; for a number it becomes zero.
    scene->setChoiceString(QStringLiteral("Raven"));
    EXPECT_TRUE(runner->value().isZero());
}

TEST_F(ScriptTest, TheClanPaysAndHearsItsAnswers)
{
    auto scene = start(QStringLiteral("scene_Short"));
    PlayerClan* clan = PlayerClan::playerClan();
    ASSERT_NE(clan, nullptr);

    // A sacrifice is paid in herds and goods, and remembered.
    clan->setGoods(50);
    clan->setHerds(200);
    game->setTime(61);
    Game::setVariableToInteger(QStringLiteral("chosenGoods"), 10);
    Game::setVariableToInteger(QStringLiteral("chosenHerds"), 25);
    scene->setWhatChoice(kChooseSacrifice);
    scene->setChoiceValue(0);
    // The value is 10 goods + 25 herds = 35. Each part is taken from its own stock, leaving 50 -
    // 10 = 40 goods and 200 - 25 = 175 herds, and the game time 61 is noted.
    EXPECT_EQ(runner->value().integerValue(), 35);
    EXPECT_EQ(clan->goods(), 40);
    EXPECT_EQ(clan->herds(), 175);
    EXPECT_EQ(clan->lastSacrifice(), 61);

    // A chosen leader collects a waiting reward.
    Person& leader = *clan->leaders().first();
    clan->addRewardForChoosing(1, leader);
    // Read after the reward is added and before the choice, so the difference of 1 comes from
    // collecting it.
    const int magic = clan->magic();
    scene->setWhatChoice(kChooseLeader);
    scene->setChoiceValue(leader.index());
    EXPECT_EQ(runner->value().personIndex(), leader.index());
    EXPECT_EQ(clan->magic(), magic + 1);
    // The reward is used up by the choice, so choosing the same leader again would not pay twice.
    EXPECT_EQ(clan->chooseLeaderReward(leader.index()), 0);

    // A spirit answered by number is the clan's n-th known spirit.
    clan->setSpiritKnowledge(QStringLiteral("Old Stag"), 1);
    clan->setSpiritKnowledge(QStringLiteral("Bramblewife"), 3);
    // Knowledge of 0 means the spirit is not known, so the numbering covers two spirits and the
    // answer 3 finds nothing.
    clan->setSpiritKnowledge(QStringLiteral("Hollow Mouth"), 0);
    scene->setWhatChoice(kChooseSpirit);
    scene->setChoiceValue(2);
    // Old Stag was added first but is the second in the numbering, so the clan's list does not
    // follow the order of the calls above.
    EXPECT_EQ(runner->value().stringValue(), QStringLiteral("Old Stag"));
    scene->setChoiceValue(3);
    EXPECT_TRUE(runner->value().isZero()) << "there is no third";
}

TEST_F(ScriptTest, AnswersThatDoNotFitAreFaults)
{
    auto scene = start(QStringLiteral("scene_Council"));
    scene->setWhatChoice(kChooseNumber);
    try {
        scene->setChoiceValues({1, 2});
        // Reached only when the call above does not throw; without it a missing assertion would
        // pass unnoticed.
        ADD_FAILURE() << "no assertion";
    } catch (const NSInternalInconsistencyException& e) {
        EXPECT_TRUE(e.reason().startsWith(QStringLiteral("kChooseNumber not implemented")));
    }
    try {
        // The scene offers responses 1 and 2, so 3 is the first number out of range.
        scene->doResponse(3);
        ADD_FAILURE() << "no assertion";
    } catch (const NSInternalInconsistencyException& e) {
        EXPECT_TRUE(e.reason().startsWith(QStringLiteral("Should not be told to do a non-existent response 3")));
    }
}

TEST_F(ScriptTest, CompletingASceneClearsTheCurrentMissionUnlessTheSceneKeepsIt)
{
    for (const auto& [name, kept] : {std::pair{"scene_Short", false}, std::pair{"scene_Errand", true}}) {
        SCOPED_TRACE(name);
        // A new mission for each scene, so the second round does not depend on what the first one
        // left behind.
        const auto mission = std::make_shared<Mission>();
        game->setCurrentMission(mission);
        auto scene = start(QString::fromLatin1(name));
        scene->restart();
        game->setCurrentScene(scene->name(), 1);
        scene->completed();
        EXPECT_EQ(game->currentMission() == mission, kept);
        // Checks that the mission was cleared and not just exchanged for another, which the
        // comparison above would not notice.
        EXPECT_EQ(game->currentMission() == nullptr, !kept);
    }
}

TEST_F(ScriptTest, CodeOnlyScenesAreNotReportedAsStarted)
{
    auto scene = start(QStringLiteral("code_Quiet"));
    EXPECT_EQ(Game::integerVariable(QStringLiteral("quietRan")), 1);
    // The scene did run, as quietRan shows, but its type stays 0; the description repeats that
    // type in brackets after the name.
    EXPECT_EQ(scene->type(), 0);
    EXPECT_NE(scene->description().indexOf(QStringLiteral("code_Quiet (0)")), -1);
}

}  // namespace
