// The myth dialog in the game's window at a scale other than 1, on the phone and the tablet: the
// Lore screen opened by a click where the window shows its entry, a myth opened by Return on the
// row the keys are on, the text hidden and brought back by clicks on the picture where the window
// shows it, its Details and Close on the parchment in the game's button face, reached by Tab with their rings clear of their
// words, and Escape back to the Lore screen.
#include "AppShellFixture.h"
#include "DrawingChecks.h"
#include "GameScreenFixture.h"
#include "WindowLook.h"

#include "game/GameTypes.h"
#include "playerclan/PlayerClan.h"
#include "script/LoreRecords.h"
#include "ui/dialogs/MythDialogController.h"
#include "ui/help/ManualDialogController.h"
#include "ui/screens/LoreScreenController.h"
#include "ui/screens/ManagementMenuController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/DeviceProfile.h"
#include "ui/toolkit/FocusRing.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/MythDataSource.h"

#include <QApplication>
#include <QListView>
#include <QPointer>
#include <algorithm>
#include <cstdlib>

namespace {

class MythWindowTest : public TipsOffWindowFixture {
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
    // The clan knows the myth well enough for its detailed page.
    PlayerClan::playerClan()->setMythKnown(chosen->key, 3);

    // Return opens the row the keys are on.
    key(Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([] { return current() == screen_Myth; }, 3000)) << "Return opens the myth";
    SettleEventsAndAnimations();
    EXPECT_EQ(MythDialogController::currentTopic(), chosen->filename);
    QPointer<MythDialogController> dialog = InstalledScreen<MythDialogController>(screen);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->background()->isVisible()) << "the myth has a picture";
    SaveScreenshot(window.get(), QStringLiteral("myth-window-%1").arg(DeviceProfile::current().name));

    // Details and Close stand on the parchment, inside its border with room for the focus ring;
    // Tab reaches each, and its ring shows clear of its word.
    StandardButton* details = dialog->detailToggle();
    StandardButton* close = dialog->closeButton();
    ASSERT_TRUE(details->isVisible()) << "the myth has its detailed page";
    const auto inRoot = [this](QWidget* widget) { return QRect(widget->mapTo(window->root(), QPoint()), widget->size()); };
    const int border = 2 + int(FocusRing::kWidth);
    const QRect sheet = inRoot(dialog->textHolder()).adjusted(border, border, -border, -border);
    const QRect page = inRoot(dialog->webView());
    for (StandardButton* button : {details, close}) {
        SCOPED_TRACE(button->title(ControlButton::Normal).toStdString());
        EXPECT_TRUE(sheet.contains(inRoot(button))) << "on the parchment, clear of its border";
        EXPECT_FALSE(page.intersects(inRoot(button))) << "below the page's words";
    }
    // Each wears the game's button face, as every other Close does: most of what the window shows
    // of it is its face, not the parchment behind a word. (Close was a bare word on the sheet.)
    const QImage sheetShown = windowlook::shownAt(*window, dialog->textHolder()).convertToFormat(QImage::Format_RGB32);
    for (StandardButton* button : {details, close}) {
        SCOPED_TRACE(button->title(ControlButton::Normal).toStdString());
        // The parchment at the button's height, at the sheet's left inside its border (the
        // buttons stand at its right).
        const double ratio = double(sheetShown.width()) / dialog->textHolder()->width();
        const int y = int((inRoot(button).center().y() - inRoot(dialog->textHolder()).top()) * ratio);
        const QRgb paper = sheetShown.pixel(int((border + 8) * ratio), y);
        const QImage shown = windowlook::shownAt(*window, button).convertToFormat(QImage::Format_RGB32);
        int onPaper = 0;
        for (int py = 0; py < shown.height(); ++py)
            for (int px = 0; px < shown.width(); ++px) {
                const QRgb p = shown.pixel(px, py);
                if (std::max({std::abs(qRed(p) - qRed(paper)), std::abs(qGreen(p) - qGreen(paper)), std::abs(qBlue(p) - qBlue(paper))}) <= 30)
                    ++onPaper;
            }
        EXPECT_LT(onPaper * 2, shown.width() * shown.height()) << onPaper << " of its " << shown.width() * shown.height() << " pixels show the parchment";
    }
    const QStringList covered = CoveredControls(window.get());
    EXPECT_TRUE(covered.isEmpty()) << covered.join(QLatin1Char('\n')).toStdString();
    // The words looked for on the face, off its rounded ends and its edge (the parchment round
    // the face is near the words' light colour).
    const auto face = [](const QImage& shown) { return QRect(shown.height() / 2, 4, shown.width() - shown.height(), shown.height() - 8); };
    for (int i = 0; i < 12 && holder() != details; ++i) key(Qt::Key_Tab);
    ASSERT_EQ(holder(), details) << "the keys reach Details";
    QImage with = windowlook::shownAt(*window, details);
    key(Qt::Key_Tab);
    ASSERT_EQ(holder(), close) << "Close follows Details";
    EXPECT_GT(windowlook::expectRingClearOfWords(windowlook::shownAt(*window, details), with, details->titleColor(ControlButton::Normal), face(with)), 0)
        << "Details' ring";
    with = windowlook::shownAt(*window, close);
    key(Qt::Key_Tab);
    ASSERT_NE(holder(), close);
    EXPECT_GT(windowlook::expectRingClearOfWords(windowlook::shownAt(*window, close), with, close->titleColor(ControlButton::Normal), face(with)), 0)
        << "Close's ring";
    // A click on Details where the window shows it turns to the detailed page and back.
    windowlook::click(*window, details);
    EXPECT_TRUE(dialog->isDetailed());
    EXPECT_EQ(details->title(ControlButton::Normal), QStringLiteral("SUMMARY")) << "the button names the page it leads back to";
    SaveScreenshot(window.get(), QStringLiteral("myth-window-detailed-%1").arg(DeviceProfile::current().name));
    EXPECT_TRUE(dialog->textHolder()->geometry().adjusted(border, border, -border, -border).contains(details->geometry()))
        << "the detailed page's parchment holds its buttons too";
    windowlook::click(*window, details);
    EXPECT_FALSE(dialog->isDetailed());
    EXPECT_EQ(details->title(ControlButton::Normal), QStringLiteral("DETAILS"));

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
