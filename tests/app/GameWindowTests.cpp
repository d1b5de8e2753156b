// A resumed game in the game's window, played by clicks through the scaling view at a scale
// other than 1: every management screen the side menu opens is drawn where it is (not shifted
// beside its place), the HUD strip comes back after the screens without it, and the season's
// Advance button brings out its confirmation, drawn where it is, which ends the season; the
// manual opened over a dialog closes by its own close and leaves the dialog, one dimming up at a
// time; the Saga screen's years and its restore, which keeps the game when the year's save cannot
// be read; the saga over Sacred Time hides the page beneath it.
#include "AppShellFixture.h"
#include "DrawingChecks.h"
#include "GameScreenFixture.h"
#include "TutorialTestSupport.h"
#include "WindowLook.h"
#include "ScreenPlayer.h"
#include "WaitUntil.h"

#include "game/GameTypes.h"
#include "ui/screens/AdvisorsView.h"
#include "ui/screens/DashboardMenuItem.h"
#include "ui/screens/MagicScreenController.h"
#include "ui/screens/PageButton.h"
#include "ui/dialogs/BuildDialogController.h"
#include "playerclan/PlayerClan.h"
#include "game/Game.h"
#include "ui/screens/ManagementMenuController.h"
#include "ui/screens/SacredTimeScreenController.h"
#include "ui/screens/WarScreenController.h"
#include "ui/help/HelpController.h"
#include "ui/help/ManualDialogController.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/LeaderButton.h"
#include "ui/toolkit/SegmentHolder.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/VarnholDialog.h"
#include "ui/screens/SagaView.h"
#include "ui/dialogs/ManagementDialogController.h"
#include "utilities/SaveManager.h"

#include <QDir>
#include <cmath>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPointer>

namespace {
using windowlook::kSameLook;

class GameWindowTest : public AppShellFixture {
protected:
    // A saved game of `years` years resumed from the chooser, on its clan screen (or on its
    // Sacred Time), in a window a quarter larger than the game; its slot in `slot` when asked.
    void resume(quint32 seed, bool atSacredTime = false, int years = 1, QString* slot = nullptr)
    {
        const QString folder = savedGame(seed, atSacredTime, years);
        if (slot) *slot = folder;
        launch();
        window->resize(1280, 960);
        SettleEventsAndAnimations();
        resumeSavedGameAtAnyScale();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NEAR(window->view()->scale(), 1.25, 0.01);
    }
    double difference(QWidget* widget) { return windowlook::differenceFromWindow(*window, widget); }

    // The Saga screen opened by its entry on the side menu.
    SagaView* openSaga()
    {
        GameScreenController* shell = window->gameScreen();
        windowlook::click(*window, shell->sideMenu()->buttonForScreen(screen_Saga));
        EXPECT_TRUE(WaitUntil([] { return GameController::sharedController().currentScreen() == screen_Saga; }, 3000))
            << "the side menu's Saga opens the Saga screen";
        SettleEventsAndAnimations();
        auto* screen = qobject_cast<SagaScreenController*>(shell->installedScreen());
        return screen ? screen->saga() : nullptr;
    }
    // A click on the row of `year` in the saga's list of years, where the window shows it.
    void chooseYear(SagaView* saga, int year)
    {
        QListWidget* years = saga->years();
        int row = -1;
        for (int r = 0; r < years->count() && row < 0; ++r)
            if (saga->yearForRow(r) == year) row = r;
        ASSERT_GE(row, 0) << "the saga lists year " << year;
        years->scrollToItem(years->item(row));
        SettleEventsAndAnimations();
        const QRect place = years->visualItemRect(years->item(row));
        QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {}, windowlook::onViewport(*window, years->viewport(), place.center()));
        SettleEventsAndAnimations();
        ASSERT_EQ(saga->year(), year) << "the click chose the year";
    }
};

