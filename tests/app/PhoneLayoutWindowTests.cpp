// The phone's screens in the program's window, half as large again, measured from the widgets'
// geometry and the drawn texts: the HUD's help and menu buttons and the council's face stand
// beside each management page, Sacred Time's and each dialog's parchment, not on them (so the
// Saga's Share is not under Menu, nor Sacred Time's SAGA against the face); no text sits on a page's
// top border; the Map screen's Menu leads back to the menu screen; the Magic screen shows its
// four filter titles whole, its texts uncut and its selected god marked; a scene's
// more-information panel ends above the More button; and every decision dialog, with the
// council's row up, shows whole above its seats and scrolls, the keys bringing each control they
// reach into sight above the seats and clear of the chief's remark (RAID held the keys unseen).
#include "AppShellFixture.h"
#include "DrawingChecks.h"
#include "GameScreenFixture.h"
#include "ScreenPlayer.h"
#include "WindowLook.h"

#include "ui/screens/DashboardMenuItem.h"
#include "ui/screens/ManagementMenuController.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "game/Treasure.h"
#include "game/TreasureList.h"
#include "playerclan/PlayerClan.h"
#include "ui/dialogs/ManagementDialogController.h"
#include "ui/help/ManualDialogController.h"
#include "ui/scene/SceneController.h"
#include "ui/screens/AdvisorsView.h"
#include "ui/screens/MagicScreenController.h"
#include "ui/screens/ManagementController.h"
#include "ui/screens/SacredTimeScreenController.h"
#include "ui/screens/SagaView.h"
#include "ui/screens/VellumController.h"
#include "ui/screens/WealthScreenController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ListFilter.h"
#include "ui/toolkit/RingSlider.h"
#include "ui/toolkit/AdvisorHelper.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/StandardButton.h"
#include "WaitUntil.h"

#include <QAbstractSlider>
#include <QFontMetrics>
#include <algorithm>
#include <QGraphicsView>
#include <QHash>
#include <QSet>
#include <QLabel>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

class PhoneLayoutWindowTest : public AppShellFixture {
protected:
    void SetUp() override
    {
        AppShellFixture::SetUp();
        useLayout(DeviceLayout::Phone);
    }

    static void settle() { SettleEventsAndAnimations(); }
    GameScreenController* shell() const { return window ? window->gameScreen() : nullptr; }
    static int current() { return GameController::sharedController().currentScreen(); }
    void click(const QWidget* widget) { windowlook::click(*window, widget); }
    QRectF inRoot(const QWidget* widget) const { return QRectF(widget->mapTo(window->root(), QPoint()), widget->size()); }

    // The scene `name` shown, the council brought up by the HUD's advice button and the scene's
    // more-information panel opened by its More button, by clicks: the More button, or null
    // (with the failure recorded) where a step did not come.
    ControlButton* openSceneInformation(const QString& name)
    {
        Game::sharedGame().setCurrentScene(name, kQueueScene);
        shell()->showScene(name, kQueueScene, false);
        settle();
        auto* scene = qobject_cast<SceneController*>(shell()->installedScreen());
        if (!scene) {
            ADD_FAILURE() << "no scene shows";
            return nullptr;
        }
        GuidanceController* hud = shell()->guidance();
        // On the phone the advice button brings the council up, with the buttons that hide it
        // and that open more information.
        if (!hud->adviceButton()->isVisible()) {
            ADD_FAILURE() << "the HUD offers no advice button";
            return nullptr;
        }
        click(hud->adviceButton());
        ControlButton* more = nullptr;
        for (ControlButton* button : {hud->leftSceneButton(), hud->rightSceneButton()})
            if (button->isVisible() && button->accessibleName() == QLatin1String("More Info")) more = button;
        if (!more) {
            ADD_FAILURE() << "the HUD offers no more information on a scene";
            return nullptr;
        }
        click(more);
        EXPECT_TRUE(scene->showingInfo());
        return more;
    }

    // The program on the phone with a saved game resumed, its window half as large again.
    void resume(quint32 seed, bool atSacredTime = false)
    {
        savedGame(seed, atSacredTime);
        launch(false, {QStringLiteral("varnhol"), QStringLiteral("--layout"), QStringLiteral("phone")});
        ASSERT_EQ(DeviceProfile::current().layout, DeviceLayout::Phone);
        window->resize(window->root()->size() * 3 / 2);
        settle();
        ASSERT_NEAR(window->view()->scale(), 1.5, 0.02);
        ChooseGameController* chooser = openChooser();
        ASSERT_NE(chooser, nullptr);
        SavedGameCell* row = cellWithButton(chooser, QStringLiteral("Galdric"), QStringLiteral("RESUME"));
        ASSERT_NE(row, nullptr);
        click(row->button);
        ASSERT_TRUE(QTest::qWaitFor([this] { return shell() != nullptr; }, 5000));
        settle();
    }

    // Opens a management screen as the player does: Menu, then the menu screen's entry.
    void openByMenu(int number)
    {
        click(shell()->guidance()->menuButton());
        ASSERT_EQ(current(), screen_Menu);
        auto* menu = InstalledScreen<ManagementMenuController>(shell());
        ASSERT_NE(menu, nullptr);
        click(menu->buttonForScreen(number));
        ASSERT_EQ(current(), number);
    }

    // A dialog closed without acting: its own Close, or on the phone the HUD's.
    void closeDialog(ManagementDialogController* dialog)
    {
        ControlButton* hudClose = shell()->guidance()->closeButton();
        if (dialog->closeButton() && dialog->closeButton()->isVisible()) click(dialog->closeButton());
        else if (hudClose && hudClose->isVisible()) click(hudClose);
        else ADD_FAILURE() << "the dialog offers no way to close it";
        settle();
    }

