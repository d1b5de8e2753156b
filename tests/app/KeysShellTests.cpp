// The program's window by keys alone, on the phone and the tablet, scaled to three quarters:
// the main menu's Play has the focus and Return opens the chooser, whose default action is the
// newest saved game's RESUME (not the tutorial's start above it); Return opens the game on its
// screen's default action. The focus is drawn at every step, and nothing logs an error.
#include "AppShellFixture.h"
#include "GameScreenFixture.h"

namespace {

class KeysShellTest : public ProfileWindowFixture {};

TEST_P(KeysShellTest, FromTheMainMenuToTheResumedGameByKeys)
{
    const QString slot = savedGame(21);
    LogCapture log;
    // The program as main() starts it with "--layout", its window three quarters of the game's
    // size (the first window fits the screen, so a smaller one is what every screen allows): the
    // keys work through a view that is scaled.
    startOnProfile(0.75);
    ASSERT_FALSE(HasFatalFailure());

    // Play has the focus; Return opens the chooser, where RESUME has it.
    ASSERT_EQ(focused(), window->mainMenu()->playButton());
    EXPECT_TRUE(drawsFocus(window->mainMenu()->playButton()));
    key(Qt::Key_Return);
    ChooseGameController* chooser = window->mainMenu()->chooser();
    ASSERT_NE(chooser, nullptr) << "Return on Play opens the chooser";
    auto* resume = qobject_cast<StandardButton*>(focused());
    ASSERT_NE(resume, nullptr);
    EXPECT_EQ(resume->title(ControlButton::Normal), QStringLiteral("RESUME"));
    key(Qt::Key_Return);
    ASSERT_NE(shell(), nullptr) << "RESUME opens the game";
    ASSERT_TRUE(Game::sharedGameExists());
    EXPECT_EQ(Game::sharedGame().saveSlot(), slot);
    QWidget* first = focused();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(shell()->installedScreen()->isAncestorOf(first)) << "the screen's default action has the focus";
    EXPECT_TRUE(drawsFocus(first));
    const QStringList errors = log.errors();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Profiles, KeysShellTest, ::testing::Values(DeviceLayout::Phone, DeviceLayout::Tablet),
                         [](const auto& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

}  // namespace
