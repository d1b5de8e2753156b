// The myth dialog in the game's window at a scale other than 1, on the phone and the tablet: the
// Lore screen opened by a click where the window shows its entry, a myth opened by Return on the
// row the keys are on, the text hidden and brought back by clicks on the picture where the window
// shows it, and Escape back to the Lore screen.
#include "AppShellFixture.h"
#include "GameScreenFixture.h"
#include "WindowLook.h"

#include "game/GameTypes.h"
#include "ui/dialogs/MythDialogController.h"
#include "ui/screens/LoreScreenController.h"
#include "ui/screens/ManagementMenuController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/DeviceProfile.h"
#include "ui/toolkit/MythDataSource.h"

#include <QApplication>
#include <QListView>
#include <QPointer>

namespace {

class MythWindowTest : public SceneWindowFixture {
protected:
    static int current() { return GameController::sharedController().currentScreen(); }
    void key(Qt::Key k) { windowlook::pressKey(*window, k); }
    QWidget* holder() const { return windowlook::holdingTheKeys(*window); }
    // A click where the window shows `at` of `widget`.
    void clickAt(QWidget* widget, QPoint at)
    {
        QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {}, windowlook::onViewport(*window, widget, at));
        SettleEventsAndAnimations();
    }
};

TEST_P(MythWindowTest, AMythOpensByKeysAndAClickOnItsPictureHidesAndBringsBackTheText)
{
    startAndResumeScaled(16, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    GameScreenController* screen = window->gameScreen();
    ASSERT_NE(screen, nullptr);

    // The Lore screen as the player opens it: the side panel's entry, or the phone's Menu and its entry.
    if (screen->sideMenu()) {
        windowlook::click(*window, screen->sideMenu()->buttonForScreen(screen_Lore));
    } else {
        windowlook::click(*window, screen->guidance()->menuButton());
        ASSERT_TRUE(WaitUntil([] { return current() == screen_Menu; }, 3000));
        SettleEventsAndAnimations();
        auto* menu = InstalledScreen<ManagementMenuController>(screen);
        ASSERT_NE(menu, nullptr);
        windowlook::click(*window, menu->buttonForScreen(screen_Lore));
    }
    ASSERT_TRUE(WaitUntil([] { return current() == screen_Lore; }, 3000)) << "the Lore screen opens";
    SettleEventsAndAnimations();
    auto* lore = InstalledScreen<LoreScreenController>(screen);
    ASSERT_NE(lore, nullptr);
    QListView* myths = lore->mythList();
    for (int i = 0; i < 12 && holder() != myths; ++i) key(Qt::Key_Tab);
    ASSERT_EQ(holder(), myths) << "the keys reach the myths";
    ASSERT_GE(myths->model()->rowCount(), 2);
    if (!myths->currentIndex().isValid()) key(Qt::Key_Home);
    key(Qt::Key_Down);
    ASSERT_TRUE(myths->currentIndex().isValid());
    const MythInfo* chosen = lore->mythDataSource()->mythInfoForRow(myths->currentIndex().row());
    ASSERT_NE(chosen, nullptr);

    // Return opens the row the keys are on.
    key(Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([] { return current() == screen_Myth; }, 3000)) << "Return opens the myth";
    SettleEventsAndAnimations();
    EXPECT_EQ(MythDialogController::currentTopic(), chosen->filename);
    QPointer<MythDialogController> dialog = InstalledScreen<MythDialogController>(screen);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->background()->isVisible()) << "the myth has a picture";
    SaveScreenshot(window.get(), QStringLiteral("myth-window-%1").arg(DeviceProfile::current().name));

    // A click on the picture, above the text, hides the text; a second brings it back.
    QWidget* picture = dialog->background();
    const QPoint above(picture->width() / 2, picture->height() / 10);
    ASSERT_TRUE(dialog->isAncestorOf(picture) && dialog->isAncestorOf(dialog->textHolder()));
    ASSERT_FALSE(QRect(dialog->textHolder()->mapTo(dialog.data(), QPoint()), dialog->textHolder()->size()).contains(picture->mapTo(dialog.data(), above)))
        << "the click lands on the picture, not on the text";
    ASSERT_FALSE(dialog->backgroundRevealed());
    clickAt(picture, above);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->backgroundRevealed()) << "the click on the picture hid the text";
    SaveScreenshot(window.get(), QStringLiteral("myth-window-picture-%1").arg(DeviceProfile::current().name));
    clickAt(picture, above);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->backgroundRevealed()) << "a second click brought it back";
    EXPECT_TRUE(dialog->textHolder()->isVisible());

    // Escape goes back to the Lore screen.
    key(Qt::Key_Escape);
    EXPECT_TRUE(WaitUntil([] { return current() == screen_Lore; }, 3000)) << "Escape closes the myth";
}

INSTANTIATE_TEST_SUITE_P(, MythWindowTest, ::testing::Values(DeviceLayout::Tablet, DeviceLayout::Phone),
                         [](const ::testing::TestParamInfo<DeviceLayout>& info) {
                             return DeviceProfile::profile(info.param).name.toStdString();
                         });

}  // namespace
