// The scene screen on the game screen of a started game of the sample chapter: the text on
// either side, a response resuming the scene and "Done" ending it, the council's advice in the
// HUD's advisors row (the first seat, its fallbacks, the cycle, the balloon's remark, the
// recommended response), the advisors row's seats and clicks, the saga panel, the mini raid
// dialog's rules, and screenshots of each on the tablet and the phone.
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
    // The seat the scene's first remark should come from, worked out from the council itself.
    static int expectedFirstSeat(int first, int second)
    {
        const PlayerClan* us = PlayerClan::playerClan();
        const auto available = [us](int seat) {
            const Person* member = us->ringMember(seat);
            return member && member->isAvailable();
        };
        if (available(first)) return first;
        if (available(second)) return second;
        for (int seat = 1; seat <= 7; ++seat)
            if (available(seat)) return seat;
        return 0;
    }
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

// The first remark of a scene with its text on the left comes from seat 7, else seat 6, else the
// first member at hand; with the text on the right from seat 1, else 2. Opening the advice shows
// that seat's remark in a balloon over its face, and the remark is the one the council composed
// for the scene; the tab key moves on to the next seat, from 7 back to 1.
TEST_F(SceneScreenTest, TheFirstAdviceFallsBackAndTheSeatsCycle)
{
    startGame(6);
    open();
    QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseWell"));
    ASSERT_TRUE(scene);
    ASSERT_TRUE(scene->canShowAdvice());
    const int seat = expectedFirstSeat(7, 6);
    ASSERT_GT(seat, 0);
    EXPECT_EQ(scene->firstAdviceSeat(), seat);
    EXPECT_EQ(scene->currentAdvisor(), seat) << "the first remark is chosen as the screen arrives";

    // Seat 7's member away: seat 6 speaks first (or the next one at hand).
    PlayerClan* us = PlayerClan::playerClan();
    Person* seventh = us->ringMember(7);
    ASSERT_NE(seventh, nullptr);
    const int home = seventh->location();
    seventh->setLocation(loc_Exploring);
    ASSERT_FALSE(seventh->isAvailable());
    EXPECT_EQ(scene->firstAdviceSeat(), expectedFirstSeat(7, 6));
    EXPECT_NE(scene->firstAdviceSeat(), 7);
    seventh->setLocation(home);

    screen->guidance()->tappedAdvice();
    settle();
    EXPECT_TRUE(scene->showingAdvice());
    ASSERT_TRUE(row()->isVisible()) << "the HUD shows the advisors row";
    EXPECT_EQ(row()->currentPosition(), seat);
    const QString remark = scene->script()->adviceForAdvisor(seat);
    ASSERT_FALSE(remark.isEmpty());
    DescriptionBox* balloon = row()->advisorHelper()->adviceBox();
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->descriptionLabel()->text(), remark);
    SaveScreenshot(screen.get(), QStringLiteral("SceneScreen-Advice-%1").arg(DeviceProfile::current().name));

    // The chief recommends digging: his remark colours response 1 as recommended.
    scene->switchAdvisor(1);
    settle();
    EXPECT_EQ(row()->currentPosition(), 1);
    EXPECT_EQ(scene->script()->adviceForAdvisor(1), QStringLiteral("Dig deeper. A clan that leaves its wells soon leaves its hall."));
    ASSERT_NE(row()->advisorHelper()->adviceBox(), nullptr);
    EXPECT_EQ(row()->advisorHelper()->adviceBox()->descriptionLabel()->text(), scene->script()->adviceForAdvisor(1));
    const QList<StandardButton*> buttons = responses(scene);
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->accessibleDescription(), QStringLiteral("(Recommended)"));
    EXPECT_TRUE(buttons[1]->accessibleDescription().isEmpty());

    // Tab from the speaking seat walks the council's seats in turn, each speaking as it takes the
    // keys, and from the last goes on to the page's first answer.
    QList<int> seats;
    for (int seat = 1; seat <= 7; ++seat)
        if (QWidget* face = row()->buttonAtPosition(seat); face && face->isVisible() && face->isEnabled()) seats << seat;
    ASSERT_GE(seats.size(), 2);
    scene->switchAdvisor(seats.first());
    row()->buttonAtPosition(seats.first())->setFocus(Qt::TabFocusReason);
    for (qsizetype i = 1; i < seats.size(); ++i) {
        QTest::keyClick(scene, Qt::Key_Tab);
        settle();
        EXPECT_EQ(scene->currentAdvisor(), seats[i]);
        EXPECT_EQ(row()->currentPosition(), seats[i]);
    }
    QTest::keyClick(scene, Qt::Key_Tab);
    settle();
    EXPECT_EQ(screen->focusWidget(), buttons[0]) << "on from the last seat to the first answer";
    scene->hideAdviceAnimated(false);
    settle();
    EXPECT_FALSE(scene->showingAdvice());
    EXPECT_EQ(row()->advisorHelper()->adviceBox(), nullptr) << "the balloon closed with the advice";
}