TEST_F(GameWindowTest, EachManagementScreenIsDrawnWhereItIsAndTheHudComesBack)
{
    resume(5);
    GameScreenController* shell = window->gameScreen();
    ASSERT_NE(shell, nullptr);
    GuidanceController* hud = shell->guidance();
    for (int screen : {screen_Magic, screen_Map, screen_Wealth, screen_Lore, screen_Saga, screen_Relations, screen_Controls, screen_Clan}) {
        SCOPED_TRACE(screen);
        ControlButton* button = shell->sideMenu()->buttonForScreen(screen);
        ASSERT_NE(button, nullptr);
        windowlook::click(*window, button);
        ASSERT_TRUE(WaitUntil([screen] { return GameController::sharedController().currentScreen() == screen; }, 3000))
            << "the side menu's button opens its screen, not " << GameController::sharedController().currentScreen();
        SettleEventsAndAnimations();
        BaseController* page = shell->installedScreen();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(ViewLayer::paintedBy(page), nullptr) << "at rest, the screen paints itself";
        EXPECT_LT(difference(page), kSameLook);
        if (screen == screen_Clan || screen == screen_Magic || screen == screen_Wealth) {
            ASSERT_TRUE(hud->strip()->isVisible()) << "the HUD strip is back";
            EXPECT_EQ(ViewLayer::paintedBy(hud->strip()), nullptr);
            EXPECT_LT(difference(hud->strip()), kSameLook);
        }
    }
    SaveScreenshot(window.get(), QStringLiteral("window-clan-screen"));
}

TEST_F(GameWindowTest, TheSeasonsAdvanceButtonBringsOutItsConfirmation)
{
    resume(5);
    GameScreenController* shell = window->gameScreen();
    ASSERT_NE(shell, nullptr);
    ControlButton* advance = shell->sideMenu()->advanceSeasonButton();
    ControlButton* confirm = shell->sideMenu()->confirmSeasonButton();
    if (!advance || !advance->isVisible()) advance = shell->guidance()->advanceSeasonButton();
    if (!confirm) confirm = shell->guidance()->advanceConfirmButton();
    ASSERT_NE(advance, nullptr);
    ASSERT_NE(confirm, nullptr);
    const QString season = Game::sharedGame().seasonName();
    // The chief's remark is open; opening the group closes it and, once the confirmation is out,
    // the season's balloon shows beside it, clear of it.
    const auto balloons = [this](int style) {
        QList<DescriptionBox*> shown;
        for (DescriptionBox* box : window->root()->findChildren<DescriptionBox*>())
            if (box->isVisible() && box->style() == style) shown.append(box);
        return shown;
    };
    ASSERT_TRUE(WaitUntil([&] { return balloons('A').size() == 1; })) << "the chief's remark shows";
    // Opening the group tells every open advice balloon, from the side menu, to close.
    QList<const void*> cancels;
    const auto cancelled = NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(kAdviceCancelNotification), [&](const Notification& note) { cancels.append(note.object); });
    windowlook::click(*window, advance);
    NotificationCenter::defaultCenter().removeObserver(cancelled);
    ASSERT_TRUE(confirm->isVisible());
    EXPECT_EQ(cancels, QList<const void*>{static_cast<const QObject*>(shell->sideMenu())}) << "the advice is called off once, by the side menu";
    EXPECT_TRUE(balloons('A').isEmpty()) << "opening the season group closes the remark";
    ASSERT_TRUE(WaitUntil([&] { return balloons('S').size() == 1; })) << "the season's balloon shows";
    SettleEventsAndAnimations();
    const QRect balloon(balloons('S').first()->mapTo(window->root(), QPoint()), balloons('S').first()->size());
    const QRect confirmArea(confirm->mapTo(window->root(), QPoint()), confirm->size());
    EXPECT_FALSE(balloon.intersects(confirmArea)) << "the season's balloon leaves the confirmation clear";
    EXPECT_TRUE(window->root()->rect().contains(balloon));
    // Nor does it cover a face of the council's row, which the player clicks for a remark, nor
    // any other control of the window.
    auto* council = qobject_cast<AdvisorsView*>(shell->guidance()->advisors());
    ASSERT_NE(council, nullptr);
    int seats = 0;
    for (int seat = 1; seat <= council->advisorCount(); ++seat) {
        LeaderButton* face = council->buttonAtPosition(seat);
        if (!face || !face->isVisible()) continue;
        ++seats;
        const QRect faceArea(face->mapTo(window->root(), QPoint()), face->size());
        EXPECT_FALSE(balloon.intersects(faceArea)) << "the season's balloon covers the council's seat " << seat;
    }
    EXPECT_GT(seats, 0) << "the council's row shows";
    const QStringList covered = CoveredControls(window.get());
    EXPECT_TRUE(covered.isEmpty()) << covered.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(balloons('S').first()->descriptionLabel()->text().contains(QStringLiteral("Explanation"))) << "the season's own words";
    EXPECT_EQ(ViewLayer::paintedBy(confirm), nullptr);
    EXPECT_LT(difference(confirm), kSameLook);
    SaveScreenshot(window.get(), QStringLiteral("window-season-confirmation"));
    windowlook::click(*window, confirm);
    ASSERT_FALSE(HasFatalFailure());
    // What the season's turns bring is read first, as a player reads it: the news closed, a scene
    // answered, each pressed where the window shows it.
    const auto press = [this](QAbstractButton* button) { windowlook::click(*window, button); };
    for (int step = 0; step < 50 && Game::sharedGame().seasonName() == season && screenplayer::answerWhatShows(press); ++step)
        ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(WaitUntil([&] { return Game::sharedGame().seasonName() != season; })) << "the confirmation ends the season";
}

