// The frames of the management pages and of the dialogs' scrolls in the program's window, on the
// phone and the tablet, at three quarters of the game's size: every button the player sees there,
// the page's own and the HUD's, stands wholly on the parchment inside its drawn rim or wholly
// beside it, never across the rim (a page's buttons hanging over its foot), and on a dialog's
// scroll none stands on a roll down its sides (the HUD's Close or "?" on the right roll). On the
// phone the pages are looked at again with the council up, which lifts the page's foot.
#include "AppShellFixture.h"
#include "DrawingChecks.h"
#include "WindowLook.h"
#include "WaitUntil.h"

#include "game/GameTypes.h"
#include "ui/dialogs/ManagementDialogController.h"
#include "ui/screens/AdvisorsView.h"
#include "ui/screens/ManagementController.h"
#include "ui/screens/ManagementMenuController.h"
#include "ui/screens/VellumController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/DrawnBorder.h"

#include <QAbstractButton>
#include <QPainterPath>

namespace {

// The rim a screen draws round its parchment, in the root's coordinates: its line (drawn `pen`
// wide on a rounded rectangle of corner `radius`) and the rolls down its sides inside it.
struct DrawnFrame {
    QRectF rim;
    double pen = 0;
    double radius = 0;
    QList<QRectF> rolls;
};

// Where `w` shows in the root: its rectangle less what its parents cut off.
QRectF shownInRoot(const QWidget* w, const QWidget* root)
{
    QRectF shown(QPointF(w->mapTo(root, QPoint())), QSizeF(w->size()));
    for (const QWidget* up = w->parentWidget(); up && up != root; up = up->parentWidget())
        shown &= QRectF(QPointF(up->mapTo(root, QPoint())), QSizeF(up->size()));
    return shown;
}

QString described(const QRectF& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// One line for each visible button of `layers` (the screen's and the HUD's) that stands across
// `frame`'s rim (in `root`'s coordinates), partly on the parchment and partly beside it, or on one
// of its rolls. The council's seats and what a balloon or a tip card holds are left out: they
// stand over the page on purpose.
QStringList acrossTheFrame(QWidget* root, const QList<QWidget*>& layers, const DrawnFrame& frame)
{
    QStringList faults;
    const double half = frame.pen / 2;
    QPainterPath inner, outer;
    inner.addRoundedRect(frame.rim.adjusted(half, half, -half, -half), frame.radius - half, frame.radius - half);
    outer.addRoundedRect(frame.rim.adjusted(-half, -half, half, half), frame.radius + half, frame.radius + half);
    QList<QAbstractButton*> buttons;
    for (QWidget* layer : layers) buttons += layer->findChildren<QAbstractButton*>();
    for (QAbstractButton* button : std::as_const(buttons)) {
        if (!button->isVisible()) continue;
        bool apart = false;
        for (const QWidget* up = button; up && !apart; up = up->parentWidget())
            apart = qobject_cast<const AdvisorsView*>(up) || qobject_cast<const DescriptionBox*>(up) || up->inherits("TutorialView");
        if (apart) continue;
        const QRectF at = shownInRoot(button, root);
        if (at.isEmpty()) continue;
        const QString name = QStringLiteral("%1 \"%2\" %3").arg(QString::fromLatin1(button->metaObject()->className()),
                                                               button->accessibleName().isEmpty() ? button->text() : button->accessibleName(),
                                                               described(at));
        if (!inner.contains(at) && outer.intersects(at)) {
            faults << QStringLiteral("%1 stands across the rim %2").arg(name, described(frame.rim));
            continue;
        }
        for (const QRectF& roll : frame.rolls)
            if (roll.intersects(at)) faults << QStringLiteral("%1 stands on the roll %2").arg(name, described(roll));
    }
    return faults;
}

// One line for each visible control of `screen` that takes the keys by Tab and whose ring (drawn
// just inside the control, or inside the current row of a list, which its list clips) would stand
// across `frame`'s rim: partly on the parchment and partly on the line. What a balloon or a tip
// card holds is left out.
QStringList ringsAcrossTheFrame(QWidget* root, QWidget* screen, const DrawnFrame& frame)
{
    QStringList faults;
    const double half = frame.pen / 2;
    QPainterPath inner, outer;
    inner.addRoundedRect(frame.rim.adjusted(half, half, -half, -half), frame.radius - half, frame.radius - half);
    outer.addRoundedRect(frame.rim.adjusted(-half, -half, half, half), frame.radius + half, frame.radius + half);
    for (QWidget* control : screen->findChildren<QWidget*>()) {
        if (!control->isVisible() || !(control->focusPolicy() & Qt::TabFocus) || control->focusProxy()) continue;
        bool apart = false;
        for (const QWidget* up = control; up && !apart; up = up->parentWidget())
            apart = qobject_cast<const AdvisorsView*>(up) || qobject_cast<const DescriptionBox*>(up) || up->inherits("TutorialView");
        if (apart) continue;
        const QRectF at = shownInRoot(control, root);
        if (at.isEmpty()) continue;
        if (!inner.contains(at) && outer.intersects(at))
            faults << QStringLiteral("the ring of %1 \"%2\" %3 stands across the rim %4")
                          .arg(QString::fromLatin1(control->metaObject()->className()), control->accessibleName(), described(at), described(frame.rim));
    }
    return faults;
}

// No tip card over the pages: the frames alone are looked at.
class PageFrameWindowTest : public TipsOffWindowFixture {
protected:
    // The frame the screen up now draws, in the root's coordinates: a dialog's scroll or Sacred
    // Time's parchment with its rolls, or a management page's sheet. Empty when it draws none.
    DrawnFrame frameShown() const
    {
        QWidget* installed = shell()->installedScreen();
        const QPointF origin(installed->mapTo(window->root(), QPoint()));
        DrawnFrame frame;
        if (auto* vellum = qobject_cast<VellumController*>(installed)) {
            frame.rim = vellum->rimRect().translated(origin);
            frame.pen = 3;
            frame.radius = 12;
            for (const QRectF& roll : vellum->rollRects()) frame.rolls << roll.translated(origin);
        } else if (const auto* page = dynamic_cast<const DrawnBorder*>(installed)) {
            frame.rim = page->drawnBorderRect().translated(origin);
            frame.pen = 2.5;
            frame.radius = 10;
        }
        return frame;
    }

    // The screen up now shows no button across its frame, as the window shows it.
    void expectNoButtonAcrossTheFrame(const QString& shot)
    {
        SettleEventsAndAnimations();
        const DrawnFrame frame = frameShown();
        ASSERT_FALSE(frame.rim.isEmpty()) << "the screen draws its frame";
        const QStringList faults = acrossTheFrame(window->root(), {shell()->installedScreen(), shell()->guidance()}, frame);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        SaveScreenshot(window.get(), QStringLiteral("window-frame-%1-%2").arg(DeviceProfile::current().name, shot));
    }
};

// Each management page that draws a page, opened from the menu by clicks, and on the phone again
// with the council brought up by the advice button. (The Map screen's map runs under the HUD's
// buttons as a scene's picture does: its page is the map's ground, not a sheet to stand beside.)
TEST_P(PageFrameWindowTest, EveryPagesButtonsStandOnItsParchmentOrBesideIt)
{
    startAndResumeScaled(5, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    for (int number : {screen_Clan, screen_Magic, screen_Relations, screen_War, screen_Wealth, screen_Lore, screen_Controls}) {
        const QString name = ScreenDescription(number);
        SCOPED_TRACE(name.toStdString());
        openScreenByClicks(number);
        ASSERT_FALSE(HasFatalFailure());
        expectNoButtonAcrossTheFrame(name);
        auto* page = InstalledScreen<ManagementController>(shell());
        ASSERT_NE(page, nullptr);
        GuidanceController* hud = shell()->guidance();
        if (!GameUI::smallLayout() || !hud->adviceButton()->isVisible()) continue;
        click(hud->adviceButton());
        ASSERT_TRUE(WaitUntil([page] { return page->adviceRow() && page->adviceRow()->isVisible(); }, 3000)) << "the council comes up";
        GameUI::hideAllDescriptions();
        expectNoButtonAcrossTheFrame(name + QStringLiteral("-council"));
        click(hud->hideAdviceButton());
        ASSERT_TRUE(WaitUntil([page] { return !page->adviceRow(); }, 3000)) << "the council goes";
        SettleEventsAndAnimations();
    }
}

// Each management page, opened from the menu by clicks: every control Tab reaches there draws its
// ring (round itself, or round a list's current row) inside the page's rim, never over the line
// (the phone's gods list ringed its row across the Magic page's left rim).
TEST_P(PageFrameWindowTest, EveryPagesRingsStandInsideItsRim)
{
    startAndResumeScaled(5, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    for (int number : {screen_Clan, screen_Magic, screen_Relations, screen_War, screen_Wealth, screen_Lore, screen_Controls}) {
        const QString name = ScreenDescription(number);
        SCOPED_TRACE(name.toStdString());
        openScreenByClicks(number);
        ASSERT_FALSE(HasFatalFailure());
        SettleEventsAndAnimations();
        const DrawnFrame frame = frameShown();
        ASSERT_FALSE(frame.rim.isEmpty()) << "the screen draws its frame";
        const QStringList faults = ringsAcrossTheFrame(window->root(), shell()->installedScreen(), frame);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}

// Each dialog the pages open by their buttons, opened by a click where the window shows the
// button: its scroll's rolls carry no button, and no button stands across its rim.
TEST_P(PageFrameWindowTest, EveryDialogsButtonsStandOnItsScrollBetweenTheRollsOrBesideIt)
{
    startAndResumeScaled(5, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    const struct {
        int page;
        const char* button;
    } rows[] = {{screen_Clan, "Reorganize"},       {screen_Clan, "Venture"},         {screen_Magic, "Build"},          {screen_Magic, "Ritual"},
                {screen_Magic, "Sacrifice"},       {screen_Relations, "Send Emissary"}, {screen_War, "Raid"},
                {screen_War, "Herd Raid"},         {screen_War, "Honor Raid"},       {screen_War, "Fortify"},
                {screen_War, "Recruit or dismiss warriors"}, {screen_Wealth, "Send Caravan"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button);
        openScreenByClicks(row.page);
        ASSERT_FALSE(HasFatalFailure());
        QAbstractButton* opens = shownButtonNamed(QString::fromLatin1(row.button));
        ASSERT_NE(opens, nullptr) << "the page offers " << row.button;
        click(opens);
        ASSERT_TRUE(WaitUntil([this] { return qobject_cast<VellumController*>(shell()->installedScreen()) != nullptr; }, 3000))
            << row.button << " opens its dialog";
        auto* vellum = qobject_cast<VellumController*>(shell()->installedScreen());
        expectNoButtonAcrossTheFrame(ScreenDescription(vellum->screenIndex()));
        // Closed as the player closes it: its own Close, or the HUD's.
        auto* dialog = qobject_cast<ManagementDialogController*>(vellum->interior());
        ASSERT_NE(dialog, nullptr);
        ControlButton* hudClose = shell()->guidance()->closeButton();
        if (dialog->closeButton() && dialog->closeButton()->isVisible()) click(dialog->closeButton());
        else if (hudClose && hudClose->isVisible()) click(hudClose);
        else FAIL() << "the dialog offers no way to close it";
        ASSERT_TRUE(WaitUntil([this, row] { return current() == row.page; }, 3000)) << "Close leads back to the page";
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, PageFrameWindowTest, ::testing::Values(DeviceLayout::Phone, DeviceLayout::Tablet),
                         [](const auto& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

}  // namespace