    // The council's face and the help button stand beside a dialog's or Sacred Time's parchment,
    // neither of them on it, and the window shows nothing cut, covered or written over.
    void expectBesideTheParchment(VellumController* vellum)
    {
        GuidanceController* hud = shell()->guidance();
        const QRectF parchment = inRoot(vellum->sheet());
        int shown = 0;
        for (QWidget* side : {static_cast<QWidget*>(hud->adviceButton()), static_cast<QWidget*>(hud->helpButton())}) {
            if (!side->isVisible()) continue;
            ++shown;
            EXPECT_FALSE(inRoot(side).intersects(parchment)) << side->accessibleName().toStdString() << " reaches "
                                                             << inRoot(side).right() << ", the parchment starts at " << parchment.left();
        }
        EXPECT_EQ(shown, 2) << "the face and the help button show beside the parchment";
        const QStringList faults = CoveredControls(window.get()) + OverlappingTexts(window.get());
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        // The parchment, narrower beside them, still shows each slider's title whole.
        for (RingSlider* slider : vellum->findChildren<RingSlider*>()) {
            const StandardLabel* title = slider->captionLabel();
            if (!slider->isVisible() || title->text().isEmpty()) continue;
            EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->width()) << title->text().toStdString() << " is cut";
        }
    }

    // The page of the management screen up now, in the root's coordinates.
    QRectF page(const ManagementController* screen) const { return screen->pageRect().translated(inRoot(screen).topLeft()); }

    // A point of magic to the first area whose box shows and takes one, by a click; whether one took it.
    bool allotFirstPoint(SacredTimeScreenController* sacred)
    {
        for (int area = 1; area <= SacredTimeScreenController::kAreas; ++area) {
            Checkbox* box = sacred->checkbox(area, 1);
            if (!box->isVisibleTo(sacred) || !box->isEnabled()) continue;
            sacred->scroller()->ensureWidgetVisible(box);
            settle();
            click(box);
            if (PlayerClan::playerClan()->sacredTimeMagic(area) == 1) return true;
        }
        return false;
    }
};

TEST_F(PhoneLayoutWindowTest, TheHudsSideButtonsStandBesideEachPageAndNoTextSitsOnItsBorder)
{
    resume(5);
    GuidanceController* hud = shell()->guidance();
    for (int number : {screen_Clan, screen_Magic, screen_Relations, screen_War, screen_Wealth, screen_Saga, screen_Controls}) {
        SCOPED_TRACE(number);
        openByMenu(number);
        ASSERT_FALSE(HasFatalFailure());
        auto* screen = InstalledScreen<ManagementController>(shell());
        ASSERT_NE(screen, nullptr);
        const QRectF sheet = page(screen);
        for (QWidget* corner : {static_cast<QWidget*>(hud->helpButton()), static_cast<QWidget*>(hud->menuButton()),
                                static_cast<QWidget*>(hud->adviceButton())}) {
            if (corner->isVisible()) {
                EXPECT_FALSE(inRoot(corner).intersects(sheet)) << corner->accessibleName().toStdString() << " lies on the page";
            }
        }
        // Every text of the page starts below its top border.
        for (QWidget* part : screen->findChildren<QWidget*>()) {
            if (!part->isVisible() || !(qobject_cast<QLabel*>(part) || qobject_cast<QAbstractButton*>(part) || qobject_cast<ListFilter*>(part)))
                continue;
            const QRectF at = inRoot(part);
            if (at.intersects(sheet)) {
                EXPECT_GE(at.top(), sheet.top() + 3) << part->metaObject()->className() << " on the top border";
            }
        }
        // Nothing the page shows is under another control (Share under Menu on the saga).
        const QStringList covered = CoveredControls(window.get());
        EXPECT_TRUE(covered.isEmpty()) << covered.join(QLatin1Char('\n')).toStdString();
        // The saga's Share shows its focus ring clear of its word, as a player sees it when the
        // keys are on it.
        if (auto* share = screen->findChild<StandardButton*>(QStringLiteral("shareButton")); share && share->isVisible()) {
            share->setFocus(Qt::TabFocusReason);
            const QImage with = windowlook::shownAt(*window, share);
            share->clearFocus();
            const QImage without = windowlook::shownAt(*window, share);
            EXPECT_GT(windowlook::expectRingClearOfWords(without, with, share->titleColor(ControlButton::Normal)), 0) << "Share's ring";
        }
        SaveScreenshot(window.get(), QStringLiteral("window-phone-page-%1").arg(number));
    }
}

// Sacred Time, as a saved game resumes on it: its parchment stands beside the council's face and
// the help button, neither of them on it (SAGA stood against the face, "?" on the corner), and
// nothing of the page is covered or written over.
TEST_F(PhoneLayoutWindowTest, TheCouncilsFaceAndHelpStandBesideSacredTime)
{
    resume(5, true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(current(), screen_SacredTime);
    auto* vellum = qobject_cast<VellumController*>(shell()->installedScreen());
    ASSERT_NE(vellum, nullptr);
    expectBesideTheParchment(vellum);
    SaveScreenshot(window.get(), QStringLiteral("window-phone-face-sacred-time"));
}

// Sacred Time's Proceed is the page's own on the phone, as the tablet's is: in one row with SAGA at
// the page's foot, as tall as SAGA and as wide, on the written sheet between the rolls, the HUD
// showing no Proceed of its own (it stood on the HUD's strip, smaller than SAGA and apart from it).
// Once a point of magic is allotted, a click on it ends Sacred Time, and so does Return on it.
class SacredTimesProceedTest : public PhoneLayoutWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SacredTimesProceedTest, StandsInSagasRowOnThePageAndEndsSacredTime)
{
    const bool byKeys = GetParam();
    resume(5, true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(current(), screen_SacredTime);
    auto* vellum = qobject_cast<VellumController*>(shell()->installedScreen());
    ASSERT_NE(vellum, nullptr);
    auto* sacred = InstalledScreen<SacredTimeScreenController>(shell());
    ASSERT_NE(sacred, nullptr);
    StandardButton* proceed = sacred->proceedButton();
    StandardButton* saga = sacred->sagaButton();
    ASSERT_TRUE(proceed->isVisible()) << "the page shows no Proceed";
    ASSERT_TRUE(saga->isVisible());
    EXPECT_FALSE(shell()->guidance()->proceedButton()->isVisible()) << "the HUD shows a Proceed of its own";
    const QRectF atProceed = inRoot(proceed);
    const QRectF atSaga = inRoot(saga);
    const auto text = [](const QRectF& r) {
        return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    };
    EXPECT_EQ(atProceed.top(), atSaga.top()) << "Proceed at " << text(atProceed) << ", SAGA at " << text(atSaga);
    EXPECT_EQ(atProceed.height(), atSaga.height()) << "Proceed at " << text(atProceed) << ", SAGA at " << text(atSaga);
    EXPECT_EQ(atProceed.width(), atSaga.width()) << "Proceed at " << text(atProceed) << ", SAGA at " << text(atSaga);
    EXPECT_GT(atProceed.left(), atSaga.right()) << "Proceed stands after SAGA";
    const QRectF written = vellum->drawnBorderRect().translated(inRoot(vellum).topLeft());
    for (const QRectF& at : {atProceed, atSaga}) EXPECT_TRUE(written.contains(at)) << text(at) << " is not on the page " << text(written);
    SaveScreenshot(window.get(), QStringLiteral("window-phone-sacred-time-proceed"));

    // A point of magic to the first area that takes one, then Proceed.
    ASSERT_TRUE(allotFirstPoint(sacred)) << "no box took a point of magic";
    settle();
    ASSERT_TRUE(proceed->isEnabled()) << "Proceed stays off with the magic allotted";
    const int year = Game::sharedGame().year();
    if (byKeys) {
        for (int press = 0; press < 80 && focused() != proceed; ++press) key(Qt::Key_Tab);
        ASSERT_EQ(focused(), proceed) << "Tab never reached Proceed";
        key(Qt::Key_Return);
    } else {
        click(proceed);
    }
    settle();
    EXPECT_NE(Game::sharedGame().season(), kSacredTime) << "Sacred Time goes on after Proceed";
    EXPECT_EQ(Game::sharedGame().year(), year + 1) << "Proceed leads into the new year";
}

INSTANTIATE_TEST_SUITE_P(ByClickAndByReturn, SacredTimesProceedTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return std::string(info.param ? "Return" : "Click"); });

