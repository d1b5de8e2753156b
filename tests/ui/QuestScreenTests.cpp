// The quest screen on the game screen of a started game: the questers' row shows the people in
// "quester" and "quester2" (a single quester hides the other seats), the text stands on its
// side, a response resumes the quest and "Done" ends it; screenshots on the tablet and the phone.
#include "GameScreenFixture.h"
#include "DrawingChecks.h"
#include "SceneTestSupport.h"
#include "TestSupport.h"

#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "script/QueueKinds.h"
#include "ui/scene/QuestController.h"
#include "ui/screens/AdvisorsView.h"
#include "ui/shell/GameController.h"
#include "ui/toolkit/LeaderButton.h"
#include "ui/toolkit/UIView+Corvel.h"

#include <QLabel>

namespace {

class QuestScreenTest : public GameScreenFixture {
protected:
    QuestController* showQuest(int questers)
    {
        const PlayerClan* us = PlayerClan::playerClan();
        Game::setVariableToPerson(QStringLiteral("quester"), us->ringMember(2), us->ring(2));
        if (questers > 1) Game::setVariableToPerson(QStringLiteral("quester2"), us->ringMember(3), us->ring(3));
        else Game::setVariableToInteger(QStringLiteral("quester2"), 0);
        Game::sharedGame().setCurrentScene(QStringLiteral("quest_ShowcaseJourney"), kQueueQuest);
        screen->showScene(QStringLiteral("quest_ShowcaseJourney"), kQueueQuest, false);
        settle();
        return qobject_cast<QuestController*>(screen->installedScreen());
    }
};

// Two questers fill the first two seats of the row, the third stays hidden; with one quester only
// the first seat shows. The row stands away from the text, and it is a quest row without a crown.
TEST_F(QuestScreenTest, TheQuestersRowShowsThePeopleOnTheQuest)
{
    startGame(3);
    open();
    struct Case {
        int questers;
    };
    for (const Case& c : {Case{2}, Case{1}}) {
        SCOPED_TRACE(c.questers);
        QPointer<QuestController> quest = showQuest(c.questers);
        ASSERT_TRUE(quest);
        AdvisorsView* row = quest->advisors();
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->isQuest());
        EXPECT_EQ(row->advisorCount(), 3);
        EXPECT_FALSE(row->chiefBadge());
        const PlayerClan* us = PlayerClan::playerClan();
        EXPECT_EQ(row->leaderAtPosition(1), us->ringMember(2));
        EXPECT_EQ(row->leaderAtPosition(2), c.questers > 1 ? us->ringMember(3) : nullptr);
        EXPECT_EQ(row->leaderAtPosition(3), nullptr);
        for (int seat = 1; seat <= 3; ++seat) EXPECT_EQ(row->buttonAtPosition(seat)->parentWidget()->isHidden(), seat > c.questers) << seat;
        EXPECT_EQ(quest->position(), 1);
        EXPECT_GT(row->geometry().left(), quest->textHolder()->geometry().right()) << "the row stands away from the text";
        EXPECT_TRUE(row->isMythic()) << "without expeditionAdvice the questers speak for themselves";
        SaveScreenshot(screen.get(), QStringLiteral("QuestScreen-%1-%2").arg(c.questers).arg(DeviceProfile::current().name));
        GameController::sharedController().endScriptWithWinLose(0);
        settle();
    }
}

// A response resumes the quest and "Done" ends it.
TEST_F(QuestScreenTest, AResponseResumesTheQuestAndDoneEndsIt)
{
    startGame(4);
    open();
    QPointer<QuestController> quest = showQuest(2);
    ASSERT_TRUE(quest);
    ASSERT_TRUE(scenetest::answerOnce(quest));
    settle();
    ASSERT_TRUE(quest->proceedButton());
    EXPECT_EQ(quest->proceedButton()->title(0), QStringLiteral("Done"));
    QTest::mouseClick(quest->proceedButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(!quest || screen->installedScreen() != quest.data()) << "the turn loop took the quest off the screen";
}

// Space fades the text and the questers' row away to show the picture, and back; the picture's
// click does the same.
TEST_F(QuestScreenTest, SpaceAndThePictureToggleTheText)
{
    startGame(4);
    open();
    QPointer<QuestController> quest = showQuest(2);
    ASSERT_TRUE(quest);
    quest->setFocus();
    QTest::keyClick(quest, Qt::Key_Space);
    settle();
    EXPECT_TRUE(quest->backgroundRevealed());
    EXPECT_EQ(quest->textAlpha(), 0.0);
    EXPECT_FALSE(quest->textHolder()->isVisible());
    EXPECT_DOUBLE_EQ(UIViewCorvel::alpha(quest->advisors()), 0.0) << "the questers go with the text";
    QTest::mouseClick(quest->background(), Qt::LeftButton, {}, QPoint(20, 20));
    settle();
    EXPECT_FALSE(quest->backgroundRevealed());
    EXPECT_EQ(quest->textAlpha(), 1.0);
    EXPECT_TRUE(quest->textHolder()->isVisible());
    EXPECT_DOUBLE_EQ(UIViewCorvel::alpha(quest->advisors()), 1.0);
}

// The quest screen on the phone, for people to look at.
TEST_F(QuestScreenTest, ScreenshotsOnThePhone)
{
    useLayout(DeviceLayout::Phone);
    startGame(3);
    open();
    QPointer<QuestController> quest = showQuest(2);
    ASSERT_TRUE(quest);
    SaveCheckedScreenshot(screen.get(), QStringLiteral("QuestScreen-2-%1").arg(DeviceProfile::current().name));
}

}  // namespace