// The council row: a face per seat with the member's name, the crown over the chief's; the
// speaking face clicked again shows the member's details, and a third click closes them. A
// vacant seat has no face, a disabled button and says so to a screen reader; during an
// expedition only seat 4 shows, and advice for another seat goes to it.
TEST_F(SceneScreenTest, TheAdvisorsRowsSeatsAndClicks)
{
    startGame(7);
    open();
    QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseWell"));
    ASSERT_TRUE(scene);
    screen->guidance()->tappedAdvice();
    settle();
    AdvisorsView* council = row();
    EXPECT_FALSE(council->isQuest());
    EXPECT_EQ(council->advisorCount(), 7);
    const PlayerClan* us = PlayerClan::playerClan();
    for (int seat = 1; seat <= 7; ++seat) {
        SCOPED_TRACE(seat);
        const Person* member = us->ringMember(seat);
        EXPECT_EQ(council->leaderAtPosition(seat), member);
        if (member) {
            // The name fits under the face: made smaller, or cut short with an ellipsis; a
            // screen reader has it whole.
            QLabel* name = council->nameAtPosition(seat);
            EXPECT_TRUE(name->text() == member->name() || (name->text().endsWith(QChar(0x2026)) && member->name().startsWith(name->text().chopped(1))))
                << name->text().toStdString();
            EXPECT_LE(QFontMetrics(name->font()).horizontalAdvance(name->text()), name->width()) << name->text().toStdString();
            EXPECT_EQ(name->accessibleName(), member->name());
            // A name of a usual length has room under its face: it is never cut.
            if (member->name().size() <= 8) {
                EXPECT_EQ(name->text(), member->name());
            }
        }
    }
    ASSERT_TRUE(council->chiefBadge());
    EXPECT_TRUE(council->chiefBadge()->isVisible());

    // Advice, details, nothing.
    scene->switchAdvisor(1);
    settle();
    ASSERT_EQ(council->advisorHelper()->showing(), AdvisorHelper::ShowingAdvice);
    QTest::mouseClick(council->buttonAtPosition(1), Qt::LeftButton);
    settle();
    EXPECT_EQ(council->advisorHelper()->showing(), AdvisorHelper::ShowingInfo);
    QTest::mouseClick(council->buttonAtPosition(1), Qt::LeftButton);
    settle();
    EXPECT_EQ(council->advisorHelper()->showing(), AdvisorHelper::ShowingNothing);

    // A click on another face asks the screen for that seat's remark.
    QTest::mouseClick(council->buttonAtPosition(3), Qt::LeftButton);
    settle();
    EXPECT_EQ(scene->currentAdvisor(), 3);
    EXPECT_EQ(council->currentPosition(), 3);

    // A vacant seat.
    PlayerClan* clan = PlayerClan::playerClan();
    const int sixth = clan->ring(6);
    ASSERT_GT(sixth, 0);
    std::array<int, kMaxRing> seats{};
    for (int seat = 1; seat <= kMaxRing; ++seat) seats[seat - 1] = clan->ring(seat);
    std::array<int, kMaxRing> vacant = seats;
    vacant[5] = -1;
    clan->setRing(vacant, false);
    council->updateFaces();
    EXPECT_FALSE(council->buttonAtPosition(6)->isEnabled());
    EXPECT_TRUE(council->nameAtPosition(6)->text().isEmpty());
    EXPECT_TRUE(council->accessibleLabelForSeat(6).startsWith(QStringLiteral("(empty seat on the "))) << council->accessibleLabelForSeat(6).toStdString();
    clan->setRing(seats, false);
    council->updateFaces();

    // The screen reader's order starts at the current seat and wraps.
    council->setAdvisor(6, QString());
    EXPECT_EQ(council->accessibilityOrder(), (QList<int>{6, 7, 1, 2, 3, 4, 5}));

    // An expedition: only its leader's seat shows, and advice for seat 2 goes to seat 4.
    Game::setVariableToInteger(QStringLiteral("expeditionAdvice"), 1);
    Game::setVariableToPerson(QStringLiteral("expeditionLeader"), us->ringMember(2), clan->ring(2));
    council->updateFaces();
    for (int seat = 1; seat <= 7; ++seat) EXPECT_EQ(council->buttonAtPosition(seat)->parentWidget()->isHidden(), seat != 4) << seat;
    EXPECT_FALSE(council->chiefBadge()->isVisible());
    council->setAdvisor(2, QStringLiteral("Follow the river north."));
    EXPECT_EQ(council->currentPosition(), 4);
    Game::setVariableToInteger(QStringLiteral("expeditionAdvice"), 0);
    council->updateFaces();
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

// The saga panel slides in over the dimmed scene with its close button and no restore button;
// "Close" takes it away again.
TEST_F(SceneScreenTest, TheSagaPanelOpensAndCloses)
{
    startGame(8, 2);
    open();
    QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseTraders"));
    ASSERT_TRUE(scene);
    scene->showSaga();
    settle();
    ASSERT_TRUE(scene->showingSaga());
    QPointer<SagaView> saga = scene->saga();
    ASSERT_TRUE(saga);
    EXPECT_TRUE(saga->closeButton()->isVisible());
    EXPECT_FALSE(saga->restoreButton()->isVisible()) << "the scene's saga restores nothing";
    EXPECT_EQ(saga->geometry().left(), 0) << "slid in";
    EXPECT_FALSE(saga->sagaText()->text().isEmpty());
    SaveScreenshot(screen.get(), QStringLiteral("SceneScreen-Saga-%1").arg(DeviceProfile::current().name));
    QTest::mouseClick(saga->closeButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(scene->showingSaga());
    EXPECT_FALSE(saga) << "the panel is gone";
    EXPECT_FALSE(scene->backgroundRevealed()) << "the text came back";
}

// The Saga screen's reader offers no restore for the current year and does for an earlier one;
// its dialog names the year, and CANCEL changes nothing and takes the button's highlight away.
TEST_F(SceneScreenTest, TheSagaScreensRestoreButtonAndDialog)
{
    Game& game = startGame(8, 2);
    open();
    auto saga = std::make_unique<SagaScreenController>();
    saga->resize(screen->size());
    saga->show();
    settle();
    SagaView* view = saga->saga();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->showRestoreButton());
    view->loadFromYear(game.year());
    EXPECT_FALSE(view->restoreButton()->isVisible()) << "the current year restores nothing";
    const int earlier = game.year() - 1;
    view->loadFromYear(earlier);
    EXPECT_TRUE(view->restoreButton()->isVisible());
    EXPECT_EQ(view->restoreButton()->isEnabled(), game.canBeRestored());
    SaveScreenshot(saga.get(), QStringLiteral("SagaScreen-%1").arg(DeviceProfile::current().name));
    const int year = game.year();
    view->restoreGame();
    settle();
    VarnholDialog* dialog = VarnholDialog::current();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(view->restoreMessage().contains(game.nameOfYear(earlier)));
    EXPECT_TRUE(view->restoreButton()->isSelected()) << "highlighted while the dialog asks";
    ASSERT_NE(dialog->button1(), nullptr);
    QTest::mouseClick(dialog->button1(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(view->restoreButton()->isSelected());
    EXPECT_EQ(Game::sharedGame().year(), year) << "CANCEL keeps the game";
    while (VarnholDialog* left = VarnholDialog::current()) {
        left->hide();
        delete left;
    }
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
    screen->guidance()->tappedAdvice();
    settle();
    EXPECT_TRUE(scene->showingAdvice());
    scene->switchAdvisor(1);
    settle();
    // The panel stands above the faces while the council speaks.
    const int panelBottom = scene->panel()->mapTo(screen.get(), QPoint(0, scene->panel()->height())).y();
    EXPECT_LE(panelBottom, row()->mapTo(screen.get(), QPoint(0, 0)).y() + 2);
    SaveCheckedScreenshot(screen.get(), QStringLiteral("SceneScreen-Advice-%1").arg(DeviceProfile::current().name));
    scene->hideAdviceAnimated(false);
    settle();
    scene->showSaga();
    settle();
    SaveCheckedScreenshot(screen.get(), QStringLiteral("SceneScreen-Saga-%1").arg(DeviceProfile::current().name));
    scene->hideSaga();
    settle();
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