// While no magic is allotted yet the phone's Proceed is off, and a line on the page beside it says
// why; the first point allotted turns Proceed on and the line goes.
TEST_F(PhoneLayoutWindowTest, SacredTimesProceedWaitsForAnAllotmentAndSaysWhy)
{
    resume(5, true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(current(), screen_SacredTime);
    auto* vellum = qobject_cast<VellumController*>(shell()->installedScreen());
    ASSERT_NE(vellum, nullptr);
    auto* sacred = InstalledScreen<SacredTimeScreenController>(shell());
    ASSERT_NE(sacred, nullptr);
    PlayerClan& us = *PlayerClan::playerClan();
    ASSERT_GT(us.magic(), 0) << "the clan has magic to allot";
    StandardButton* proceed = sacred->proceedButton();
    QLabel* why = sacred->proceedWaitsLine();
    ASSERT_NE(why, nullptr);
    EXPECT_FALSE(proceed->isEnabled()) << "Proceed is on before any magic is allotted";
    ASSERT_TRUE(why->isVisible()) << "nothing says why Proceed waits";
    EXPECT_EQ(why->text(), QStringLiteral("Allot magic before you proceed."));
    // One line, shown whole, beside Proceed in its row and on the page.
    const QRectF line = inRoot(why);
    const QRectF atProceed = inRoot(proceed);
    const QFontMetrics metrics(why->font());
    EXPECT_LE(metrics.horizontalAdvance(why->text()), why->contentsRect().width()) << "the line is cut";
    EXPECT_LT(why->height(), 2 * metrics.lineSpacing()) << "it takes more than a line";
    EXPECT_TRUE(line.top() < atProceed.bottom() && atProceed.top() < line.bottom()) << "the line is not level with Proceed";
    EXPECT_LE(line.right(), atProceed.left()) << "the line runs into Proceed";
    const QRectF written = vellum->drawnBorderRect().translated(inRoot(vellum).topLeft());
    EXPECT_TRUE(written.contains(line)) << "the line is not on the page";
    SaveScreenshot(window.get(), QStringLiteral("window-phone-sacred-time-proceed-waits"));
    // A click on Proceed while it waits does nothing.
    click(proceed);
    settle();
    EXPECT_EQ(current(), screen_SacredTime);
    // The first point allotted.
    ASSERT_TRUE(allotFirstPoint(sacred)) << "no box took a point of magic";
    settle();
    EXPECT_TRUE(proceed->isEnabled()) << "Proceed stays off with magic allotted";
    EXPECT_FALSE(why->isVisible()) << "the line stays once Proceed is on";
}

// Sacred Time's rows of boxes, as tall as the focus ring each box draws round itself needs: the
// page scrolls far enough by the wheel to show its last row whole, and Tab takes the keys from box
// to box, each scrolled wholly into sight with its ring, down to the last row and back up to the
// first.
TEST_F(PhoneLayoutWindowTest, SacredTimesBoxesScrollWholeIntoSightByTheWheelAndByTheKeys)
{
    resume(5, true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(current(), screen_SacredTime);
    auto* sacred = InstalledScreen<SacredTimeScreenController>(shell());
    ASSERT_NE(sacred, nullptr);
    QScrollArea* scroller = sacred->scroller();
    QWidget* viewport = scroller->viewport();
    QList<Checkbox*> boxes;
    for (int area = 1; area <= SacredTimeScreenController::kAreas; ++area)
        for (int level = 1; level <= SacredTimeScreenController::kLevels; ++level)
            if (Checkbox* box = sacred->checkbox(area, level); box && box->isVisibleTo(scroller->widget())) boxes << box;
    ASSERT_FALSE(boxes.isEmpty());
    // Where a box stands in the page's view now: whole, ring and all, or cut by its edge.
    const auto inView = [viewport](const QWidget* box) { return QRect(box->mapTo(viewport, QPoint()), box->size()); };
    const auto wholeInView = [&](const QWidget* box) { return viewport->rect().contains(inView(box)); };
    // The lowest row, by where its boxes stand on the page.
    Checkbox* last = *std::max_element(boxes.begin(), boxes.end(), [&](const QWidget* a, const QWidget* b) {
        return inView(a).bottom() < inView(b).bottom();
    });
    // By the wheel, from the page's top to its end: every box shows whole at some turn of it.
    QScrollBar* bar = scroller->verticalScrollBar();
    QSet<QWidget*> seenWhole;
    const auto look = [&] {
        for (Checkbox* box : boxes)
            if (wholeInView(box)) seenWhole.insert(box);
    };
    look();
    for (int turn = 0; turn < 40 && bar->value() < bar->maximum(); ++turn) {
        const QPoint at = windowlook::onViewport(*window, viewport, viewport->rect().center());
        QWheelEvent wheel(at, window->view()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(window->view()->viewport(), &wheel);
        settle();
        if (wholeInView(last) && !seenWhole.contains(last)) SaveScreenshot(window.get(), QStringLiteral("window-phone-sacred-time-last-row-by-the-wheel"));
        look();
    }
    EXPECT_EQ(bar->value(), bar->maximum()) << "the wheel scrolls the page to its end";
    QStringList neverWhole;
    for (Checkbox* box : boxes)
        if (!seenWhole.contains(box)) neverWhole << box->accessibleName();
    EXPECT_EQ(neverWhole.join(QStringLiteral(", ")).toStdString(), "") << "the wheel never shows them whole";
    bar->setValue(bar->minimum());
    settle();
    // By the keys: down through every box the keys can take, then back up.
    QList<Checkbox*> usable;
    for (Checkbox* box : boxes)
        if (box->isEnabled() && (box->focusPolicy() & Qt::TabFocus)) usable << box;
    ASSERT_TRUE(usable.contains(last)) << "the last row takes the keys";
    QSet<QWidget*> reached;
    for (const bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "Tab" : "Shift+Tab");
        QSet<QWidget*> reachedThisWay;
        for (int press = 0; press < 160 && reachedThisWay.size() < usable.size(); ++press) {
            key(forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
            auto* on = qobject_cast<Checkbox*>(keyplayer::holder());
            if (!on || !usable.contains(on)) continue;
            reachedThisWay.insert(on);
            reached.insert(on);
            const QRect shown = inView(on);
            EXPECT_TRUE(wholeInView(on)) << on->accessibleName().toStdString() << " holds the keys at (" << shown.x() << "," << shown.y()
                                         << " " << shown.width() << "x" << shown.height() << ") in a view " << viewport->width() << "x"
                                         << viewport->height() << ": its ring is cut";
            if (on == last) SaveScreenshot(window.get(), QStringLiteral("window-phone-sacred-time-last-row-by-keys-%1").arg(forward ? "down" : "up"));
        }
    }
    QStringList missed;
    for (Checkbox* box : usable)
        if (!reached.contains(box)) missed << box->accessibleName();
    EXPECT_EQ(missed.join(QStringLiteral(", ")).toStdString(), "") << "Tab never reached them";
}

// Each dialog the pages open by their buttons: the same, and each slider's title shows whole in
// the narrower parchment.
TEST_F(PhoneLayoutWindowTest, TheCouncilsFaceAndHelpStandBesideEachDialog)
{
    resume(5);
    ASSERT_FALSE(HasFatalFailure());
    struct Row {
        int page;
        const char* button;
    };
    const Row rows[] = {{screen_Clan, "Venture"},       {screen_Magic, "Build"},        {screen_Magic, "Ritual"},
                        {screen_Magic, "Sacrifice"},    {screen_Relations, "Send Emissary"}, {screen_War, "Raid"},
                        {screen_War, "Herd Raid"},      {screen_War, "Honor Raid"},     {screen_War, "Fortify"},
                        {screen_War, "Recruit or dismiss warriors"}, {screen_Wealth, "Send Caravan"}};
    int dialogs = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        openByMenu(row.page);
        ASSERT_FALSE(HasFatalFailure());
        QAbstractButton* opens = nullptr;
        for (auto* button : shell()->installedScreen()->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->isEnabled() &&
                (button->accessibleName().compare(QLatin1String(row.button), Qt::CaseInsensitive) == 0 ||
                 button->text().compare(QLatin1String(row.button), Qt::CaseInsensitive) == 0))
                opens = button;
        if (!opens) continue;
        click(opens);
        ASSERT_TRUE(WaitUntil([this] { return qobject_cast<VellumController*>(shell()->installedScreen()) != nullptr; }, 3000))
            << row.button << " opens its dialog";
        settle();
        auto* vellum = qobject_cast<VellumController*>(shell()->installedScreen());
        ++dialogs;
        expectBesideTheParchment(vellum);
        SaveScreenshot(window.get(), QStringLiteral("window-phone-face-%1").arg(ScreenDescription(vellum->screenIndex())));
        closeDialog(qobject_cast<ManagementDialogController*>(vellum->interior()));
    }
    EXPECT_GE(dialogs, 8) << "dialogs the pages opened";
}

// The menu's concern strips, a concern a line, with the longest concerns of the chapter (the
// gods indifferent to our sacrifices, the pastures too small for the herds, the fields too small
// for the clan, the chief's empty seat, the Bows short of horses, the year's food): each line reads
// whole, or its first whole words ending in " \u2026" with the strip opening it whole, and no
// strip's words run past it, in either column. (A line was cut mid-word, and at its start in the
// right column.)
TEST_F(PhoneLayoutWindowTest, TheMenusConcernLinesReadWholeWordsOrEndInAnEllipsis)
{
    resume(21);
    ASSERT_FALSE(HasFatalFailure());
    PlayerClan& us = *PlayerClan::playerClan();
    while (!us.concerns().empty()) us.clearConcern(us.concerns().front().get());
    for (int concern : {202, 608, 626}) us.addOngoingStress(concern, -5);
    for (int concern : {124, 623, 629}) us.addWarning(concern, 1);
    GameUI::setDashboardView(1, true);
    click(shell()->guidance()->menuButton());
    settle();
    ASSERT_EQ(current(), screen_Menu);
    auto* menu = InstalledScreen<ManagementMenuController>(shell());
    ASSERT_NE(menu, nullptr);
    const QString ellipsis = QStringLiteral(" \u2026");
    int shortened = 0;
    for (int screen : {int(screen_Clan), int(screen_Magic), int(screen_War), int(screen_Wealth)}) {
        SCOPED_TRACE(ScreenDescription(screen).toStdString());
        DashboardMenuItem* item = menu->itemForScreen(screen);
        ASSERT_NE(item, nullptr);
        QLabel* label = item->concernsLabel();
        ASSERT_TRUE(label && label->isVisible());
        const QStringList whole = Game::replacePlaceholdersIn(item->concernTextWithMaxLines(3, nullptr)).split(QLatin1Char('\n'));
        const QStringList shown = label->text().split(QLatin1Char('\n'));
        ASSERT_EQ(shown.size(), whole.size()) << label->text().toStdString();
        const QFontMetrics metrics(label->font());
        bool anyShort = false;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            EXPECT_LE(metrics.horizontalAdvance(shown[i]), label->contentsRect().width()) << "runs past its strip: " << shown[i].toStdString();
            if (shown[i] == whole[i]) continue;
            anyShort = true;
            ++shortened;
            ASSERT_TRUE(shown[i].endsWith(ellipsis)) << shown[i].toStdString();
            const QString words = shown[i].chopped(ellipsis.size());
            EXPECT_TRUE(whole[i].startsWith(words) && whole[i].at(words.size()) == QLatin1Char(' '))
                << "not its first whole words: " << shown[i].toStdString() << " of " << whole[i].toStdString();
        }
        if (anyShort) EXPECT_TRUE(label->property("truncated").toBool()) << "a line left short opens whole";
        EXPECT_LT(windowlook::differenceFromWindow(*window, label), windowlook::kSameLook) << "drawn where it stands";
    }
    QStringList cut;
    for (const QString& fault : CutTexts(window.get()))
        if (fault.contains(QLatin1String("DashboardLabel"))) cut << fault;
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    SaveScreenshot(window.get(), QStringLiteral("phone-menu-longest-concerns-%1").arg(shortened));
}

// The Map screen offers a player with a mouse the way back the other management screens do:
// the HUD's Menu, clear of the map's own controls, which a click on leads to the menu screen;
// the map opened again from there shows it again.
TEST_F(PhoneLayoutWindowTest, TheMapScreensMenuButtonLeadsBackToTheMenu)
{
    resume(5);
    GuidanceController* hud = shell()->guidance();
    openByMenu(screen_Map);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(hud->menuButton()->isVisible()) << "the Map screen shows no Menu";
    for (const QWidget* other : {hud->viewForElement(element_Explore), hud->viewForElement(element_MapInfo), static_cast<QWidget*>(hud->helpButton())}) {
        ASSERT_NE(other, nullptr);
        EXPECT_FALSE(inRoot(hud->menuButton()).intersects(inRoot(other))) << "Menu lies on " << other->metaObject()->className();
    }
    const QStringList covered = CoveredControls(window.get());
    EXPECT_TRUE(covered.isEmpty()) << covered.join(QLatin1Char('\n')).toStdString();
    SaveScreenshot(window.get(), QStringLiteral("window-phone-map-menu"));
    click(hud->menuButton());
    settle();
    ASSERT_EQ(current(), screen_Menu) << "Menu on the Map screen leads to the menu screen";
    // The map opened again from there offers Menu again.
    click(InstalledScreen<ManagementMenuController>(shell())->buttonForScreen(screen_Map));
    settle();
    ASSERT_EQ(current(), screen_Map);
    ASSERT_TRUE(hud->menuButton()->isVisible());
    click(hud->menuButton());
    settle();
    EXPECT_EQ(current(), screen_Menu);
}

TEST_F(PhoneLayoutWindowTest, TheMagicScreenShowsItsFilterWholeItsTextsUncutAndItsGodMarked)
{
    resume(5);
    openByMenu(screen_Magic);
    ASSERT_FALSE(HasFatalFailure());
    auto* magic = InstalledScreen<MagicScreenController>(shell());
    ASSERT_NE(magic, nullptr);
    // The filter's four titles, each whole inside the filter.
    ListFilter* filter = magic->findChild<ListFilter*>();
    ASSERT_NE(filter, nullptr);
    ListFilterSegments* segments = filter->segments();
    ASSERT_EQ(segments->count(), 4);
    for (int i = 0; i < segments->count(); ++i) {
        const QRectF title = segments->boundsOf(i).translated(QPointF(segments->mapTo(filter, QPoint(0, 0))));
        EXPECT_TRUE(QRectF(filter->rect()).contains(title)) << segments->segmentName(i).toStdString() << " runs out of the filter";
    }
    const QStringList cut = CutTexts(window.get());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    // The selected god is marked in the list.
    QListView* list = magic->findChild<QListView*>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->selectionModel()->hasSelection()) << "no god is marked";
    SaveScreenshot(window.get(), QStringLiteral("window-phone-magic"));
}