// The side menu as the tablet shows it: the season, its year and picture at the top, the
// dashboard's selector, and each screen's entry with its button whole and, for the six screens
// with content, its summary laid out beside it: the concerns, or the magic's runes once the
// selector asks for them.
TEST_F(GameWindowTest, TheSideMenuShowsTheSeasonAndLaysOutTheDashboard)
{
    resume(5);
    GameScreenController* shell = window->gameScreen();
    ASSERT_NE(shell, nullptr);
    ManagementMenuController* menu = shell->sideMenu();
    ASSERT_NE(menu, nullptr);
    const Game& game = Game::sharedGame();
    const QRect panel(menu->mapTo(window->root(), QPoint()), menu->size());
    const auto inRoot = [this](const QWidget* w) { return QRect(w->mapTo(window->root(), QPoint()), w->size()); };
    ASSERT_TRUE(menu->season() && menu->year() && menu->seasonPicture() && menu->dashboardViewHolder());
    for (QWidget* part : {static_cast<QWidget*>(menu->season()), static_cast<QWidget*>(menu->year()), menu->seasonPicture(),
                          static_cast<QWidget*>(menu->dashboardViewHolder())}) {
        EXPECT_TRUE(part->isVisible());
        EXPECT_TRUE(panel.contains(inRoot(part)));
        EXPECT_LT(difference(part), kSameLook);
    }
    EXPECT_EQ(menu->season()->text(), game.seasonName());
    EXPECT_EQ(menu->year()->text(), game.yearName());
    EXPECT_EQ(menu->seasonPictureShown(), ManagementMenuController::seasonPictureName(game.season()));

    // Every entry inside the panel, above the HUD's strip, none over another; the six with content
    // sum up their concerns beside their button.
    const QRect strip = inRoot(shell->guidance()->strip());
    QList<QRect> taken;
    for (DashboardMenuItem* item : menu->dashboardItems()) {
        SCOPED_TRACE(item->screen());
        const QRect area = inRoot(item);
        EXPECT_TRUE(item->isVisible());
        EXPECT_TRUE(panel.contains(area));
        EXPECT_LE(area.bottom(), strip.top());
        for (const QRect& other : taken) EXPECT_FALSE(other.intersects(area));
        taken.append(area);
        EXPECT_EQ(item->info() != nullptr, item->screen() <= screen_Wealth);
        if (!item->info()) continue;
        EXPECT_TRUE(item->info()->isVisible());
        EXPECT_FALSE(inRoot(item->button()).intersects(inRoot(item->info())));
        const QString concerns = Game::replacePlaceholdersIn(item->concernTextWithMaxLines(3, nullptr));
        ASSERT_NE(item->concernsLabel(), nullptr);
        EXPECT_EQ(item->concernsLabel()->text(), concerns);
    }
    const QRect season(menu->advanceSeasonButton()->mapTo(window->root(), QPoint()), menu->advanceSeasonButton()->size());
    for (const QRect& entry : taken) EXPECT_FALSE(entry.intersects(season));
    EXPECT_LE(season.bottom(), strip.top());
    // Each button's title whole, in the window as drawn.
    for (const QString& fault : CutTexts(window.get()))
        EXPECT_FALSE(fault.contains(QStringLiteral("PageButton")) || fault.contains(QStringLiteral("QuantityLabel"))) << fault.toStdString();
    SaveScreenshot(window.get(), QStringLiteral("window-side-menu-concerns"));

    // The selector's Magic: the entries show the magic's runes; Concerns brings the lines back.
    windowlook::click(*window, menu->dashboardViewHolder()->middle());
    EXPECT_EQ(GameUI::dashboardView(), 2);
    int runes = 0;
    for (DashboardMenuItem* item : menu->dashboardItems()) {
        EXPECT_EQ(item->concernsLabel(), nullptr);
        for (DashboardMagicButton* rune : item->runes()) {
            if (!rune->isVisible()) continue;
            ++runes;
            EXPECT_TRUE(inRoot(item->info()).contains(inRoot(rune))) << "a rune inside its summary";
        }
    }
    EXPECT_GT(runes, 0);
    SaveScreenshot(window.get(), QStringLiteral("window-side-menu-magic"));
    windowlook::click(*window, menu->dashboardViewHolder()->left());
    EXPECT_EQ(GameUI::dashboardView(), 1);
    EXPECT_NE(menu->itemForScreen(screen_Clan)->concernsLabel(), nullptr);
}

