// The end of a game on screen: the victory's end pictures and their timing, leading to the
// game-over screen; the game-over screen's captions, the saga reread, the saga mailed through the
// outbox, and the way back to the main menu; with screenshots on two profiles.
#include "TestSupport.h"
#include "DrawingChecks.h"
#include "GameScreenFixture.h"
#include "UiHarness.h"
#include "WaitUntil.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "platform/MailMessage.h"
#include "platform/UserDefaults.h"
#include "utilities/RuntimeHelpers.h"
#include "script/Chapter.h"
#include "script/ScriptTypes.h"
#include "ui/screens/SagaView.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameOverController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/VictoryController.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/VarnholDialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QTest>

namespace {

class EndScreenTest : public GameScreenFixture {
protected:
    // The game ends the way a scene ends it, through the turn loop.
    void endTheGame(int winLose)
    {
        Game::sharedGame().setWinLose(winLose);
        GameController::sharedController().endScriptWithWinLose(winLose);
    }
    template <typename T>
    T* installed() const
    {
        return qobject_cast<T*>(screen->installedScreen());
    }
};

// A picture stays for its share of the end music, never less than a fade and a tenth of a
// second, and for two fades when the adventure music is off.
TEST_F(EndScreenTest, EachEndPictureStaysForItsShareOfTheMusic)
{
    struct Case {
        double music;
        int pictures;
        double fade;
        bool musicOn;
        double expected;
    };
    for (const Case& c : {Case{60, 6, 4, true, 10}, Case{60, 6, 4, false, 8}, Case{60, 6, 12, true, 12.1}, Case{60, 6, 12, false, 12.1},
                          Case{0, 0, 2, true, 2.1}}) {
        SCOPED_TRACE(testing::Message() << c.music << " s, " << c.pictures << " pictures, fade " << c.fade << ", music " << c.musicOn);
        EXPECT_DOUBLE_EQ(VictoryController::durationOfScreen(c.music, c.pictures, c.fade, c.musicOn), c.expected);
    }
}

// The sixth picture is "end06b" for the blinded values 101, 102 and 104 only; the sample's
// pictures are found by their names.
TEST_F(EndScreenTest, TheSixthPictureFollowsTheBlindedValue)
{
    startGame(51);
    for (const auto& [value, expected] : {std::pair{101, "end06b"}, std::pair{102, "end06b"}, std::pair{104, "end06b"},
                                          std::pair{103, "end06"}, std::pair{0, "end06"}}) {
        SCOPED_TRACE(value);
        Game::setVariableToInteger(QStringLiteral("blindedTovik"), value);
        QString name;
        VictoryController::imageForScreen(6, &name);
        EXPECT_EQ(name, QLatin1String(expected));
    }
    for (int n = 1; n <= Game::sharedGame().chapter().endPictureCount(); ++n) {
        QString name;
        EXPECT_FALSE(VictoryController::imageForScreen(n, &name).isNull()) << name.toStdString();
    }
}

// A won game shows its end pictures one after another, each for its time, and then the
// game-over screen.
TEST_F(EndScreenTest, VictoryShowsEachPictureForItsTimeThenTheGameOverScreen)
{
    startGame(52);
    open();
    setDurationDivisor(100);  // a tenth of the theme's durations
    FakeClock clock;
    endTheGame(kGameWon);
    settle();
    auto* victory = installed<VictoryController>();
    ASSERT_NE(victory, nullptr);
    EXPECT_EQ(GameController::sharedController().currentScreen(), screen_Victory);
    clock.advance(0);
    const double stay = VictoryController::durationOfScreen();
    const int pictures = Game::sharedGame().chapter().endPictureCount();
    ASSERT_GE(pictures, 2);
    EXPECT_EQ(victory->screen(), 1);
    SaveScreenshot(screen.get(), QStringLiteral("Victory-%1").arg(DeviceProfile::current().name));
    for (int n = 2; n <= pictures; ++n) {
        clock.advance(stay - 0.05);
        EXPECT_EQ(victory->screen(), n - 1) << "not before its time";
        clock.advance(0.05);
        EXPECT_EQ(victory->screen(), n);
        settle();
    }
    clock.advance(stay);
    EXPECT_EQ(installed<VictoryController>(), victory) << "half a second after the last picture";
    clock.advance(0.5 * GameUI::durationMultiple());
    settle();
    EXPECT_NE(installed<GameOverController>(), nullptr);
    EXPECT_EQ(GameController::sharedController().currentScreen(), screen_Won);
    setDurationDivisor(1e7);
}

// In QA mode the skip button jumps to the last picture at the next change.
TEST_F(EndScreenTest, TheQaSkipJumpsToTheLastPicture)
{
    startGame(57);
    open();
    SetQAEnabled(true);
    struct Restore {
        ~Restore() { SetQAEnabled(false); }
    } restore;
    setDurationDivisor(100);
    FakeClock clock;
    endTheGame(kGameWon);
    settle();
    auto* victory = installed<VictoryController>();
    ASSERT_NE(victory, nullptr);
    clock.advance(0);
    ASSERT_TRUE(victory->skipButton()->isVisible());
    QTest::mouseClick(victory->skipButton(), Qt::LeftButton);
    EXPECT_FALSE(victory->skipButton()->isVisible());
    clock.advance(VictoryController::durationOfScreen());
    EXPECT_EQ(victory->screen(), Game::sharedGame().chapter().endPictureCount());
    setDurationDivisor(1e7);
}

// The game-over screen after a loss: the captions of the end, the saga reread and closed, the
// saga mailed with the saga attached, and the main menu.
TEST_F(EndScreenTest, TheGameOverScreenRereadsMailsAndReturnsToTheMainMenu)
{
    Game& game = startGame(53);
    open();
    Game::setVariableToInteger(QStringLiteral("restoreMax"), -1);
    endTheGame(kGameLost);
    settle();
    auto* over = installed<GameOverController>();
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(GameController::sharedController().currentScreen(), screen_Lost);
    EXPECT_EQ(over->shareCaption()->text(), game.endGameMessageFor(3));
    EXPECT_EQ(over->sagaCaption()->text(), LocalizedGameText(QStringLiteral("RereadNoRestore"))) << "a game that cannot be restored";
    EXPECT_TRUE(over->emailSagaButton()->isEnabled());
    // Each button reads as a button: a face of its own under its title, not bare lettering.
    for (QWidget* button : {static_cast<QWidget*>(over->sagaButton()), static_cast<QWidget*>(over->emailSagaButton())}) {
        QImage face(button->size(), QImage::Format_ARGB32_Premultiplied);
        face.fill(Qt::transparent);
        button->render(&face, QPoint(), QRegion(), QWidget::DrawChildren);
        EXPECT_EQ(qAlpha(face.pixel(face.width() / 2, face.height() / 6)), 255) << button->objectName().toStdString();
    }
    SaveScreenshot(screen.get(), QStringLiteral("GameOver-%1").arg(DeviceProfile::current().name));

    QTest::mouseClick(over->sagaButton(), Qt::LeftButton);
    settle();
    ASSERT_NE(over->saga(), nullptr);
    EXPECT_TRUE(over->saga()->isVisible());
    SaveScreenshot(screen.get(), QStringLiteral("GameOver-Saga-%1").arg(DeviceProfile::current().name));
    EXPECT_FALSE(over->saga()->restoreButton()->isVisible()) << "the last year restores nothing";
    QTest::mouseClick(over->saga()->closeButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(over->saga(), nullptr);

    QTest::mouseClick(over->emailSagaButton(), Qt::LeftButton);
    ASSERT_FALSE(over->lastMail().isEmpty());
    QFile mail(over->lastMail());
    ASSERT_TRUE(mail.open(QIODevice::ReadOnly));
    const QByteArray mime = mail.readAll();
    EXPECT_TRUE(mime.contains("filename=\"Saga.txt\"")) << "the saga is attached";
    EXPECT_TRUE(mime.contains(MailMessage::encodedHeader(game.endGameMessageFor(2)).left(20))) << "the saga's subject";
    EXPECT_EQ(QFileInfo(over->lastMail()).dir().absolutePath(), QDir(MailMessage::outboxFolder()).absolutePath());

    bool menu = false;
    GameScreenController::setMainMenuHandler([&menu] { menu = true; });
    QTest::mouseClick(over->mainMenuButton(), Qt::LeftButton);
    GameScreenController::setMainMenuHandler({});
    EXPECT_TRUE(menu) << "back to the main menu";
    EXPECT_EQ(GameScreenController::sharedScreenController(), nullptr);
    EXPECT_FALSE(Game::sharedGameExists());
}

// After a lost game the saga's years are there to read, and the restore button takes the game
// back to the end of an earlier year (its kept save) once the player confirms: the game goes on
// from Sacred Time of that year.
TEST_F(EndScreenTest, TheGameOverSagaRestoresAnEarlierYear)
{
    Game& game = startGame(58);
    Game::setVariableToInteger(QStringLiteral("restoreMax"), 0);
    // The kept save of this year, then on into the next year, where the game is lost.
    GameController::saveGame(true);
    const int earlier = game.year();
    {
        HeadlessTurnDriver player(game, 58);
        player.setTakesDecisions(false);
        for (int i = 0; i < 40 && game.year() == earlier; ++i) player.playTurn();
        player.dispatchRunnableItems();
    }
    ASSERT_GT(game.year(), earlier);
    open();
    endTheGame(kGameLost);
    settle();
    auto* over = installed<GameOverController>();
    ASSERT_NE(over, nullptr);
    QTest::mouseClick(over->sagaButton(), Qt::LeftButton);
    settle();
    SagaView* saga = over->saga();
    ASSERT_NE(saga, nullptr);
    EXPECT_TRUE(saga->closeButton()->isVisible());
    // The earlier year, chosen on the list of years.
    int row = -1;
    for (int r = 0; r < saga->years()->count(); ++r)
        if (saga->yearForRow(r) == earlier) row = r;
    ASSERT_GE(row, 0) << "the list holds the earlier year";
    QListWidget* years = saga->years();
    QTest::mouseClick(years->viewport(), Qt::LeftButton, {}, years->visualItemRect(years->item(row)).center());
    settle();
    EXPECT_EQ(saga->year(), earlier);
    ASSERT_TRUE(saga->restoreButton()->isVisible());
    ASSERT_TRUE(saga->restoreButton()->isEnabled());
    SaveScreenshot(screen.get(), QStringLiteral("GameOver-SagaYears-%1").arg(DeviceProfile::current().name));
    QTest::mouseClick(saga->restoreButton(), Qt::LeftButton);
    settle();
    VarnholDialog* dialog = VarnholDialog::current();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->button2(), nullptr);
    EXPECT_EQ(dialog->button2()->title(0), QStringLiteral("RESTORE"));
    QTest::mouseClick(dialog->button2(), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([] { return !VarnholDialog::dialogIsShowing(); })) << "RESTORE answers the dialog";
    settle();
    ASSERT_TRUE(Game::sharedGameExists());
    Game& restored = Game::sharedGame();
    EXPECT_EQ(restored.year(), earlier) << "the end of the earlier year";
    EXPECT_FALSE(restored.didLose()) << "the loss is undone";
    EXPECT_EQ(GameController::sharedController().currentScreen(), screen_SacredTime);
}

// The end screens on the tablet and the phone, for people to look at.
TEST_F(EndScreenTest, ScreenshotsOfTheEndScreensOnTwoProfiles)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        const QString profile = DeviceProfile::current().name;
        for (int end : {kGameWon, kGameLost}) {
            startGame(54);
            open();
            // The pictures stay until the clock moves.
            FakeClock clock;
            endTheGame(end);
            settle();
            if (end == kGameWon) {
                ASSERT_NE(installed<VictoryController>(), nullptr);
                SaveCheckedScreenshot(screen.get(), QStringLiteral("Victory-%1").arg(profile));
                screen->showManagementScreen(screen_Won, false);
                settle();
                ASSERT_NE(installed<GameOverController>(), nullptr);
                SaveCheckedScreenshot(screen.get(), QStringLiteral("GameOver-Won-%1").arg(profile));
            } else {
                ASSERT_NE(installed<GameOverController>(), nullptr);
                SaveCheckedScreenshot(screen.get(), QStringLiteral("GameOver-%1").arg(profile));
            }
            screen.reset();
            Game::reset();
        }
    }
}

}  // namespace