// The Magic screen's selection on the phone, for each god the player picks in the list, with the
// council down and up (which lifts the page's foot): its view ends on a whole row, no blessing's
// box nor any line of a text standing across the view's foot (a blessing showed the top half of
// its box and title above the page's buttons).
TEST_F(PhoneLayoutWindowTest, TheMagicSelectionEndsOnAWholeRow)
{
    resume(5);
    openByMenu(screen_Magic);
    ASSERT_FALSE(HasFatalFailure());
    auto* magic = InstalledScreen<MagicScreenController>(shell());
    ASSERT_NE(magic, nullptr);
    auto* selection = magic->findChild<QScrollArea*>(QStringLiteral("selection"));
    ASSERT_NE(selection, nullptr);
    QListView* list = magic->deityList();
    GuidanceController* hud = shell()->guidance();
    // The boxes and the lines of the texts that the view's foot cuts.
    const auto cutAtTheFoot = [selection] {
        QStringList cut;
        QWidget* view = selection->viewport();
        const int foot = view->height();
        const auto across = [foot](int top, int bottom) { return top < foot && bottom > foot; };
        for (QWidget* w : selection->widget()->findChildren<QWidget*>()) {
            if (!w->isVisible()) continue;
            const int top = w->mapTo(view, QPoint(0, 0)).y();
            if (auto* label = qobject_cast<QLabel*>(w)) {
                if (label->text().isEmpty()) continue;
                const QFontMetrics metrics(label->font());
                const QRect text = metrics.boundingRect(label->contentsRect(), int(label->alignment()) | Qt::TextWordWrap, label->text());
                for (int y = text.top(); y + metrics.height() <= text.bottom() + 2; y += metrics.lineSpacing())
                    if (across(top + y, top + y + metrics.height()))
                        cut << QStringLiteral("a line of \"%1\" at %2 (the view ends at %3)").arg(label->text()).arg(top + y).arg(foot);
            } else if (qobject_cast<QAbstractButton*>(w) && across(top, top + w->height())) {
                cut << QStringLiteral("%1 from %2 to %3 (the view ends at %4)").arg(w->accessibleName()).arg(top).arg(top + w->height()).arg(foot);
            }
        }
        return cut;
    };
    int cutOff = 0;
    for (const bool council : {false, true}) {
        if (council) {
            ASSERT_TRUE(hud->adviceButton()->isVisible());
            click(hud->adviceButton());
            ASSERT_TRUE(WaitUntil([magic] { return magic->adviceRow() && magic->adviceRow()->isVisible(); }, 3000)) << "the council comes up";
            GameUI::hideAllDescriptions();
            settle();
        }
        ASSERT_GE(list->model()->rowCount(), 2) << "gods to choose";
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            list->scrollTo(index);
            settle();
            QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {}, windowlook::onViewport(*window, list->viewport(), list->visualRect(index).center()));
            GameUI::hideAllDescriptions();
            settle();
            SCOPED_TRACE(QStringLiteral("%1, the council %2").arg(magic->deityName()->text(), council ? QStringLiteral("up") : QStringLiteral("down")).toStdString());
            const QStringList cut = cutAtTheFoot();
            EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
            if (!cut.isEmpty()) SaveScreenshot(window.get(), QStringLiteral("window-phone-magic-cut-%1-%2").arg(row).arg(council));
            // Something of the selection lies below the view: it scrolls into sight.
            if (selection->verticalScrollBar()->maximum() > 0) ++cutOff;
        }
    }
    EXPECT_GT(cutOff, 0) << "no selection ran below its view";
}