// A god's shrine the clan holds can be brought down: the Build dialog, opened by the Magic
// screen's Build where the window shows it, offers REDUCE with its icon beside the word, and the
// window draws the button, icon and all, where it is.
TEST_F(GameWindowTest, TheBuildDialogsReduceShowsItsIcon)
{
    resume(9);
    ASSERT_FALSE(HasFatalFailure());
    GameScreenController* shell = window->gameScreen();
    ASSERT_NE(shell, nullptr);
    const auto current = [] { return GameController::sharedController().currentScreen(); };
    Game::sharedGame().setCurrentMagicFilter(MagicScreenController::Gods);
    windowlook::click(*window, shell->sideMenu()->buttonForScreen(screen_Magic));
    ASSERT_TRUE(WaitUntil([&] { return current() == screen_Magic; }, 3000)) << "the side menu's Magic opens the Magic screen";
    SettleEventsAndAnimations();
    auto* magic = InstalledScreen<MagicScreenController>(shell);
    ASSERT_NE(magic, nullptr);
    // The clan holds a shrine to the god the Magic screen shows.
    const int deity = magic->selectedDeity();
    ASSERT_GT(deity, 0);
    PlayerClan::playerClan()->setTempleSizeFor(deity, 1);
    ASSERT_TRUE(magic->buildButton()->isVisible() && magic->buildButton()->isEnabled());
    windowlook::click(*window, magic->buildButton());
    ASSERT_TRUE(WaitUntil([&] { return InstalledScreen<BuildDialogController>(shell) != nullptr; }, 3000)) << "Build opens its dialog";
    SettleEventsAndAnimations();
    PageButton* reduce = InstalledScreen<BuildDialogController>(shell)->buildShrine();
    ASSERT_TRUE(reduce->isVisible());
    EXPECT_EQ(reduce->title(ControlButton::Normal), QStringLiteral("Reduce")) << "the chapter's word for REDUCE";
    EXPECT_FALSE(reduce->image(ControlButton::Normal).isNull()) << "REDUCE carries its icon";
    EXPECT_LT(difference(reduce), kSameLook) << "the window draws REDUCE where it is";
    SaveScreenshot(window.get(), QStringLiteral("window-build-reduce"));
}

