// The scene screen on the game screen of a started game of the sample chapter: the text on
// either side, a response resuming the scene and "Done" ending it, the council's faces after an
// answer, the mini raid dialog's rules, and screenshots of each on the tablet and the phone. The
// council's advice and the saga panel, opened by the player's clicks, are tried in the game's
// window (SceneCouncilWindowTests), the Saga screen's restore there too (GameWindowTests).
#include "GameScreenFixture.h"
#include "DrawingChecks.h"
#include "SceneTestSupport.h"
#include "ScreenPlayer.h"
#include "TestSupport.h"
#include "WaitUntil.h"

#include "combat/Combat.h"
#include "game/ConcernTypes.h"
#include "model/Person.h"
#include "model/PersonTypes.h"
#include "platform/Assert.h"
#include "playerclan/PlayerClan.h"
#include "script/QueueKinds.h"
#include "script/Script.h"
#include "ui/scene/SceneController.h"
#include "ui/screens/AdvisorsView.h"
#include "ui/screens/SagaView.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/AdvisorHelper.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/LeaderButton.h"
#include "ui/toolkit/RingSlider.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/VarnholDialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>

namespace {

class SceneScreenTest : public GameScreenFixture {
protected:
    SceneController* showScene(const QString& name)
    {
        Game::sharedGame().setCurrentScene(name, kQueueScene);
        screen->showScene(name, kQueueScene, false);
        settle();
        auto* scene = qobject_cast<SceneController*>(screen->installedScreen());
        EXPECT_NE(scene, nullptr) << "the scene screen plays " << name.toStdString();
        return scene;
    }
    static QStringList texts(InteractiveController* scene)
    {
        QStringList out;
        for (QWidget* view : scene->columnViews())
            if (auto* label = qobject_cast<QLabel*>(view)) out << label->text();
        return out;
    }
    static QList<StandardButton*> responses(InteractiveController* scene)
    {
        QList<StandardButton*> out;
        for (QWidget* view : scene->columnViews())
            if (auto* button = qobject_cast<StandardButton*>(view); button && button->property("response").toBool()) out << button;
        return out;
    }
    AdvisorsView* row() const { return screen->guidance()->advisorsRow(); }
};

// A scene whose script puts its text on the left stands its panel at the left edge, the advisors
// row's faces at the right; a scene at the right (its script gives 0) the other way round.
TEST_F(SceneScreenTest, TheTextStandsOnTheSideItsSceneGives)
{
    startGame(3);
    open();
    struct Case {
        const char* scene;
        int side;
    };
    for (const Case& c : {Case{"scene_ShowcaseWell", 1}, Case{"scene_ShowcaseTraders", 3}}) {
        SCOPED_TRACE(c.scene);
        QPointer<SceneController> scene = showScene(QString::fromLatin1(c.scene));
        ASSERT_TRUE(scene);
        EXPECT_EQ(scene->position(), c.side);
        EXPECT_EQ(scene->slide(), 0.0) << "the text has slid in";
        EXPECT_FALSE(scene->backgroundRevealed());
        const QRect panel = scene->panel()->geometry();
        if (c.side == 1) EXPECT_LT(panel.center().x(), scene->width() / 2);
        else EXPECT_GT(panel.center().x(), scene->width() / 2);
        EXPECT_TRUE(scene->rect().contains(panel)) << "the panel is on screen";
        EXPECT_EQ(screen->guidance()->textPosition(), c.side);
        EXPECT_EQ(row()->textPosition(), c.side) << "the faces stand away from the text";
        // The panel is no taller than its text needs.
        EXPECT_LT(panel.height(), scene->height() * 3 / 4);
        SaveScreenshot(screen.get(), QStringLiteral("SceneScreen-%1-%2").arg(c.side == 1 ? QStringLiteral("Left") : QStringLiteral("Right"),
                                                                                DeviceProfile::current().name));
        GameController::sharedController().endScriptWithWinLose(0);
        settle();
    }
}

// The scene's picture fills the screen and keeps its shape on every profile: the phone's wider
// screen shows the middle of a 4:3 picture, never the picture squashed.
TEST_F(SceneScreenTest, ThePictureKeepsItsShape)
{
    for (const DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        SCOPED_TRACE(DeviceProfile::current().name.toStdString());
        startGame(3);
        open();
        QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseWell"));
        ASSERT_TRUE(scene);
        QLabel* background = scene->background();
        // A round mark in the middle of a 4:3 picture.
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(Qt::white);
        {
            QPainter p(&picture);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawEllipse(QPointF(200, 150), 100, 100);
        }
        background->setPixmap(QPixmap::fromImage(picture));
        QImage shown(background->size(), QImage::Format_RGB32);
        shown.fill(Qt::white);
        background->render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
        const auto dark = [&shown](int x, int y) { return qGray(shown.pixel(x, y)) < 128; };
        int across = 0, down = 0;
        for (int x = 0; x < shown.width(); ++x) across += dark(x, shown.height() / 2);
        for (int y = 0; y < shown.height(); ++y) down += dark(shown.width() / 2, y);
        ASSERT_GT(down, 0);
        EXPECT_NEAR(double(across) / down, 1.0, 0.05) << across << " by " << down;
        EXPECT_GE(down, shown.height() * 2 / 3 - 2) << "the picture fills the screen's height";
        GameController::sharedController().endScriptWithWinLose(0);
        settle();
        screen.reset();
        Game::reset();
    }
}

// Response 2 resumes the scene in its branch; "Done" slides the text away and hands the game
// back to the turn loop, which takes the scene off the screen.
TEST_F(SceneScreenTest, ResponseTwoResumesTheSceneAndDoneEndsIt)
{
    startGame(4);
    open();
    QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseWell"));
    ASSERT_TRUE(scene);
    EXPECT_TRUE(texts(scene).first().startsWith(QStringLiteral("The well below the hall has run dry")));
    QList<StandardButton*> first = responses(scene);
    ASSERT_EQ(first.size(), 2);
    QTest::mouseClick(first[1], Qt::LeftButton);
    settle();
    EXPECT_EQ(scene->introText()->text(), QStringLiteral("Drive the cattle down to the river"));
    EXPECT_TRUE(texts(scene).contains(QStringLiteral("The herders drive the cattle down to the river, and the calves drink their fill.")));
    ASSERT_TRUE(scene->proceedButton());
    EXPECT_EQ(scene->proceedButton()->title(0), QStringLiteral("Done"));
    // Centred under the text.
    QWidget* column = scene->proceedButton()->parentWidget()->parentWidget();
    ASSERT_NE(column, nullptr);
    const int middle = scene->proceedButton()->mapTo(column, scene->proceedButton()->rect().center()).x();
    EXPECT_NEAR(middle, column->rect().center().x(), 3) << "the Done button stands in the middle of the text's column";
    QTest::mouseClick(scene->proceedButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(!scene || screen->installedScreen() != scene.data()) << "the turn loop took the scene off the screen";
    EXPECT_FALSE(Game::sharedGame().currentlyInteracting());
}

// A click on the picture slides the text away and a second brings it back; a response button
// that has fired takes no second click.
TEST_F(SceneScreenTest, ThePictureTogglesTheTextAndAResponseFiresOnce)
{
    startGame(5);
    open();
    QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseTraders"));
    ASSERT_TRUE(scene);
    QTest::mouseClick(scene->background(), Qt::LeftButton, {}, QPoint(20, 20));
    settle();
    EXPECT_TRUE(scene->backgroundRevealed());
    EXPECT_EQ(scene->slide(), 1.0);
    EXPECT_GE(scene->panel()->geometry().left(), scene->width()) << "slid off at the right";
    QTest::mouseClick(scene->background(), Qt::LeftButton, {}, QPoint(20, 20));
    settle();
    EXPECT_FALSE(scene->backgroundRevealed());
    EXPECT_EQ(scene->slide(), 0.0);
    // Space does the same by keys.
    scene->setFocus();
    QTest::keyClick(scene, Qt::Key_Space);
    settle();
    EXPECT_TRUE(scene->backgroundRevealed());
    QTest::keyClick(scene, Qt::Key_Space);
    settle();
    EXPECT_FALSE(scene->backgroundRevealed());
    EXPECT_EQ(scene->slide(), 0.0);

    auto* response = qobject_cast<ResponseButton*>(responses(scene).first());
    ASSERT_NE(response, nullptr);
    EXPECT_FALSE(response->hasFired());
    QTest::mouseClick(response, Qt::LeftButton);
    EXPECT_TRUE(response->hasFired());
}

// The response factory keeps the visible title and speaks the compound word in two parts.
TEST_F(SceneScreenTest, AWeaponthaneIsSpokenInTwoWords)
{
    EXPECT_EQ(BaseScriptController::spokenTitle(QStringLiteral("Ask the weaponthane")), QStringLiteral("Ask the weapon thane"));
    EXPECT_EQ(BaseScriptController::spokenTitle(QStringLiteral("Ask the elders")), QStringLiteral("Ask the elders"));
}

// The council's faces follow what the scene brings: a seat left empty while a page shows (as an
// answer's consequence leaves it) is empty in the HUD's row once the answer has led to the next
// choice.
TEST_F(SceneScreenTest, TheCouncilsFacesShowWhatTheSceneBroughtAtItsNextChoice)
{
    startGame(7);
    open();
    QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseCouncil"));
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->yesNoCount(), 1);
    AdvisorsView* council = row();
    ASSERT_NE(council, nullptr);
    PlayerClan* clan = PlayerClan::playerClan();
    const Person* leaving = clan->ringMember(6);
    ASSERT_NE(leaving, nullptr);
    ASSERT_EQ(council->leaderAtPosition(6), leaving);
    ASSERT_EQ(council->nameAtPosition(6)->accessibleName(), leaving->name());
    ASSERT_TRUE(council->buttonAtPosition(6)->isEnabled());

    clan->vacateRing(6);
    StandardButton* yes = nullptr;
    for (QWidget* view : scene->columnViews())
        if (auto* b = qobject_cast<StandardButton*>(view); b && b->title(ControlButton::Normal) == QStringLiteral("Yes")) yes = b;
    ASSERT_NE(yes, nullptr);
    QTest::mouseClick(yes, Qt::LeftButton);
    settle();
    ASSERT_TRUE(scene);
    ASSERT_NE(scene->chooseList(), nullptr) << "the answer led to the next choice";
    EXPECT_FALSE(council->buttonAtPosition(6)->isEnabled()) << "the empty seat takes no clicks";
    EXPECT_TRUE(council->nameAtPosition(6)->text().isEmpty()) << council->nameAtPosition(6)->text().toStdString();
    EXPECT_TRUE(council->accessibleLabelForSeat(6).startsWith(QStringLiteral("(empty seat on the "))) << council->accessibleLabelForSeat(6).toStdString();
    EXPECT_EQ(council->nameAtPosition(5)->accessibleName(), clan->ringMember(5)->name()) << "the other seats keep their faces";
}

// A scene's own herd raid turns the page into the raid dialog: the target's name, the elite up
// to the clan's warriors and the regulars up to what it musters for a herd raid, and "Raid"
// only while both together come to two or more. Other raid levels are refused.
TEST_F(SceneScreenTest, TheMiniRaidDialogsRules)
{
    startGame(9);
    open();
    QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseRaid"));
    ASSERT_TRUE(scene);
    QTest::mouseClick(responses(scene).first(), Qt::LeftButton);
    settle();
    EXPECT_EQ(scene->raidLevel(), kDoCattleRaid);
    const auto* target = dynamic_cast<const Clan*>(Game::clanVariable(QStringLiteral("otherClan")));
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(texts(scene).contains(QStringLiteral("Raid the %1 with:").arg(target->plural())));
    ASSERT_EQ(scene->sliderCount(), 2);
    RingSlider* elite = scene->sliders()[0];
    RingSlider* regular = scene->sliders()[1];
    const PlayerClan* us = PlayerClan::playerClan();
    EXPECT_EQ(elite->maximumValue(), us->warriors());
    EXPECT_EQ(regular->maximumValue(), us->musterFor(kDoCattleRaid));
    ASSERT_TRUE(scene->proceedButton());
    EXPECT_EQ(scene->proceedButton()->title(0), QStringLiteral("Raid"));
    struct Case {
        int elite, regular;
        bool enabled;
    };
    for (const Case& c : {Case{0, 0, false}, Case{1, 0, false}, Case{0, 1, false}, Case{1, 1, true}, Case{2, 0, true}, Case{0, 2, true}}) {
        SCOPED_TRACE(testing::Message() << c.elite << " elite, " << c.regular << " regular");
        scenetest::stepTo(elite, c.elite);
        scenetest::stepTo(regular, c.regular);
        ASSERT_EQ(elite->value(), c.elite);
        ASSERT_EQ(regular->value(), c.regular);
        EXPECT_EQ(scene->proceedButton()->isEnabled(), c.enabled);
    }
    SaveScreenshot(screen.get(), QStringLiteral("SceneScreen-Raid-%1").arg(DeviceProfile::current().name));
    EXPECT_THROW(scene->setupMiniRaidDialog(kDoDefensiveBattle), VhException);
}

// A scene's own herd raid: once it is over the scene goes on where it stopped and reads how well
// the raid went as "q" (the scene keeps it as "raidDegree" and tells it). A raid nobody saw ends without a
// fight and is told as news, and the scene goes on when the news closes; a raid fought on the
// battle screen goes on when its results close, with the degree of success the battle reached.
TEST_F(SceneScreenTest, AScenesHerdRaidResumesTheSceneWithHowWellItWent)
{
    struct Case {
        const char* what;
        bool unseen;  // the omen that hides a small herd raid from the herders
        int elite, regular;
    };
    for (const Case& c : {Case{"unseen, told as news", true, 1, 1}, Case{"fought", false, 12, 0}}) {
        SCOPED_TRACE(c.what);
        bool reached = false;
        // The herders see a raid, and stand to fight it, as the dice fall: the first seed on which
        // the case's path comes.
        for (quint32 seed = 9; seed < 40 && !reached; ++seed) {
            Game& game = startGame(seed);
            PlayerClan& us = *PlayerClan::playerClan();
            us.setWarriors(std::max(us.warriors(), 20));
            if (c.unseen) us.setOmenOfConcern(concern_CattleRaidLuckOmen);
            open();
            QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseRaid"));
            ASSERT_TRUE(scene);
            QTest::mouseClick(responses(scene).first(), Qt::LeftButton);
            settle();
            ASSERT_EQ(scene->raidLevel(), kDoCattleRaid);
            ASSERT_EQ(scene->sliderCount(), 2);
            scenetest::stepTo(scene->sliders()[0], c.elite);
            scenetest::stepTo(scene->sliders()[1], c.regular);
            ASSERT_TRUE(scene->proceedButton() && scene->proceedButton()->isEnabled());
            Game::setVariableToInteger(QStringLiteral("raidDegree"), -1);
            QTest::mouseClick(scene->proceedButton(), Qt::LeftButton);
            settle();
            const bool fought = installed<BattleController>() != nullptr;
            auto* news = qobject_cast<NewsController*>(screen->newsScreen());
            if (c.unseen) {
                ASSERT_NE(news, nullptr) << "a raid nobody saw is told as news";
                EXPECT_EQ(news->scriptName(), QStringLiteral("news_HerdRaidWin"));
            }
            if (fought != !c.unseen) {
                screen.reset();
                Game::reset();
                continue;
            }
            reached = true;
            // The degree of success the raid left: the battle's once its results show.
            int degree = Game::integerVariable(QStringLiteral("battleQ"));
            const auto raidShows = [this, &scene] {
                return screen->newsScreen() || screen->resultsScreen() || screen->installedScreen() != scene.data();
            };
            // A panel on its way out is left to go (the scene's page behind it is not answered).
            const auto closing = [this] {
                for (BaseController* panel : {screen->newsScreen(), screen->resultsScreen()})
                    if (auto* news = qobject_cast<NewsController*>(panel); news && news->isClosing()) return true;
                return false;
            };
            for (int step = 0; step < 200 && scene && raidShows(); ++step) {
                if (screen->resultsScreen() && game.battle()) degree = game.battle()->degreeOfSuccess();
                if (!closing() && !screenplayer::answerWhatShows()) break;
                settle();
            }
            ASSERT_TRUE(scene) << "the scene waited behind the raid";
            EXPECT_EQ(screen->installedScreen(), scene.data()) << "the scene is back";
            EXPECT_EQ(screen->newsScreen(), nullptr);
            EXPECT_EQ(screen->resultsScreen(), nullptr);
            EXPECT_GE(degree, 1);
            EXPECT_EQ(Game::integerVariable(QStringLiteral("raidDegree")), degree) << "q is how well the raid went";
            const QString after = degree > 2 ? QStringLiteral("The riders come home at dawn, driving more cattle than the boys can count.")
                                             : QStringLiteral("The riders come home at dawn.");
            EXPECT_TRUE(texts(scene).contains(after)) << texts(scene).join(QLatin1Char('|')).toStdString();
            // Its last page ends it.
            ASSERT_TRUE(scene->proceedButton() && scene->proceedButton()->isVisible());
            QTest::mouseClick(scene->proceedButton(), Qt::LeftButton);
            EXPECT_TRUE(WaitUntil([&scene] { return scene.isNull(); })) << "Done ends the scene";
            screen.reset();
            Game::reset();
        }
        EXPECT_TRUE(reached) << "no seed took the raid this way";
    }
}

// A long response wraps onto as many lines as it needs, on the tablet and the phone alike: its
// button is as tall as its lines and no taller, and stays inside the text column; a short one
// keeps one line.
TEST_F(SceneScreenTest, ALongResponseWrapsAndItsRowHugsItsText)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        SCOPED_TRACE(DeviceProfile::current().name.toStdString());
        startGame(8);
        open();
        QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseMessenger"));
        ASSERT_TRUE(scene);
        const QList<StandardButton*> buttons = responses(scene);
        ASSERT_EQ(buttons.size(), 2);
        StandardButton* shortOne = buttons.first();
        StandardButton* longOne = buttons.last();
        ASSERT_GT(longOne->title(0).size(), 100) << "the scene's long response";
        const QFontMetricsF metrics(longOne->titleFont());
        const QRectF title = longOne->titleRect();
        const QRectF needed = metrics.boundingRect(QRectF(0, 0, title.width() + 0.5, 1e6), Qt::TextWordWrap, longOne->title(0));
        EXPECT_GT(needed.height(), metrics.height() + 1) << "it takes more than one line at this width";
        EXPECT_GE(title.height() + 0.5, needed.height()) << "every line shows: nothing is cut short";
        // (Round the text the row keeps the room the focus ring takes.)
        EXPECT_LE(longOne->height(), int(std::ceil(needed.height() + 2 * ResponseButton::ringRoom())) + 2) << "the row hugs its text";
        EXPECT_LT(shortOne->height(), int(2 * metrics.lineSpacing())) << "a short response keeps one line";
        QWidget* column = longOne->parentWidget();
        EXPECT_LE(longOne->geometry().right(), column->rect().right()) << "inside the column";
        // Nothing of it is cut off: the whole button shows inside the text panel and the screen.
        QRect shown(longOne->mapTo(screen.get(), QPoint()), longOne->size());
        for (QWidget* p = longOne->parentWidget(); p && p != screen.get(); p = p->parentWidget())
            shown &= QRect(p->mapTo(screen.get(), QPoint()), p->size());
        EXPECT_EQ(shown.size(), longOne->size()) << "the whole response shows";
        EXPECT_TRUE(scene->columnViews().indexOf(longOne) > scene->columnViews().indexOf(shortOne));
        SaveScreenshot(screen.get(), QStringLiteral("SceneScreen-LongResponse-%1").arg(DeviceProfile::current().name));
        screen.reset();
        Game::reset();
    }
}

// The same screens on the phone, for people to look at.
TEST_F(SceneScreenTest, ScreenshotsOnThePhone)
{
    useLayout(DeviceLayout::Phone);
    startGame(3);
    open();
    QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseWell"));
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->position(), 1);
    SaveCheckedScreenshot(screen.get(), QStringLiteral("SceneScreen-Left-%1").arg(DeviceProfile::current().name));
    GameController::sharedController().endScriptWithWinLose(0);
    settle();
    QPointer<SceneController> right = showScene(QStringLiteral("scene_ShowcaseTraders"));
    ASSERT_TRUE(right);
    SaveCheckedScreenshot(screen.get(), QStringLiteral("SceneScreen-Right-%1").arg(DeviceProfile::current().name));
    GameController::sharedController().endScriptWithWinLose(0);
    settle();
    QPointer<SceneController> raid = showScene(QStringLiteral("scene_ShowcaseRaid"));
    ASSERT_TRUE(raid);
    QTest::mouseClick(responses(raid).first(), Qt::LeftButton);
    settle();
    SaveCheckedScreenshot(screen.get(), QStringLiteral("SceneScreen-Raid-%1").arg(DeviceProfile::current().name));
}

}  // namespace