// A scene's more-information panel on the phone stands at the right, where the HUD's More
// button that closes it stands too: the panel, its treasure list with it, ends above the button.
TEST_F(PhoneLayoutWindowTest, TheMoreInformationPanelEndsAboveTheMoreButton)
{
    resume(5);
    // The well's text stands at the left, the traders' at the right: the More button stands at
    // either side, once at the panel's.
    bool besideThePanel = false;
    for (const char* name : {"scene_ShowcaseWell", "scene_ShowcaseTraders"}) {
        SCOPED_TRACE(name);
        ControlButton* more = openSceneInformation(QString::fromLatin1(name));
        ASSERT_NE(more, nullptr);
        auto* scene = qobject_cast<SceneController*>(shell()->installedScreen());
        ASSERT_TRUE(scene && scene->showingInfo());
        GuidanceController* hud = shell()->guidance();
        QWidget* panel = scene->infoView();
        ASSERT_TRUE(panel->isVisible());
        if (inRoot(more).center().x() > window->root()->width() / 2) besideThePanel = true;
        for (ControlButton* button : {hud->leftSceneButton(), hud->rightSceneButton()}) {
            if (button->isVisible()) {
                EXPECT_FALSE(inRoot(panel).intersects(inRoot(button))) << button->accessibleName().toStdString();
            }
        }
        const QStringList covered = CoveredControls(window.get());
        EXPECT_TRUE(covered.isEmpty()) << covered.join(QLatin1Char('\n')).toStdString();
        SaveScreenshot(window.get(), QStringLiteral("window-phone-info-%1").arg(QString::fromLatin1(name)));
        click(more);
        GameController::sharedController().endScriptWithWinLose(0);
        settle();
    }
    EXPECT_TRUE(besideThePanel) << "neither scene put More at the panel's side";
}