// The saga opened over Sacred Time by its Saga button, once settled: its page hides the Sacred
// Time page beneath it. Inside its rounded rim the window shows the same pixels whether the page
// beneath is there or not (its boxes and words showed faintly through the saga's parchment).
TEST_F(GameWindowTest, TheSagaOverSacredTimeHidesThePageBeneath)
{
    resume(7, true);
    GameScreenController* shell = window->gameScreen();
    ASSERT_NE(shell, nullptr);
    ASSERT_EQ(GameController::sharedController().currentScreen(), screen_SacredTime);
    auto* sacred = InstalledScreen<SacredTimeScreenController>(shell);
    ASSERT_NE(sacred, nullptr);
    GameUI::hideAllDescriptions();
    windowlook::click(*window, sacred->sagaButton());
    SettleEventsAndAnimations();
    SagaView* saga = shell->sagaOverlay();
    ASSERT_TRUE(saga && saga->isVisible()) << "the Saga button opens the saga";
    ASSERT_TRUE(saga->geometry().intersects(sacred->geometry()));
    const QImage over = windowlook::shownAt(*window, saga).convertToFormat(QImage::Format_RGB32);
    SaveScreenshot(window.get(), QStringLiteral("window-saga-over-sacred-time"));
    sacred->hide();
    const QImage alone = windowlook::shownAt(*window, saga).convertToFormat(QImage::Format_RGB32);
    sacred->show();
    SettleEventsAndAnimations();
    ASSERT_EQ(over.size(), alone.size());
    // Inside the rim and its rounded corners.
    const int corner = int(std::ceil(16 * window->view()->scale()));
    const QRect inside = over.rect().adjusted(corner, corner, -corner, -corner);
    int showing = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (over.pixel(x, y) != alone.pixel(x, y)) ++showing;
    EXPECT_EQ(showing, 0) << "pixels of the saga's page show the Sacred Time page through it";
}

