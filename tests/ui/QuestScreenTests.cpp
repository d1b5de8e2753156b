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
#include "script/ScriptManager.h"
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

// The end of a quest shows the rune letterbox bars drawn across the top and the bottom of the
// picture on the tablet, the text standing between them. On the phone the screen has no
// letterbox bars at all.
TEST_F(QuestScreenTest, TheEndOfAQuestDrawsItsLetterboxPicturesOnTheTabletOnly)
{
    for (const DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        SCOPED_TRACE(DeviceProfile::current().name.toStdString());
        startGame(4);
        open();
        Game::sharedGame().scripts().addTag(QStringLiteral("@endQuest"), QStringLiteral("quest_ShowcaseJourney"));
        QPointer<QuestController> quest = showQuest(2);
        ASSERT_TRUE(quest);
        const QString top = Game::isMorvain() ? QStringLiteral("RaidLetterboxTop_") : QStringLiteral("RuneLetterboxTop_");
        EXPECT_EQ(quest->letterboxTop(), top);
        if (layout == DeviceLayout::Phone) {
            EXPECT_EQ(quest->letterboxTopView(), nullptr) << "the phone has no letterbox";
            EXPECT_EQ(quest->letterboxBottomView(), nullptr);
            EXPECT_TRUE(quest->findChildren<QLabel*>(QStringLiteral("letterboxTop")).isEmpty());
        } else {
            for (QLabel* bar : {quest->letterboxTopView(), quest->letterboxBottomView()}) {
                ASSERT_NE(bar, nullptr);
                SCOPED_TRACE(bar->objectName().toStdString());
                EXPECT_TRUE(bar->isVisible());
                EXPECT_EQ(bar->width(), quest->width());
                EXPECT_GT(bar->height(), 10);
                // Drawn: the screen's pixels there are the bar's, not the picture's.
                const QImage shown = quest->grab(bar->geometry()).toImage();
                QImage own(bar->size(), QImage::Format_ARGB32_Premultiplied);
                own.fill(Qt::transparent);
                bar->render(&own, QPoint(), QRegion(), QWidget::DrawChildren);
                const QColor middle = QColor::fromRgba(own.pixel(own.width() / 2 + 1, own.height() / 2));
                EXPECT_GT(middle.alpha(), 200) << "the bar paints itself";
                const QColor seen = QColor::fromRgba(shown.pixel(shown.width() / 2 + 1, shown.height() / 2));
                EXPECT_LT(std::abs(seen.red() - middle.red()) + std::abs(seen.green() - middle.green()) + std::abs(seen.blue() - middle.blue()), 12);
            }
            const QRect top = quest->letterboxTopView()->geometry();
            const QRect bottom = quest->letterboxBottomView()->geometry();
            EXPECT_EQ(top.top(), 0);
            EXPECT_EQ(bottom.bottom(), quest->height() - 1);
            const QRect text = quest->textHolder()->geometry();
            EXPECT_GT(text.top(), top.bottom()) << "the text stands between the bars";
            EXPECT_LT(text.bottom(), bottom.top());
            SaveScreenshot(screen.get(), QStringLiteral("QuestScreen-Letterbox-%1").arg(DeviceProfile::current().name));
        }
        GameController::sharedController().endScriptWithWinLose(0);
        settle();
        Game::sharedGame().scripts().removeTag(QStringLiteral("@endQuest"), QStringLiteral("quest_ShowcaseJourney"));
        screen.reset();
        Game::reset();
    }
}

}  // namespace