// A scene's more-information panel on the phone, opened by the HUD's More: each of its lists (the
// clans the filter picks, the clan's treasures) shows a whole row at the least, and its parts
// stand one under another (the treasures' caption is not drawn over the clans' row).
TEST_F(PhoneLayoutWindowTest, TheMoreInformationPanelShowsAWholeRowOfEachList)
{
    resume(5);
    // A treasure of the sample chapter for the treasures' list.
    const TreasurePtr found = Game::sharedGame().randomTreasureFromPool(1);
    ASSERT_TRUE(found);
    PlayerClan::playerClan()->treasures().addTreasure(found);
    ASSERT_NE(openSceneInformation(QStringLiteral("scene_ShowcaseTraders")), nullptr);
    auto* scene = qobject_cast<SceneController*>(shell()->installedScreen());
    ASSERT_TRUE(scene && scene->showingInfo());
    QWidget* panel = scene->infoView();
    ASSERT_TRUE(panel && panel->isVisible());
    SaveScreenshot(window.get(), QStringLiteral("window-phone-info-rows"));
    for (QAbstractItemView* list : {scene->infoClans(), scene->infoTreasures()}) {
        SCOPED_TRACE(list->objectName().toStdString());
        ASSERT_GT(list->model()->rowCount(), 0) << "the clan has rows to show";
        const QRect row = list->visualRect(list->model()->index(0, 0));
        EXPECT_GE(list->viewport()->height(), row.height()) << "the list shows " << list->viewport()->height() << " points of a row "
                                                            << row.height() << " high";
    }
    QList<QWidget*> parts;
    for (QWidget* part : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (part->isVisible()) parts.append(part);
    for (qsizetype i = 0; i < parts.size(); ++i)
        for (qsizetype j = i + 1; j < parts.size(); ++j) {
            EXPECT_FALSE(parts[i]->geometry().intersects(parts[j]->geometry()))
                << parts[i]->objectName().toStdString() << " " << parts[i]->metaObject()->className() << " and "
                << parts[j]->objectName().toStdString() << " " << parts[j]->metaObject()->className() << " overlap";
        }
    const QStringList cut = CutTexts(window.get());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

// Every decision dialog on the phone with the council up: the advice button brings the seven
// seats up over the strip and the parchment's foot. The dialog shows above the seats, none of its
// controls or texts under one, and keeps its size, every control as large as with the council
// down; the wheel scrolls it until its action (RECRUIT, RAID…) shows whole above the seats. With
// the council gone the dialog stands as it stood.
// The Wealth page, opened from the menu: its counts (cattle, goats, horses, goods) stand a line
// apart as the page's other lines do, from a caption to its text (they nearly touched), and the
// page still shows every word whole.
TEST_F(PhoneLayoutWindowTest, TheWealthCountsStandALineApartAsThePagesOtherLines)
{
    resume(5);
    ASSERT_FALSE(HasFatalFailure());
    openByMenu(screen_Wealth);
    ASSERT_FALSE(HasFatalFailure());
    auto* wealth = InstalledScreen<WealthScreenController>(shell());
    ASSERT_NE(wealth, nullptr);
    settle();
    QLabel* exoticCaption = nullptr;
    for (auto* label : wealth->findChildren<QLabel*>())
        if (label->isVisible() && label->text() == QLatin1String("Exotic Goods")) exoticCaption = label;
    ASSERT_NE(exoticCaption, nullptr);
    ASSERT_TRUE(wealth->exoticGoods()->isVisible());
    SaveScreenshot(window.get(), QStringLiteral("window-phone-wealth-counts"));
    // From a line's top to the next one's.
    const double line = inRoot(wealth->exoticGoods()).top() - inRoot(exoticCaption).top();
    const QWidget* counts[] = {wealth->cattle(), wealth->goats(), wealth->horses(), wealth->goods()};
    for (int i = 0; i + 1 < 4; ++i) {
        const double apart = inRoot(counts[i + 1]).top() - inRoot(counts[i]).top();
        EXPECT_NEAR(apart, line, 1.0) << "count " << i << " to the next, where a caption stands " << line << " above its text";
    }
    const QStringList faults = LayoutFaults(wealth);
    EXPECT_EQ(faults.join(QLatin1Char('\n')).toStdString(), "");
}

TEST_F(PhoneLayoutWindowTest, EveryDialogShowsWholeAboveTheCouncilsRowAndScrolls)
{
    resume(5);
    GuidanceController* hud = shell()->guidance();
    int scrolled = 0;
    int withCouncil = 0;
    for (int number : {screen_Reorganize, screen_Venture, screen_Emissary, screen_Ritual, screen_Sacrifice, screen_Spirit, screen_Temple,
                       screen_CattleRaid, screen_HonorRaid, screen_Fortify, screen_Raid, screen_Warriors, screen_Caravan}) {
        SCOPED_TRACE(ScreenDescription(number).toStdString());
        shell()->showManagementScreen(number);
        settle();
        auto* vellum = qobject_cast<VellumController*>(shell()->installedScreen());
        ASSERT_NE(vellum, nullptr);
        auto* dialog = qobject_cast<ManagementDialogController*>(vellum->interior());
        ASSERT_NE(dialog, nullptr);
        QHash<QWidget*, QSize> sizes;
        for (QWidget* w : dialog->findChildren<QWidget*>())
            if (w->isVisible()) sizes.insert(w, w->size());
        const QRect placed = dialog->geometry();

        // (The reorganizing dialog takes the whole screen and offers no advice.)
        if (!hud->adviceButton()->isVisible()) {
            EXPECT_EQ(number, int(screen_Reorganize)) << "the dialog offers no advice";
            closeDialog(dialog);
            continue;
        }
        ++withCouncil;
        click(hud->adviceButton());
        ASSERT_TRUE(WaitUntil([dialog] { return dialog->adviceRow() && dialog->adviceRow()->isVisible(); }, 3000))
            << "the advice button brings up the council's row";
        settle();
        AdvisorsView* row = dialog->adviceRow();
        QList<QRectF> seats;
        for (int i = 1; i <= row->advisorCount(); ++i)
            for (QWidget* part : {static_cast<QWidget*>(row->buttonAtPosition(i)), static_cast<QWidget*>(row->nameAtPosition(i))})
                if (part && part->isVisible()) seats << inRoot(part);
        ASSERT_GE(seats.size(), row->advisorCount()) << "the seats' faces (and the speaker's name)";
        double seatsTop = seats.first().top();
        for (const QRectF& seat : seats) seatsTop = std::min(seatsTop, seat.top());
        // What of the dialog shows (the part its parchment leaves in sight), controls and texts.
        const auto underSeats = [&] {
            const QRectF shown = inRoot(vellum->interiorArea());
            QStringList under;
            for (QWidget* w : dialog->findChildren<QWidget*>()) {
                if (!w->isVisible()) continue;
                auto* label = qobject_cast<QLabel*>(w);
                const bool reads = label && !label->text().trimmed().isEmpty();
                const bool control = (qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSlider*>(w) ||
                                      qobject_cast<QAbstractItemView*>(w)) && w->isEnabled();
                if (!reads && !control) continue;
                const QRectF part = inRoot(w) & shown;
                if (part.isEmpty()) continue;
                for (const QRectF& seat : seats)
                    if (part.intersects(seat)) {
                        under << QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), label ? label->text() : w->accessibleName());
                        break;
                    }
            }
            return under.join(QStringLiteral(", ")).toStdString();
        };
        EXPECT_EQ(underSeats(), "") << "lies under the council's seats";
        // Hide, in the face's place, stands beside the parchment as the face does.
        EXPECT_FALSE(inRoot(hud->hideAdviceButton()).intersects(inRoot(vellum->sheet()))) << "Hide lies on the parchment";
        EXPECT_EQ(dialog->size(), placed.size()) << "the dialog keeps its size";
        for (auto it = sizes.cbegin(); it != sizes.cend(); ++it) {
            EXPECT_EQ(it.key()->size(), it.value()) << it.key()->metaObject()->className() << " " << it.key()->accessibleName().toStdString()
                                                    << " is squeezed";
        }
        // The wheel over the dialog brings its action into sight.
        QAbstractButton* action = dialog->actionButton();
        if (action && action->isVisible()) {
            // Over a part of the page that is neither a control nor a list (which take the
            // wheel themselves): its ground or a text.
            QWidget* area = vellum->interiorArea();
            QPoint over(-1, -1);
            for (int y = 8; y < area->height() && over.x() < 0; y += 8)
                for (int x = 8; x < area->width() && over.x() < 0; x += 8) {
                    QWidget* hit = area->childAt(x, y);
                    if (hit == dialog || qobject_cast<QLabel*>(hit)) over = QPoint(x, y);
                }
            ASSERT_GE(over.x(), 0) << "the page shows some of its ground";
            for (int turn = 0; turn < 30 && !inRoot(area).contains(inRoot(action)); ++turn) {
                const QPoint at = windowlook::onViewport(*window, area, over);
                QWheelEvent wheel(at, window->view()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                                  Qt::NoScrollPhase, false);
                QApplication::sendEvent(window->view()->viewport(), &wheel);
                settle();
            }
            if (vellum->scrollOffset() > 0) ++scrolled;
            EXPECT_TRUE(inRoot(vellum->interiorArea()).contains(inRoot(action))) << "the action shows whole";
            EXPECT_LE(inRoot(action).bottom(), seatsTop) << "the action stands above the seats";
            EXPECT_EQ(underSeats(), "") << "scrolled, lies under the council's seats";
        }
        QStringList covered;
        for (const QString& fault : CoveredControls(window.get()))
            if (fault.contains(QStringLiteral("advisor"), Qt::CaseInsensitive) || fault.contains(QStringLiteral("adviceRow"))) covered << fault;
        EXPECT_TRUE(covered.isEmpty()) << covered.join(QLatin1Char('\n')).toStdString();
        SaveScreenshot(window.get(), QStringLiteral("window-phone-council-%1").arg(ScreenDescription(number)));

        // The council goes: the dialog stands as it stood.
        ASSERT_TRUE(hud->hideAdviceButton()->isVisible());
        click(hud->hideAdviceButton());
        ASSERT_TRUE(WaitUntil([dialog] { return !dialog->adviceRow(); }, 3000));
        settle();
        EXPECT_EQ(vellum->scrollRange(), 0);
        EXPECT_EQ(dialog->geometry(), placed);
        closeDialog(dialog);
    }
    EXPECT_GE(withCouncil, 12) << "dialogs with the council up";
    EXPECT_GT(scrolled, 0) << "no dialog needed its page scrolled";
}