// The Sacred Time page stands beside the tablet's side panel, as every management screen does, and
// leaves it to be seen: in the window's pixels the panel's column shows none of the page's
// parchment, and the page is drawn where it is, its Proceed clear of the panel.
TEST_F(GameWindowTest, TheSacredTimePageStandsBesideTheSidePanel)
{
    resume(7, true);
    GameScreenController* shell = window->gameScreen();
    ASSERT_NE(shell, nullptr);
    ASSERT_EQ(GameController::sharedController().currentScreen(), screen_SacredTime);
    auto* sacred = InstalledScreen<SacredTimeScreenController>(shell);
    ASSERT_NE(sacred, nullptr);
    ManagementMenuController* menu = shell->sideMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible()) << "Sacred Time shows the side panel";
    const auto inRoot = [this](const QWidget* w) { return QRect(w->mapTo(window->root(), QPoint()), w->size()); };
    const QRect panel = inRoot(menu);
    BaseController* page = shell->installedScreen();
    ASSERT_NE(page, nullptr);
    EXPECT_GE(inRoot(page).left(), panel.right()) << "the page starts beside the panel";
    EXPECT_FALSE(inRoot(sacred->proceedButton()).intersects(panel));
    EXPECT_LT(difference(page), kSameLook);

    // The panel's column as the window shows it: the parchment's pale colours there would be
    // the page lying over it. (A council member's balloon, pale too, may stand over the panel's
    // foot: its place is left out.)
    const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QWidget* viewport = window->view()->viewport();
    const auto inWindow = [&](const QRect& r) {
        return window->view()->mapFromScene(QRectF(r)).boundingRect().translated(viewport->mapTo(window.get(), QPoint()));
    };
    const QRect column = inWindow(panel).intersected(shown.rect());
    ASSERT_GT(column.width(), 100);
    QRegion balloons;
    for (DescriptionBox* box : window->root()->findChildren<DescriptionBox*>())
        if (box->isVisible()) balloons += inWindow(inRoot(box)).adjusted(-2, -2, 2, 2);
    int parchment = 0;
    for (int y = column.top(); y <= column.bottom(); ++y)
        for (int x = column.left(); x <= column.right(); ++x) {
            const QRgb p = shown.pixel(x, y);
            if (balloons.contains(QPoint(x, y))) continue;
            parchment += qRed(p) > 215 && qGreen(p) > 195 && qBlue(p) > 160 && qRed(p) - qBlue(p) > 15 ? 1 : 0;
        }
    EXPECT_LT(parchment, column.width() * column.height() / 50) << "of " << column.width() * column.height()
                                                                << " pixels of the panel's column, these show the parchment";
    SaveScreenshot(window.get(), QStringLiteral("window-sacred-time-tablet"));
}

// A click on the advice that opened on the screen, where the window shows it, takes it away.
TEST_F(GameWindowTest, AClickOnTheAdviceTakesItAway)
{
    resume(6);
    GameScreenController* shell = window->gameScreen();
    ASSERT_NE(shell, nullptr);
    const auto advice = [shell]() -> DescriptionBox* {
        for (DescriptionBox* box : shell->findChildren<DescriptionBox*>())
            if (box->style() == 'A' && box->isVisible()) return box;
        return nullptr;
    };
    ASSERT_TRUE(WaitUntil([&] { return advice() != nullptr; })) << "the arrival advice shows";
    QPointer<DescriptionBox> balloon = advice();
    windowlook::click(*window, balloon->descriptionLabel());
    EXPECT_TRUE(balloon.isNull() || !balloon->isVisible()) << "the click took it away";
    EXPECT_EQ(advice(), nullptr);
}