// With the council up and its chief's remark showing, every enabled control of the dialogs a
// player takes to war and to other clans (RAID and the raid's lists and sliders, RECRUIT, SEND)
// comes into sight as the keys reach it, and then shows whole above the seats and
// clear of the remark's outline and pointer: none is left under the council's row or its words.
TEST_F(PhoneLayoutWindowTest, EveryControlOfTheWarAndEmissaryDialogsShowsAboveTheCouncilAndItsRemark)
{
    resume(5);
    GuidanceController* hud = shell()->guidance();
    for (int number : {screen_Raid, screen_CattleRaid, screen_Warriors, screen_Emissary, screen_Caravan}) {
        SCOPED_TRACE(ScreenDescription(number).toStdString());
        shell()->showManagementScreen(number);
        settle();
        auto* vellum = qobject_cast<VellumController*>(shell()->installedScreen());
        ASSERT_NE(vellum, nullptr);
        auto* dialog = qobject_cast<ManagementDialogController*>(vellum->interior());
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(hud->adviceButton()->isVisible()) << "the dialog offers advice";
        click(hud->adviceButton());
        ASSERT_TRUE(WaitUntil([dialog] { return dialog->adviceRow() && dialog->adviceRow()->isVisible(); }, 3000))
            << "the advice button brings up the council's row";
        settle();
        AdvisorsView* row = dialog->adviceRow();
        QList<QRectF> seats;
        for (int i = 1; i <= row->advisorCount(); ++i)
            for (QWidget* part : {static_cast<QWidget*>(row->buttonAtPosition(i)), static_cast<QWidget*>(row->nameAtPosition(i))})
                if (part && part->isVisible()) seats << inRoot(part);
        ASSERT_FALSE(seats.isEmpty());
        DescriptionBox* remark = row->advisorHelper() ? row->advisorHelper()->adviceBox() : nullptr;
        ASSERT_TRUE(remark && remark->isVisible()) << "the chief speaks as the council comes up";

        QWidget* area = vellum->interiorArea();
        // Each control the keys reach, Tab after Tab round the page: it comes into sight whole (a
        // list a row of it at the least) above the seats, clear of the remark.
        QSet<QWidget*> reached;
        for (int press = 0; press < 40; ++press) {
            windowlook::pressKey(*window, Qt::Key_Tab);
            QWidget* w = windowlook::holdingTheKeys(*window);
            if (!w || !dialog->isAncestorOf(w) || reached.contains(w)) continue;
            reached.insert(w);
            const QString name = QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->accessibleName());
            const QRectF at = inRoot(w) & inRoot(area);
            const auto* list = qobject_cast<QAbstractItemView*>(w);
            const double least = list && list->model() && list->model()->rowCount() > 0 ? std::min<double>(w->height(), list->sizeHintForRow(0))
                                                                                         : w->height();
            EXPECT_GE(at.height(), least - 0.5) << name.toStdString() << " holds the keys out of sight";
            for (const QRectF& seat : seats) EXPECT_FALSE(at.intersects(seat)) << name.toStdString() << " lies under a seat";
            QStringList met;
            for (const QString& fault : UnderCover(window.get(), remark))
                if (fault.contains(QString::fromLatin1(w->metaObject()->className())) && (w->accessibleName().isEmpty() || fault.contains(w->accessibleName())))
                    met << fault;
            if (!met.isEmpty()) SaveScreenshot(window.get(), QStringLiteral("window-phone-remark-over-%1").arg(ScreenDescription(number)));
            EXPECT_TRUE(met.isEmpty()) << name.toStdString() << " under the remark: " << met.join(QLatin1Char('\n')).toStdString();
        }
        int controls = 0;
        for (QWidget* w : dialog->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSlider*>(w) || qobject_cast<QAbstractItemView*>(w);
            if (control && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !reached.contains(w))
                ADD_FAILURE() << w->metaObject()->className() << " \"" << w->accessibleName().toStdString() << "\" never holds the keys";
            if (control && w->isVisible() && w->isEnabled()) ++controls;
        }
        EXPECT_GT(controls, 0) << "the dialog offers controls";
        QAbstractButton* action = dialog->actionButton();
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isVisible()) << "the dialog's action is offered";

        click(hud->hideAdviceButton());
        ASSERT_TRUE(WaitUntil([dialog] { return !dialog->adviceRow(); }, 3000));
        settle();
        closeDialog(dialog);
    }
}

}  // namespace