// The manual opened over a dialog, through the HUD's "?" and the help's Manual, is what its close
// button leaves: the manual goes and the dialog under it stays, still the screen the player is on.
// The close stands on a button's face.
TEST_F(GameWindowTest, TheManualsCloseOverADialogClosesOnlyTheManual)
{
    resume(5);
    GameScreenController* shell = window->gameScreen();
    ASSERT_NE(shell, nullptr);
    windowlook::click(*window, shell->sideMenu()->buttonForScreen(screen_War));
    ASSERT_TRUE(WaitUntil([] { return GameController::sharedController().currentScreen() == screen_War; }, 3000));
    SettleEventsAndAnimations();
    auto* war = qobject_cast<WarScreenController*>(shell->installedScreen());
    ASSERT_NE(war, nullptr);
    windowlook::click(*window, war->adjustWarriorsButton());
    ASSERT_TRUE(WaitUntil([] { return GameController::sharedController().currentScreen() == screen_Warriors; }, 3000))
        << "the War screen's button opens the warriors' dialog";
    SettleEventsAndAnimations();
    QPointer<BaseController> dialog = shell->installedScreen();
    ASSERT_TRUE(dialog);
    // One dimming at a time: the dialog's, then the manual's in its place, then the dialog's again.
    const auto dimmed = [shell] { return std::pair{shell->dialogBlackdrop()->isVisible(), shell->newsBlackdrop()->isVisible()}; };
    EXPECT_EQ(dimmed(), std::pair(true, false)) << "the dialog dims the screen under it";
    windowlook::click(*window, shell->guidance()->helpButton());
    ASSERT_TRUE(WaitUntil([shell] { return shell->helpScreen() != nullptr; }, 3000)) << "the HUD's ? opens the help";
    SettleEventsAndAnimations();
    windowlook::click(*window, shell->helpScreen()->manualButton());
    ASSERT_TRUE(WaitUntil([shell] { return shell->manualController() != nullptr; }, 3000)) << "the help leads on to the manual";
    SettleEventsAndAnimations();
    EXPECT_EQ(dimmed(), std::pair(false, true)) << "the manual's dimming in the dialog's place";
    int cancels = 0;
    // Its close reads as a button: a face fills most of its place, as the About card's buttons'
    // faces do (as plain capitals it was a word on the sheet, most of its place the sheet's ground).
    {
        QWidget* close = shell->manualController()->closeButton();
        ASSERT_TRUE(close->isVisible());
        const QImage face = windowlook::shownAt(*window, close).convertToFormat(QImage::Format_RGB32);
        close->hide();
        const QImage ground = windowlook::shownAt(*window, close).convertToFormat(QImage::Format_RGB32);
        close->show();
        SettleEventsAndAnimations();
        ASSERT_EQ(face.size(), ground.size());
        qint64 drawn = 0;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x) {
                const QRgb a = face.pixel(x, y), b = ground.pixel(x, y);
                if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 60) ++drawn;
            }
        const qint64 area = qint64(face.width()) * face.height();
        EXPECT_GT(drawn * 2, area) << "the manual's close has no face: " << drawn << " of " << area << " pixels drawn";
    }
    const auto token = NotificationCenter::defaultCenter().addObserver(QStringLiteral("kCancelDialogNotification"),
                                                                       [&](const Notification&) { ++cancels; });
    windowlook::click(*window, shell->manualController()->closeButton());
    NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_TRUE(WaitUntil([shell] { return shell->manualController() == nullptr; }, 3000)) << "the manual closed";
    SettleEventsAndAnimations();
    EXPECT_EQ(cancels, 1) << "leaving is announced once";
    EXPECT_EQ(GameController::sharedController().currentScreen(), screen_Warriors) << "the dialog under the manual stays";
    ASSERT_TRUE(dialog);
    EXPECT_EQ(shell->installedScreen(), dialog.data());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dimmed(), std::pair(true, false)) << "the dialog's dimming is back";
    // The dialog's own close leaves the War screen undimmed.
    auto* decision = InstalledScreen<ManagementDialogController>(shell);
    ASSERT_NE(decision, nullptr);
    ASSERT_TRUE(decision->closeButton()->isVisible()) << "the tablet's dialog has its own close button";
    windowlook::click(*window, decision->closeButton());
    ASSERT_TRUE(WaitUntil([] { return GameController::sharedController().currentScreen() == screen_War; }, 3000));
    SettleEventsAndAnimations();
    EXPECT_EQ(dimmed(), std::pair(false, false)) << "no dimming is left over the War screen";
}

// The Saga screen opens on the current year, which restores nothing; a click on an earlier year
// shows its saga and the restore button, whose dialog names the year: CANCEL keeps the game and
// takes the button's highlight away.
TEST_F(GameWindowTest, TheSagaScreensRestoreAsksBeforeItRestores)
{
    resume(8, false, 2);
    ASSERT_FALSE(HasFatalFailure());
    Game& game = Game::sharedGame();
    ASSERT_GE(game.year(), 2);
    SagaView* saga = openSaga();
    ASSERT_NE(saga, nullptr);
    EXPECT_EQ(saga->year(), game.year()) << "the saga opens on the current year";
    EXPECT_FALSE(saga->restoreButton()->isVisible()) << "the current year restores nothing";
    const int earlier = game.year() - 1;
    chooseYear(saga, earlier);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(saga->sagaText()->text().isEmpty(), game.saga().sagaForYear(earlier).isEmpty());
    ASSERT_TRUE(saga->restoreButton()->isVisible());
    ASSERT_TRUE(saga->restoreButton()->isEnabled()) << "the sample chapter puts no limit on restores";
    SaveCheckedScreenshot(window.get(), QStringLiteral("window-saga-earlier-year"));
    const int year = game.year();
    windowlook::click(*window, saga->restoreButton());
    VarnholDialog* dialog = VarnholDialog::current();
    ASSERT_NE(dialog, nullptr) << "the restore asks first";
    EXPECT_TRUE(dialog->bodyLabel()->text().contains(game.nameOfYear(earlier))) << dialog->bodyLabel()->text().toStdString();
    EXPECT_TRUE(saga->restoreButton()->isSelected()) << "highlighted while the dialog asks";
    ASSERT_EQ(dialog->button1()->title(0), QStringLiteral("CANCEL"));
    windowlook::click(*window, dialog->button1());
    EXPECT_FALSE(VarnholDialog::dialogIsShowing());
    EXPECT_FALSE(saga->restoreButton()->isSelected());
    EXPECT_EQ(&Game::sharedGame(), &game) << "CANCEL keeps the game";
    EXPECT_EQ(game.year(), year);
    EXPECT_EQ(GameController::sharedController().currentScreen(), screen_Saga);
}

// A restore whose kept save cannot be read says so, and the game being played stays: the same
// game, the same year, the Saga screen still up.
TEST_F(GameWindowTest, ARestoreThatCannotLoadKeepsTheGame)
{
    QString slot;
    resume(13, false, 2, &slot);
    ASSERT_FALSE(HasFatalFailure());
    Game& game = Game::sharedGame();
    const int year = game.year();
    ASSERT_GE(year, 2);
    const int earlier = year - 1;
    // The earlier year's kept save, cut short: the first bytes of the game's snapshot.
    SaveManager::sharedManager().waitForWrites();
    const QFileInfo snapshot(QDir(slot).filePath(QStringLiteral("Snapshot.vh")));
    ASSERT_TRUE(snapshot.exists());
    QFile whole(snapshot.filePath());
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QFile cut(QDir(slot).filePath(QStringLiteral("Save-%1.%2").arg(earlier).arg(snapshot.suffix())));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    ASSERT_EQ(cut.write(whole.read(40)), 40);
    cut.close();
    SagaView* saga = openSaga();
    ASSERT_NE(saga, nullptr);
    chooseYear(saga, earlier);
    ASSERT_FALSE(HasFatalFailure());
    windowlook::click(*window, saga->restoreButton());
    VarnholDialog* asking = VarnholDialog::current();
    ASSERT_NE(asking, nullptr);
    ASSERT_NE(asking->button2(), nullptr);
    ASSERT_EQ(asking->button2()->title(0), QStringLiteral("RESTORE"));
    windowlook::click(*window, asking->button2());
    // The asking dialog gone, the player reads why: the save that would not load.
    ASSERT_TRUE(WaitUntil([asking] { return VarnholDialog::current() && VarnholDialog::current() != asking; })) << "the player is told";
    EXPECT_TRUE(VarnholDialog::current()->bodyLabel()->text().contains(QStringLiteral("Error loading ")))
        << VarnholDialog::current()->bodyLabel()->text().toStdString();
    EXPECT_EQ(&Game::sharedGame(), &game);
    EXPECT_EQ(Game::sharedGame().year(), year);
    EXPECT_EQ(GameController::sharedController().currentScreen(), screen_Saga);
    windowlook::click(*window, VarnholDialog::current()->button1());
    EXPECT_FALSE(VarnholDialog::dialogIsShowing()) << "OK takes the message away";
}

}  // namespace