// Every dialog's list, and the manual's contents and text, end on a whole row at their foot, so
// that none shows a row cut in half where the view ends (the venture list's last venture, the
// contents' last chapter); the rows below still come up whole as the view scrolls to its end.
TEST_F(PhoneLayoutWindowTest, ListsAndTheManualEndOnAWholeRow)
{
    resume(5);
    ASSERT_FALSE(HasFatalFailure());
    const auto cutAtTheFoot = [this] {
        QStringList cut;
        for (const QString& fault : CutTexts(window.get()))
            if (fault.contains(QLatin1String("at the view's foot"))) cut << fault;
        return cut.join(QLatin1Char('\n')).toStdString();
    };
    // The last row comes up whole at the end of the view's scrolling.
    const auto lastRowComesUpWhole = [this](QAbstractItemView* list) {
        const int rows = list->model() ? list->model()->rowCount(list->rootIndex()) : 0;
        if (rows == 0 || list->verticalScrollBar()->maximum() == 0) return;
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        settle();
        const QRect last = list->visualRect(list->model()->index(rows - 1, 0, list->rootIndex()));
        EXPECT_LE(last.bottom(), list->viewport()->rect().bottom()) << list->accessibleName().toStdString() << "'s last row";
        EXPECT_GE(last.top(), 0) << list->accessibleName().toStdString() << "'s last row";
        list->verticalScrollBar()->setValue(0);
        settle();
    };
    int scrolling = 0;
    for (int number : {screen_Venture, screen_Emissary, screen_Ritual, screen_Raid, screen_CattleRaid, screen_Caravan}) {
        SCOPED_TRACE(ScreenDescription(number).toStdString());
        shell()->showManagementScreen(number);
        settle();
        auto* vellum = qobject_cast<VellumController*>(shell()->installedScreen());
        ASSERT_NE(vellum, nullptr);
        EXPECT_EQ(cutAtTheFoot(), "");
        for (QAbstractItemView* list : vellum->findChildren<QAbstractItemView*>()) {
            if (!list->isVisible()) continue;
            if (list->verticalScrollBar()->maximum() > 0) ++scrolling;
            lastRowComesUpWhole(list);
        }
        SaveScreenshot(window.get(), QStringLiteral("window-phone-whole-rows-%1").arg(ScreenDescription(number)));
        closeDialog(qobject_cast<ManagementDialogController*>(vellum->interior()));
    }
    EXPECT_GE(scrolling, 1) << "a dialog's list has more rows than its view shows";

    shell()->showManual(true);
    settle();
    ManualDialogController* manual = shell()->manualController();
    ASSERT_NE(manual, nullptr);
    ASSERT_TRUE(manual->tocView()->isVisible());
    EXPECT_GT(manual->tocView()->verticalScrollBar()->maximum(), 0) << "the contents run on below the view";
    EXPECT_EQ(cutAtTheFoot(), "");
    SaveScreenshot(window.get(), QStringLiteral("window-phone-whole-rows-manual"));
    shell()->showManual(false);
    settle();
}
