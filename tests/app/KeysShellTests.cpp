// The program's window by keys alone, on the phone and the tablet, scaled to three quarters:
// the main menu's Play has the focus and Return opens the chooser, whose default action is the
// newest saved game's RESUME (not the tutorial's start above it); Return opens the game on its
// screen's default action. The focus is drawn at every step, and nothing logs an error. Each
// management screen, and a raid's battle, start their keys on a control of their own, and Tab goes
// round from there showing its ring in the window at every stop.
#include "AppShellFixture.h"
#include "GameScreenFixture.h"
#include "WindowLook.h"

#include "game/Game.h"
#include "game/TreasureList.h"
#include "map/MapZone.h"
#include "model/Clan.h"
#include "ui/toolkit/ViewLayer.h"
#include "ui/dialogs/CaravanDialogController.h"
#include "ui/dialogs/EmissaryDialogController.h"
#include "ui/dialogs/ManagementDialogController.h"
#include "ui/dialogs/RaidDialogController.h"
#include "ui/help/HelpController.h"
#include "ui/help/ManualDialogController.h"
#include "ui/screens/AdvisorsView.h"
#include "ui/screens/LoreScreenController.h"
#include "ui/screens/MapMaker.h"
#include "ui/screens/ManagementController.h"
#include "ui/screens/MapScroller.h"
#include "ui/screens/MapView.h"
#include "ui/screens/RelationsScreenController.h"
#include "ui/screens/SacredTimeScreenController.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/AdvisorHelper.h"
#include "playerclan/PlayerClan.h"
#include "ui/scene/BattleController.h"
#include "ui/scene/BattleResultsController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/FocusScope.h"
#include "ui/toolkit/ListFilter.h"
#include "ui/toolkit/StandardLabel.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace {

class KeysShellTest : public ProfileWindowFixture {
protected:
    // The keys of a screen that has come in are on its default action or its first control of
    // its own, with their ring: inside the screen, or one of `hudsOwn`, the HUD's controls that
    // act on this screen alone. Never on the HUD's Help, its menu button or a menu's entry,
    // where Return would open the manual or leave the screen.
    void expectKeysOnTheScreensOwnControl(const std::vector<QWidget*>& hudsOwn)
    {
        QWidget* on = focused();
        ASSERT_NE(on, nullptr) << "nothing holds the keys (" << keyplayer::where() << ")";
        const bool inside = shell()->installedScreen() && shell()->installedScreen()->isAncestorOf(on);
        const bool hudOwn = std::find(hudsOwn.begin(), hudsOwn.end(), on) != hudsOwn.end();
        EXPECT_TRUE(inside || hudOwn) << "the keys start on " << keyplayer::named(on) << " (" << keyplayer::where() << ")";
        EXPECT_NE(on, shell()->guidance()->helpButton()) << keyplayer::where();
        EXPECT_TRUE(drawsFocus(on)) << keyplayer::named(on) << " shows no ring (" << keyplayer::where() << ")";
    }
    // The keys of a screen or dialog that has come in start where its reading starts: on the
    // control the screen names as its own first (`named`), else on the first control the player
    // can use as the page is read where it is drawn (the highest, and of those on its row the
    // leftmost), a list's filter only when there is no other; their ring shows in the window.
    void expectKeysStartWhereReadingStarts(QWidget* named)
    {
        BaseController* screen = shell()->installedScreen();
        ASSERT_NE(screen, nullptr);
        QWidget* first = named;
        if (!first) {
            // A list's filter, and the dialog's Close (the way out), only where nothing else can be used.
            auto* dialog = InstalledScreen<ManagementDialogController>(shell());
            QWidget* close = dialog ? dialog->closeButton() : nullptr;
            std::vector<QWidget*> stops, filters, out;
            for (QWidget* control : screen->findChildren<QWidget*>())
                if (FocusScope::usable(control)) (control == close ? out : qobject_cast<ListFilter*>(control) ? filters : stops).push_back(control);
            if (stops.empty()) stops = filters;
            if (stops.empty()) stops = out;
            if (stops.empty()) {
                // With none of its own the player can use, the keys go on to the next control
                // of the window that can be (the screen itself draws no ring).
                QWidget* on = focused();
                EXPECT_TRUE(on && !screen->isAncestorOf(on) && on != screen && on != shell()->guidance()->helpButton() && FocusScope::usable(on))
                    << "the keys are on " << keyplayer::named(on) << " (" << keyplayer::where() << ")";
                EXPECT_TRUE(on && drawsFocus(on) && ringShowsInTheWindow(on)) << keyplayer::named(on) << " shows no ring (" << keyplayer::where() << ")";
                return;
            }
            const auto highest = std::min_element(stops.begin(), stops.end(), [this](QWidget* a, QWidget* b) { return drawnAt(a).top() < drawnAt(b).top(); });
            const QRect top = drawnAt(*highest);
            first = *highest;
            for (QWidget* control : stops) {
                const QRect at = drawnAt(control);
                if (std::abs(at.top() - top.top()) * 2 < std::min(at.height(), top.height()) && at.left() < drawnAt(first).left()) first = control;
            }
        }
        QWidget* on = focused();
        ASSERT_NE(on, nullptr) << "nothing holds the keys (" << keyplayer::where() << ")";
        const QRect a = drawnAt(first);
        const QRect b = drawnAt(on);
        EXPECT_EQ(on, first) << "the keys start on " << keyplayer::named(on) << " at " << b.x() << "," << b.y() << ", not on "
                             << keyplayer::named(first) << " at " << a.x() << "," << a.y() << " (" << keyplayer::where() << ")";
        EXPECT_NE(on, shell()->guidance()->helpButton()) << keyplayer::where();
        EXPECT_TRUE(drawsFocus(on)) << keyplayer::named(on) << " shows no ring (" << keyplayer::where() << ")";
        EXPECT_TRUE(ringShowsInTheWindow(on)) << keyplayer::named(on) << ": the window does not show its ring (" << keyplayer::where() << ")";
    }
    // Whether the ring of `w`, which holds the keys, shows in the window's own pixels (WindowLook.h).
    bool ringShowsInTheWindow(QWidget* w) { return windowlook::ringShowsInTheWindow(*window, w); }
    // A saved game resumed by keys, and a raid sent from the War screen's Raid dialog by keys
    // alone (its first target chosen by Down), up to the battle.
    void raidByKeysToItsBattle()
    {
        savedGame(21);
        startOnProfile(0.75);
        ASSERT_FALSE(HasFatalFailure());
        resumeByKeys();
        ASSERT_FALSE(HasFatalFailure());
        openScreenByKeys(screen_War);
        ASSERT_FALSE(HasFatalFailure());
        keys.press(shownButtonNamed(QStringLiteral("Raid")));
        ASSERT_FALSE(HasFatalFailure());
        auto* dialog = InstalledScreen<RaidDialogController>(shell());
        ASSERT_NE(dialog, nullptr) << "Raid opens its dialog (" << keyplayer::where() << ")";
        ASSERT_TRUE(keys.reach(dialog->raidableClans())) << "the raid's targets are not reached by Tab";
        key(Qt::Key_Down);
        ASSERT_TRUE(dialog->actionButton()->isEnabled()) << "a target chosen by keys offers the raid";
        keys.press(dialog->actionButton());
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitUntil([this] { return InstalledScreen<BattleController>(shell()) != nullptr; })) << "the raid comes to its battle";
        SettleEventsAndAnimations();
    }
    // The stops of Tab (or Backtab) from the control that holds the keys round to it again, that
    // control first; every stop shows its ring in the window (when `rings`).
    std::vector<QWidget*> tabRound(bool forward, bool rings = true)
    {
        QWidget* start = focused();
        std::vector<QWidget*> stops{start};
        if (!start) {
            ADD_FAILURE() << "nothing holds the keys (" << keyplayer::where() << ")";
            return stops;
        }
        std::string named = keyplayer::named(start);
        for (int stop = 0; stop < 80; ++stop) {
            key(forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
            QWidget* on = focused();
            named += ", " + keyplayer::named(on);
            if (!on || on == start) break;
            stops.push_back(on);
            if (rings) {
                // A control that draws its ring through a layered view inside it (the card strip's
                // feathered scroller draws the current card's) is judged in the window alone.
                const QList<QWidget*> inside = on->findChildren<QWidget*>();
                const bool throughLayer = std::any_of(inside.cbegin(), inside.cend(), [](QWidget* c) { return ViewLayer::of(c) != nullptr; });
                if (!throughLayer) {
                    EXPECT_TRUE(drawsFocus(on)) << "Tab rests on " << keyplayer::named(on) << ", which draws no ring (" << keyplayer::where() << ")";
                }
                EXPECT_TRUE(ringShowsInTheWindow(on))
                    << "Tab rests on " << keyplayer::named(on) << ", whose ring the window does not show (" << keyplayer::where() << ")";
            }
        }
        EXPECT_EQ(focused(), start) << (forward ? "Tab" : "Backtab") << " goes round to where it started: " << named;
        return stops;
    }
    // Tab goes round the window from the control that holds the keys and back to it, every stop
    // showing its ring in the window.
    void expectTabGoesRoundShowingTheRing() { tabRound(true); }

    // Where the player sees `w` in the game.
    QRect drawnAt(const QWidget* w) const { return QRect(w->mapTo(window->root(), QPoint()), w->size()); }
    // Whether `b` is read after `a`: further down the page, or on the same row (tops within half
    // the shorter height) further right.
    static bool readAfter(const QRect& a, const QRect& b)
    {
        const bool sameRow = std::abs(a.top() - b.top()) * 2 < std::min(a.height(), b.height());
        return sameRow ? b.left() > a.left() || (b.left() == a.left() && b.top() > a.top()) : b.top() > a.top();
    }
    // The scrolling page inside `screen` whose controls `w` is one of (the outermost), if any.
    static const QScrollArea* pageHolding(const QWidget* screen, const QWidget* w)
    {
        const QScrollArea* outer = nullptr;
        for (const QWidget* up = w->parentWidget(); up && up != screen; up = up->parentWidget())
            if (auto* area = qobject_cast<const QScrollArea*>(up); area && area->widget() && area->widget()->isAncestorOf(w)) outer = area;
        return outer;
    }
    // Where `w` is read in the window: a scrolling page's control where the page's view is drawn
    // (the page is read as one there, however far it is scrolled), any other where it is drawn.
    QRect readAt(const QWidget* screen, const QWidget* w) const
    {
        const QScrollArea* page = pageHolding(screen, w);
        return drawnAt(page ? page->viewport() : w);
    }
    // Tab goes round the window from the installed screen's first control to it again: it reads
    // the screen's controls in one run, each drawn after the one before it (a scrolling page's
    // controls among themselves, the page as one at its view among the others), every control the
    // player can use among them; the HUD's and the menu's come before or after, never between.
    // Backtab goes the same round the other way. Every stop shows its ring in the window.
    void expectTabReadsTheScreenAsDrawn(bool rings = true)
    {
        // A dialog lies in its parchment, which Tab reads as one with it.
        BaseController* screen = shell()->installedScreen();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(screen->tabsInReadingOrder()) << screen->metaObject()->className();
        const std::vector<QWidget*> round = tabRound(true, rings);
        const size_t n = round.size();
        const auto in = [&](size_t i) { return screen->isAncestorOf(round[i % n]); };
        // The round read from the screen's first control: the one after the HUD's, or, with no
        // other control in the window, the one highest on the page.
        size_t from = n;
        for (size_t i = 0; i < n && from == n; ++i)
            if (in(i) && !in(i + n - 1)) from = i;
        if (from == n) {
            from = 0;
            for (size_t i = 1; i < n; ++i)
                if (readAt(screen, round[i]).top() < readAt(screen, round[from]).top()) from = i;
        }
        std::string read;
        std::vector<QWidget*> inside;
        size_t runs = 0;
        for (size_t k = from; k < from + n; ++k) {
            if (!in(k)) continue;
            QWidget* on = round[k % n];
            if (k == from || !in(k - 1)) ++runs;
            read += keyplayer::named(on) + " ";
            if (!inside.empty()) {
                const QScrollArea* page = pageHolding(screen, on);
                const bool onOnePage = page && page == pageHolding(screen, inside.back());
                const QRect a = onOnePage ? drawnAt(inside.back()) : readAt(screen, inside.back());
                const QRect b = onOnePage ? drawnAt(on) : readAt(screen, on);
                // A page read where its view stands may stand where its holder does (the card
                // strip and the checkboxes on its cards): the two are read at one place.
                const bool onePlace = (page || pageHolding(screen, inside.back())) && !onOnePage && a.topLeft() == b.topLeft();
                EXPECT_TRUE(onePlace || readAfter(a, b)) << keyplayer::named(on) << " at " << b.x() << "," << b.y() << " " << b.width() << "x"
                                             << b.height() << " follows " << keyplayer::named(inside.back()) << " at " << a.x() << ","
                                             << a.y() << " " << a.width() << "x" << a.height() << " (" << keyplayer::where() << ")";
            }
            inside.push_back(on);
        }
        EXPECT_LE(runs, 1u) << "the screen's controls are read in one run: " << read;
        for (QWidget* control : screen->findChildren<QWidget*>()) {
            if (FocusScope::usable(control)) {
                EXPECT_NE(std::find(inside.begin(), inside.end(), control), inside.end())
                    << keyplayer::named(control) << " is no stop of Tab (" << keyplayer::where() << "): " << read;
            }
        }
        // Backtab: the same round backwards.
        std::vector<QWidget*> back = tabRound(false, false);
        ASSERT_EQ(back.size(), round.size()) << keyplayer::where();
        std::reverse(back.begin() + 1, back.end());
        EXPECT_EQ(back, round) << "Backtab goes the round of Tab the other way (" << keyplayer::where() << ")";
    }
};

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

// Each management screen, opened by keys through its menu entry (on the phone on the menu screen
// that Escape leads to), and Sacred Time as the turn brings it, start the keys on a control of
// their own (the Map's own controls are the HUD's Explore and Show clans); from there Tab goes
// round, never resting where no ring shows (an empty list has no row to ring).
TEST_P(KeysShellTest, EachScreensKeysStartOnAControlOfItsOwn)
{
    savedGame(21);
    startOnProfile(0.75);
    ASSERT_FALSE(HasFatalFailure());
    resumeByKeys();
    ASSERT_FALSE(HasFatalFailure());
    GuidanceController* hud = shell()->guidance();
    struct Row {
        int screen;
        std::vector<QWidget*> hudsOwn;
    };
    const Row rows[] = {{screen_Map, {hud->exploreButton(), hud->showClans()}},
                        {screen_Magic, {}},
                        {screen_Relations, {}},
                        {screen_War, {}},
                        {screen_Wealth, {}},
                        {screen_Lore, {}},
                        {screen_Saga, {}},
                        {screen_Controls, {}},
                        {screen_Clan, {}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(QStringLiteral("screen %1").arg(row.screen).toStdString());
        openScreenByKeys(row.screen);
        ASSERT_FALSE(HasFatalFailure());
        expectKeysOnTheScreensOwnControl(row.hudsOwn);
        // The Map names its own first control: Explore, else Show clans.
        const auto named = std::find_if(row.hudsOwn.begin(), row.hudsOwn.end(), [](QWidget* w) { return FocusScope::usable(w); });
        expectKeysStartWhereReadingStarts(named == row.hudsOwn.end() ? nullptr : *named);
        expectTabReadsTheScreenAsDrawn();
        SaveScreenshot(window.get(), QStringLiteral("keys-start-%1-%2").arg(row.screen).arg(DeviceProfile::current().name));
    }
}

// Each management dialog, opened by a click on its button (the myth by its row) in the window
// scaled to three quarters, starts its keys where it is read from (on its action when that can
// be taken at once), and is read by Tab as it is drawn: top to bottom, left to right within a
// row, in one run between the HUD's controls, every stop showing its ring; Backtab goes the same
// round back. (Tab went, and the keys started, in the order the dialog's parts were made: the
// leader's portrait before the title's close button, the action button before the lists above
// it. On the phone a raid's keys started on the map's button, drawn above the targets' list.)
TEST_P(KeysShellTest, EachDialogStartsWhereItIsReadAndTabReadsItAsDrawn)
{
    savedGame(21);
    startOnProfile(0.75);
    ASSERT_FALSE(HasFatalFailure());
    resumeByKeys();
    ASSERT_FALSE(HasFatalFailure());
    struct Row {
        int screen;
        const char* button;
        int dialog;
        // The control (by its name) the dialog is read from, where the reader starts on its
        // choices: a raid on its targets, a fortification on the works to build, whatever the
        // layout puts beside their heading (its ringed row chosen, the action may then be ready).
        const char* readFrom = nullptr;
        // Whether every stop's ring is checked in the window.
        bool rings = true;
    };
    const Row rows[] = {{screen_War, "Recruit or dismiss warriors", screen_Warriors},
                        {screen_War, "Raid", screen_Raid, "Targets"},
                        {screen_War, "Herd Raid", screen_CattleRaid, "Targets"},
                        {screen_War, "Honor Raid", screen_HonorRaid, "Targets"},
                        {screen_War, "Fortify", screen_Fortify, "Fortifications to build"},
                        {screen_Relations, "Send Emissary", screen_Emissary},
                        {screen_Wealth, "Send Caravan", screen_Caravan},
                        {screen_Clan, "Reorganize", screen_Reorganize},
                        {screen_Clan, "Venture", screen_Venture},
                        {screen_Magic, "Build", screen_Temple},
                        {screen_Magic, "Ritual", screen_Ritual},
                        {screen_Magic, "Sacrifice", screen_Sacrifice},
                        {screen_Lore, nullptr, screen_Myth}};
    for (const Row& row : rows) {
        SCOPED_TRACE(QStringLiteral("%1 from screen %2").arg(QLatin1String(row.button ? row.button : "a myth")).arg(row.screen).toStdString());
        openScreenByClicks(row.screen);
        ASSERT_FALSE(HasFatalFailure());
        if (row.button) {
            QAbstractButton* button = shownButtonNamed(QLatin1String(row.button));
            ASSERT_NE(button, nullptr) << "the screen shows no " << row.button << " (" << keyplayer::where() << ")";
            click(button);
        } else {
            // A myth opens by a click on its row where the window shows it.
            auto* lore = InstalledScreen<LoreScreenController>(shell());
            ASSERT_NE(lore, nullptr);
            QListView* myths = lore->mythList();
            ASSERT_GE(myths->model()->rowCount(), 1) << "the clan knows a myth";
            const QRect first = myths->visualRect(myths->model()->index(0, 0));
            QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {}, windowlook::onViewport(*window, myths->viewport(), first.center()));
        }
        SettleEventsAndAnimations();
        ASSERT_EQ(current(), row.dialog) << "its button opens the dialog";
        keys.foldCard();
        ASSERT_FALSE(HasFatalFailure());
        // A dialog read from its choices starts on them; another's action button, where it can
        // be taken at once, is the dialog's own start.
        auto* dialog = InstalledScreen<ManagementDialogController>(shell());
        QWidget* start = nullptr;
        if (row.readFrom) {
            for (QWidget* control : shell()->installedScreen()->findChildren<QWidget*>())
                if (control->accessibleName() == QLatin1String(row.readFrom) && FocusScope::usable(control)) start = control;
            ASSERT_NE(start, nullptr) << "the dialog shows no " << row.readFrom << " to be read from (" << keyplayer::where() << ")";
        } else if (dialog && FocusScope::usable(dialog->actionButton())) {
            start = dialog->actionButton();
        }
        expectKeysStartWhereReadingStarts(start);
        SaveScreenshot(window.get(), QStringLiteral("keys-dialog-start-%1-%2").arg(row.dialog).arg(DeviceProfile::current().name));
        expectTabReadsTheScreenAsDrawn(row.rings);
        SaveScreenshot(window.get(), QStringLiteral("keys-dialog-%1-%2").arg(row.dialog).arg(DeviceProfile::current().name));
        key(Qt::Key_Escape);
        SettleEventsAndAnimations();
        ASSERT_EQ(current(), row.screen) << "Escape closes the dialog";
    }
}

// The caravan dialog of a clan with treasures, one of them ticked to sell, its goods' view
// scrolled by the player to its end, half-way, and back to its start, the keys given to the clan
// list by a click on a clan: Tab goes round from there through every control once, the goods
// read as one where their view stands beside the list, the HUD's controls before or after;
// Backtab the same round back. (On the phone, with the goods scrolled, their first rows stood
// above the list and were read before it: a Tab round brought them into sight one by one and
// passed the list by.)
TEST_P(KeysShellTest, TheCaravansTabRoundReachesEveryControlOnceHoweverItsGoodsAreScrolled)
{
    savedGame(21);
    startOnProfile(0.75);
    ASSERT_FALSE(HasFatalFailure());
    resumeByKeys();
    ASSERT_FALSE(HasFatalFailure());
    // Treasures listed below the goods, which make the goods' page longer than its view.
    for (int key : {1005, 1007, 1003}) PlayerClan::playerClan()->treasures().addTreasure(Game::sharedGame().treasureTable().treasureForKey(key));
    openScreenByClicks(screen_Wealth);
    ASSERT_FALSE(HasFatalFailure());
    QAbstractButton* opens = shownButtonNamed(QStringLiteral("Send Caravan"));
    ASSERT_NE(opens, nullptr) << "the Wealth page shows no Send Caravan (" << keyplayer::where() << ")";
    click(opens);
    SettleEventsAndAnimations();
    ASSERT_EQ(current(), int(screen_Caravan));
    keys.foldCard();
    ASSERT_FALSE(HasFatalFailure());
    auto* dialog = InstalledScreen<CaravanDialogController>(shell());
    ASSERT_NE(dialog, nullptr);
    QScrollBar* goods = dialog->tradeItemsScroller()->verticalScrollBar();
    // The phone's goods stand in a view shorter than they are; the tablet's may show whole.
    if (GameUI::smallLayout()) {
        ASSERT_GT(goods->maximum(), 0) << "the phone's goods scroll";
    }
    // A treasure to sell, ticked by a click: the keys ringing the treasures' list (which chooses
    // its ringed row) change nothing on their way round.
    dialog->tradeItemsScroller()->ensureWidgetVisible(dialog->sellTreasure());
    SettleEventsAndAnimations();
    click(dialog->sellTreasure());
    ASSERT_TRUE(dialog->sellTreasure()->isSelected()) << "a click ticks Sell Treasure";
    GameUI::hideAllDescriptions();
    SettleEventsAndAnimations();
    QListView* clans = dialog->clanList();
    ASSERT_GE(clans->model()->rowCount(), 1);
    for (const int scrolled : {goods->maximum(), goods->maximum() / 2, 0}) {
        SCOPED_TRACE(QStringLiteral("goods scrolled to %1 of %2").arg(scrolled).arg(goods->maximum()).toStdString());
        const QRect first = clans->visualRect(clans->model()->index(0, 0));
        QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {}, windowlook::onViewport(*window, clans->viewport(), first.center()));
        SettleEventsAndAnimations();
        GameUI::hideAllDescriptions();
        goods->setValue(scrolled);
        SettleEventsAndAnimations();
        ASSERT_EQ(focused(), clans) << "a click on a clan gives the list the keys (" << keyplayer::where() << ")";
        expectTabReadsTheScreenAsDrawn();
        ASSERT_FALSE(HasFatalFailure());
        SaveScreenshot(window.get(), QStringLiteral("keys-caravan-goods-%1-%2").arg(scrolled).arg(DeviceProfile::current().name));
    }
}

// The HUD's help, opened by Return on its button over two screens, takes the keys on its own Close with its ring in the window; Tab goes round its own
// buttons, never to the screen it covers; Escape closes it (the screen stays) and gives the keys
// back to the help button. (The keys stayed beneath the help, where no ring shows, and Escape
// backed out of the screen under it.)
TEST_P(KeysShellTest, TheHelpTakesTheKeysAndEscapeGivesThemBack)
{
    savedGame(21);
    startOnProfile(0.75);
    ASSERT_FALSE(HasFatalFailure());
    resumeByKeys();
    ASSERT_FALSE(HasFatalFailure());
    QWidget* helpButton = shell()->guidance()->helpButton();
    for (const int screen : {screen_Clan, screen_War}) {
        SCOPED_TRACE(QStringLiteral("screen %1").arg(screen).toStdString());
        if (current() != screen) openScreenByKeys(screen);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(keys.reach(helpButton)) << "Tab reaches the help button (" << keyplayer::where() << ")";
        key(Qt::Key_Return);
        SettleEventsAndAnimations();
        HelpController* help = shell()->helpScreen();
        ASSERT_NE(help, nullptr) << "Return on ? opens the help";
        EXPECT_EQ(focused(), help->closeButton()) << "the keys are on " << keyplayer::named(focused());
        EXPECT_TRUE(drawsFocus(help->closeButton()) && ringShowsInTheWindow(help->closeButton())) << keyplayer::where();
        SaveScreenshot(window.get(), QStringLiteral("keys-help-%1-%2").arg(screen).arg(DeviceProfile::current().name));
        for (QWidget* stop : tabRound(true)) EXPECT_TRUE(help->isAncestorOf(stop)) << "Tab rests on " << keyplayer::named(stop) << ", beneath the help";
        key(Qt::Key_Escape);
        SettleEventsAndAnimations();
        EXPECT_EQ(shell()->helpScreen(), nullptr) << "Escape closes the help";
        EXPECT_EQ(current(), screen) << "the screen beneath stays";
        EXPECT_EQ(focused(), helpButton) << "the keys are on " << keyplayer::named(focused());
        EXPECT_TRUE(drawsFocus(helpButton)) << keyplayer::where();
    }
}

// A management dialog that closes, by Escape or by its Close, gives the keys back to the control
// that opened it, with its ring in the window, whether it was pressed by keys or clicked: on War,
// a screen kept while the dialog is up, and on Relations, built anew when the dialog closes. (They
// went to the screen's first button: Fortify, Escape, and the ring was on Warriors.)
TEST_P(KeysShellTest, AClosedDialogGivesTheKeysBackToTheControlThatOpenedIt)
{
    savedGame(21);
    startOnProfile(0.75);
    ASSERT_FALSE(HasFatalFailure());
    resumeByKeys();
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        int screen;
        const char* opener;
        bool byClick;
        bool byEscape;
    };
    const Case cases[] = {{screen_War, "Fortify", false, true},
                          {screen_War, "Herd Raid", true, false},
                          {screen_War, "Raid", false, false},
                          {screen_Relations, "Send Emissary", false, true},
                          {screen_Relations, "Send Emissary", true, false}};
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.opener);
        SCOPED_TRACE((name + (c.byClick ? QStringLiteral(" clicked, ") : QStringLiteral(" by keys, ")) +
                      (c.byEscape ? QStringLiteral("Escape") : QStringLiteral("Close")))
                         .toStdString());
        if (current() != c.screen) openScreenByKeys(c.screen);
        ASSERT_FALSE(HasFatalFailure());
        QAbstractButton* opener = shownButtonNamed(name);
        ASSERT_NE(opener, nullptr) << "the screen shows " << c.opener;
        ASSERT_NE(opener, FocusScope::inReadingOrder(shell()->installedScreen()).value(0)) << "the opener is not the screen's first";
        if (c.byClick) click(opener);
        else keys.press(opener);
        ASSERT_FALSE(HasFatalFailure());
        SettleEventsAndAnimations();
        auto* dialog = InstalledScreen<ManagementDialogController>(shell());
        ASSERT_NE(dialog, nullptr) << c.opener << " opens its dialog";
        if (c.byEscape) {
            key(Qt::Key_Escape);
        } else {
            QWidget* close = dialog->closeButton()->isVisible() ? static_cast<QWidget*>(dialog->closeButton()) : shell()->guidance()->closeButton();
            ASSERT_TRUE(close->isVisible()) << "the dialog shows a Close";
            click(close);
        }
        SettleEventsAndAnimations();
        ASSERT_EQ(current(), c.screen) << "the dialog closes to its screen";
        QWidget* on = focused();
        ASSERT_NE(on, nullptr) << "nothing holds the keys (" << keyplayer::where() << ")";
        EXPECT_TRUE(shell()->installedScreen()->isAncestorOf(on) && on->accessibleName() == name)
            << "the keys are on " << keyplayer::named(on) << " (" << keyplayer::where() << ")";
        EXPECT_TRUE(drawsFocus(on) && ringShowsInTheWindow(on)) << keyplayer::named(on) << " shows no ring";
    }
}

// The council's remark read on War when the help opens makes way for the help, and is read again
// when the help goes, by Escape, or when the manual opened from the help goes: the same seat's
// remark; the keys come back to the help button with its ring. (After the manual the remark was
// gone, and no control showed the ring.)
TEST_P(KeysShellTest, TheHelpAndItsManualGiveBackTheCouncilsRemarkAndTheKeys)
{
    savedGame(21);
    startOnProfile(0.75);
    ASSERT_FALSE(HasFatalFailure());
    resumeByKeys();
    ASSERT_FALSE(HasFatalFailure());
    openScreenByKeys(screen_War);
    ASSERT_FALSE(HasFatalFailure());
    QWidget* helpButton = shell()->guidance()->helpButton();
    const struct {
        bool viaManual;
        int seat;
        bool helpByClick;
    } cases[] = {{false, 3, false}, {true, 5, false}, {false, 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.viaManual ? "the help, then its manual" : "the help alone");
        auto* page = InstalledScreen<ManagementController>(shell());
        ASSERT_NE(page, nullptr);
        if (!page->showingAdvice() && GameUI::smallLayout()) {
            click(shell()->guidance()->adviceButton());
            SettleEventsAndAnimations();
        }
        auto* row = qobject_cast<AdvisorsView*>(page->advisors());
        ASSERT_TRUE(row && row->isVisible()) << "the council is up";
        // The remark's balloon, as the window shows it over the screen, by the council's row up
        // now (the phone's row goes with the help and a new one comes up after it).
        const auto remarkShows = [page] {
            const auto* up = qobject_cast<AdvisorsView*>(page->advisors());
            const DescriptionBox* balloon = up && up->isVisible() && up->advisorHelper() ? up->advisorHelper()->adviceBox() : nullptr;
            return balloon && balloon->isVisible();
        };
        ASSERT_NE(row->leaderAtPosition(c.seat), nullptr) << "seat " << c.seat << " is held";
        click(row->buttonAtPosition(c.seat));
        SettleEventsAndAnimations();
        ASSERT_TRUE(remarkShows()) << "a tap on a face reads its remark";
        ASSERT_EQ(page->adviceSeat(), c.seat);
        const QString remark = page->adviceText();

        if (c.helpByClick) {
            click(helpButton);
        } else {
            ASSERT_TRUE(keys.reach(helpButton)) << "Tab reaches the help button (" << keyplayer::where() << ")";
            key(Qt::Key_Return);
        }
        SettleEventsAndAnimations();
        HelpController* help = shell()->helpScreen();
        ASSERT_NE(help, nullptr) << "Return on ? opens the help";
        EXPECT_FALSE(remarkShows()) << "the remark stands over the help";
        if (c.viaManual) {
            ASSERT_TRUE(keys.reach(help->manualButton())) << "Tab reaches the help's manual button";
            key(Qt::Key_Return);
            SettleEventsAndAnimations();
            EXPECT_EQ(shell()->helpScreen(), nullptr) << "the help goes for the manual";
            auto* manual = shell()->findChild<ManualDialogController*>();
            ASSERT_TRUE(manual && manual->isVisible()) << "the help's manual button opens the manual";
        }
        key(Qt::Key_Escape);
        SettleEventsAndAnimations();
        EXPECT_EQ(shell()->helpScreen(), nullptr);
        for (auto* manual : shell()->findChildren<ManualDialogController*>()) EXPECT_FALSE(manual->isVisible()) << "Escape closes the manual";
        ASSERT_EQ(current(), screen_War) << "the screen beneath stays";
        EXPECT_TRUE(remarkShows()) << "the remark is not read again";
        EXPECT_EQ(page->adviceSeat(), c.seat);
        EXPECT_EQ(page->adviceText(), remark);
        EXPECT_EQ(focused(), helpButton) << "the keys are on " << keyplayer::named(focused());
        EXPECT_TRUE(drawsFocus(helpButton) && ringShowsInTheWindow(helpButton)) << keyplayer::where();
    }
}

// A raid sent by keys from the War screen comes to its battle, which starts the keys on a control
// of its own with its ring (they stayed on the battle itself), and whose preparation Tab goes
// round with every stop showing its ring in the window: never to the HUD's or the side panel's
// controls that the battle covers.
TEST_P(KeysShellTest, ARaidsBattleRingsEveryStopOfTab)
{
    raidByKeysToItsBattle();
    ASSERT_FALSE(HasFatalFailure());
    expectKeysOnTheScreensOwnControl({});
    expectTabGoesRoundShowingTheRing();
    SaveScreenshot(window.get(), QStringLiteral("keys-battle-%1").arg(DeviceProfile::current().name));
}

// A battle's text longer than its page (the phone's) opens at its start: its first line shows in
// the page's visible part, and the keys are on a control that shows whole beside it, ring and
// all; so does every page after it to the battle's end, a tactic's scene of text alone longer
// than the page among them. (The keys went to Proceed at the text's end, out of sight.)
TEST_P(KeysShellTest, ARaidsBattleOpensAtItsTextsStartWithTheKeysInSight)
{
    raidByKeysToItsBattle();
    ASSERT_FALSE(HasFatalFailure());
    auto* battle = InstalledScreen<BattleController>(shell());
    ASSERT_NE(battle, nullptr);
    const QWidget* root = window->root();
    const auto inRoot = [root](const QWidget* w) { return QRect(w->mapTo(root, QPoint()), w->size()); };
    QScrollArea* scroller = battle->scroller();
    // Each page of the battle, from its preparation on, to its results.
    bool overflowed = false;
    int textOnly = 0;
    for (int page = 0; page < 16 && InstalledScreen<BattleController>(shell()) == battle; ++page) {
        SCOPED_TRACE(QStringLiteral("page %1").arg(page).toStdString());
        const QRect shown = inRoot(scroller->viewport());
        StandardLabel* text = battle->introText();
        if (!text->text().isEmpty()) {
            const QRect firstLine(inRoot(text).topLeft(), QSize(text->width(), text->fontMetrics().lineSpacing()));
            EXPECT_TRUE(shown.contains(firstLine)) << "the text's first line lies out of sight, the page scrolled by "
                                                   << scroller->verticalScrollBar()->value();
        }
        if (scroller->verticalScrollBar()->maximum() > 0) {
            overflowed = true;
            if (battle->optionButtons().isEmpty() && battle->proceedButton() && page > 0) ++textOnly;
        }
        QWidget* on = focused();
        ASSERT_NE(on, nullptr);
        // The battle's end: its results come over it with the keys.
        const auto* results = on->parentWidget();
        while (results && !qobject_cast<const BattleResultsController*>(results)) results = results->parentWidget();
        if (results) break;
        EXPECT_TRUE(battle->isAncestorOf(on)) << "the keys are on " << keyplayer::named(on);
        // In the text's visible part, or below it on the page.
        const QRect sheet = inRoot(battle->textHolder()) & QRect(QPoint(), root->size());
        EXPECT_TRUE(sheet.contains(inRoot(on)) && !(scroller->isAncestorOf(on) && !shown.contains(inRoot(on))))
            << keyplayer::named(on) << " holds the keys out of sight";
        EXPECT_TRUE(drawsFocus(on) && ringShowsInTheWindow(on)) << keyplayer::named(on) << "'s ring does not show";
        if (page == 0) SaveScreenshot(window.get(), QStringLiteral("keys-battle-start-%1").arg(DeviceProfile::current().name));
        if (HasFailure()) break;
        // Each round the second tactic, by its number: its scene's text runs longer than the page.
        key(battle->optionButtons().size() >= 2 ? Qt::Key_2 : Qt::Key_Return);
        SettleEventsAndAnimations();
    }
    if (GameUI::smallLayout()) {
        EXPECT_TRUE(overflowed) << "the phone's battle text fits its page: nothing here to scroll";
        EXPECT_GT(textOnly, 0) << "no page of the battle's text alone ran longer than the page";
    }
}

// A clan chosen on Relations by the arrow keys is the one a click would choose: the scripts'
// "otherClan", tinted on a map brought round to it, and the clan the emissary dialog opens with
// when Send Emissary is pressed by keys.
TEST_P(KeysShellTest, AClanChosenOnRelationsByKeysIsTheEmissarysClan)
{
    savedGame(21);
    startOnProfile(0.75);
    ASSERT_FALSE(HasFatalFailure());
    resumeByKeys();
    ASSERT_FALSE(HasFatalFailure());
    openScreenByKeys(screen_Relations);
    ASSERT_FALSE(HasFatalFailure());
    auto* relations = InstalledScreen<RelationsScreenController>(shell());
    ASSERT_NE(relations, nullptr);
    ASSERT_GT(relations->dataSource()->count(), 2);
    // The map's picture is drawn on another thread: until it comes the map has no extent to be
    // brought round in (it stands at its corner, and comes round to the chosen clan when drawn).
    ASSERT_TRUE(WaitUntil([] { return !MapMaker::isPending(); })) << "the map is drawn";
    SettleEventsAndAnimations();
    ASSERT_TRUE(keys.reach(relations->list())) << "the clan list is not reached by Tab";
    const auto chosenRow = [relations] {
        const QModelIndexList rows = relations->list()->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    };
    const int before = chosenRow();
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    const int row = chosenRow();
    ASSERT_GE(row, 0) << "the arrows choose a row";
    ASSERT_NE(row, before);
    Clan* clan = relations->dataSource()->clanAtRow(row);
    ASSERT_NE(clan, nullptr);
    EXPECT_EQ(dynamic_cast<Clan*>(Game::clanVariable(QStringLiteral("otherClan"))), clan) << clan->name().toStdString();
    EXPECT_EQ(relations->mapAnnotations()->selectedClan(), clan) << "its lands are tinted";
    SettleEventsAndAnimations();
    const QPointF middle = relations->mapScroller()->viewPointFor(MapZone::centroidOfZones(clan->mapZones()));
    EXPECT_TRUE(QRectF(relations->mapScroller()->rect()).contains(middle))
        << "the map shows the chosen clan's lands: " << middle.x() << "," << middle.y();

    keys.press(relations->emissaryButton());
    ASSERT_FALSE(HasFatalFailure());
    auto* emissary = InstalledScreen<EmissaryDialogController>(shell());
    ASSERT_NE(emissary, nullptr) << "Send Emissary opens its dialog (" << keyplayer::where() << ")";
    SettleEventsAndAnimations();
    const QModelIndexList rows = emissary->clanList()->selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1) << "the dialog opens with a clan chosen";
    EXPECT_EQ(emissary->clanDataSource()->clanAtRow(rows.first().row()), clan);
}

TEST_P(KeysShellTest, SacredTimeStartsItsKeysOnAControlOfItsOwn)
{
    savedGame(21, true);
    startOnProfile(0.75);
    ASSERT_FALSE(HasFatalFailure());
    resumeByKeys();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(current(), screen_SacredTime);
    expectKeysOnTheScreensOwnControl({});
    expectKeysStartWhereReadingStarts(nullptr);
    expectTabGoesRoundShowingTheRing();
    if (!GameUI::smallLayout()) return;
    // The phone's council: Return on the face brings it up; Escape takes it down again, as Hide
    // does, and leaves the keys on the face with its ring (it stayed up, the keys out of sight).
    auto* page = InstalledScreen<ManagementController>(shell());
    ASSERT_NE(page, nullptr);
    QWidget* face = nullptr;
    for (int stop = 0; stop < 60 && !face; ++stop) {
        key(Qt::Key_Tab);
        if (QWidget* on = focused(); on && on->metaObject()->className() == QByteArray("AdviceButton")) face = on;
    }
    ASSERT_NE(face, nullptr) << "Tab reaches the council's face";
    key(Qt::Key_Return);
    SettleEventsAndAnimations();
    ASSERT_TRUE(page->showingAdvice()) << "Return on the face brings the council up";
    key(Qt::Key_Escape);
    SettleEventsAndAnimations();
    EXPECT_FALSE(page->showingAdvice()) << "Escape takes the council down";
    EXPECT_EQ(current(), screen_SacredTime);
    EXPECT_EQ(focused(), face) << "the keys are on " << keyplayer::named(focused());
    EXPECT_TRUE(drawsFocus(face) && ringShowsInTheWindow(face)) << keyplayer::where();
}

// Sacred Time is read by Tab as the window draws it, the HUD's controls at their places round the
// page: the boxes row by row, as one where the page's view is drawn (they scroll with it), the
// help button where it stands beside them, then the council and the page's and the HUD's buttons
// at its foot; each stop read after the one before it, and every control a click reaches among
// them; Backtab goes the same round back. (On the phone Tab went
// from Saga to the council's face beside it, then up to the help, then to Proceed; on the tablet
// from Proceed up to the help.) Once magic is allotted, the phone's Proceed joins the round.
TEST_P(KeysShellTest, SacredTimeIsReadByTabAsTheWindowDrawsIt)
{
    savedGame(21, true);
    startOnProfile(0.75);
    ASSERT_FALSE(HasFatalFailure());
    resumeByKeys();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(current(), screen_SacredTime);
    auto* page = InstalledScreen<SacredTimeScreenController>(shell());
    ASSERT_NE(page, nullptr);
    QWidget* root = window->root();
    // What a click on the control's middle reaches: the control, not a backdrop or a dialog over it.
    const auto clickable = [root](QWidget* w) {
        const QWidget* top = root->childAt(w->mapTo(root, w->rect().center()));
        return top && (top == w || w->isAncestorOf(top) || top->isAncestorOf(w));
    };
    const auto readsAsDrawn = [&](const char* when) {
        SCOPED_TRACE(when);
        const std::vector<QWidget*> round = tabRound(true);
        ASSERT_FALSE(HasFailure());
        // Where a stop is read: the page's boxes, which scroll, as one at the place of the page's
        // view; every other control where it is drawn.
        const auto readAt = [this, page](QWidget* w) { return page->scroller()->widget()->isAncestorOf(w) ? drawnAt(page->scroller()->viewport()) : drawnAt(w); };
        // Read from the highest stop (of the page's, the highest on it) round to it again.
        const auto highest = std::min_element(round.begin(), round.end(), [&](QWidget* a, QWidget* b) {
            const auto place = [&](QWidget* w) { return std::make_tuple(readAt(w).top(), readAt(w).left(), drawnAt(w).top(), drawnAt(w).left()); };
            return place(a) < place(b);
        });
        std::vector<QWidget*> read(highest, round.end());
        read.insert(read.end(), round.begin(), highest);
        std::string named;
        for (QWidget* w : read) named += keyplayer::named(w) + " ";
        for (size_t i = 1; i < read.size(); ++i) {
            // Two boxes of the page, where they are drawn on it; else where each is read.
            const bool onThePage = readAt(read[i - 1]) == readAt(read[i]) && page->scroller()->widget()->isAncestorOf(read[i]);
            const QRect a = onThePage ? drawnAt(read[i - 1]) : readAt(read[i - 1]);
            const QRect b = onThePage ? drawnAt(read[i]) : readAt(read[i]);
            EXPECT_TRUE(readAfter(a, b)) << keyplayer::named(read[i]) << " at " << b.x() << "," << b.y() << " " << b.width() << "x" << b.height()
                                         << " follows " << keyplayer::named(read[i - 1]) << " at " << a.x() << "," << a.y() << " " << a.width()
                                         << "x" << a.height() << ": " << named;
        }
        for (QWidget* control : shell()->findChildren<QWidget*>()) {
            if (FocusScope::usable(control) && clickable(control)) {
                EXPECT_NE(std::find(read.begin(), read.end(), control), read.end()) << keyplayer::named(control) << " is no stop of Tab: " << named;
            }
        }
        const auto has = [&read](QWidget* w) { return std::find(read.begin(), read.end(), w) != read.end(); };
        EXPECT_TRUE(has(shell()->guidance()->helpButton())) << named;
        EXPECT_TRUE(has(page->sagaButton())) << named;
        EXPECT_TRUE(has(page->checkbox(1, 1))) << named;
        std::vector<QWidget*> back = tabRound(false, false);
        ASSERT_EQ(back.size(), round.size());
        std::reverse(back.begin() + 1, back.end());
        EXPECT_EQ(back, round) << "Backtab goes the round of Tab the other way";
    };
    readsAsDrawn("as the page comes in");
    ASSERT_FALSE(HasFailure());
    // The magic allotted by keys, box by box, while there is magic for the next.
    PlayerClan* us = PlayerClan::playerClan();
    ASSERT_NE(us, nullptr);
    for (int level = 1; level <= SacredTimeScreenController::kLevels; ++level) {
        for (int area = 1; area <= SacredTimeScreenController::kAreas && us->magic() > 0; ++area) {
            Checkbox* box = page->checkbox(area, level);
            if (!FocusScope::usable(box) || box->isSelected()) continue;
            keys.press(box);
            ASSERT_FALSE(HasFatalFailure());
            SettleEventsAndAnimations();
        }
    }
    // The page's Proceed, on the phone on once magic is allotted: a stop of the round.
    EXPECT_TRUE(FocusScope::usable(page->proceedButton())) << "Proceed is off";
    readsAsDrawn("with the magic allotted");
}

// A click on a control gives it the keys, with its ring, as Tab would; a click beside the
// controls (on the page's words, on a control that is off) chooses no control: the keys stay where
// they were, with their ring. (The game screen took them on any click that no control took for
// the keys, and the ring went until the next Tab.)
TEST_P(KeysShellTest, AClickGivesTheKeysToTheControlItPressesAndToNoneBesideIt)
{
    savedGame(21, true);
    startOnProfile(0.75);
    ASSERT_FALSE(HasFatalFailure());
    resumeByKeys();
    ASSERT_FALSE(HasFatalFailure());
    auto* page = InstalledScreen<ManagementController>(shell());
    ASSERT_NE(page, nullptr);
    QWidget* words = page->firstAccessibleElement();
    ASSERT_NE(words, nullptr);
    ASSERT_EQ(words->focusPolicy(), Qt::NoFocus) << keyplayer::named(words);
    key(Qt::Key_Tab);
    QWidget* on = focused();
    ASSERT_NE(on, nullptr);
    ASSERT_TRUE(drawsFocus(on) && ringShowsInTheWindow(on)) << keyplayer::named(on);
    // The words, and on the phone the Proceed that waits for the magic to be allotted.
    std::vector<QWidget*> beside{words};
    for (auto* button : shell()->findChildren<QAbstractButton*>())
        if (button->accessibleName() == QStringLiteral("Proceed") && button->isVisible() && !button->isEnabled()) beside.push_back(button);
    EXPECT_EQ(beside.size(), GameUI::smallLayout() ? 2u : 1u) << "the phone's Proceed is off until the magic is allotted";
    for (QWidget* target : beside) {
        click(target);
        EXPECT_EQ(focused(), on) << "a click on " << keyplayer::named(target) << " took the keys to " << keyplayer::named(focused());
        EXPECT_TRUE(drawsFocus(on) && ringShowsInTheWindow(on)) << keyplayer::named(on) << " lost its ring to a click on " << keyplayer::named(target);
    }
    // A box further on, clicked: it is ticked and holds the keys.
    key(Qt::Key_Tab);
    QWidget* box = focused();
    ASSERT_NE(box, nullptr);
    key(Qt::Key_Tab);
    ASSERT_NE(focused(), box);
    click(box);
    EXPECT_EQ(focused(), box) << "the click left the keys on " << keyplayer::named(focused());
    EXPECT_TRUE(drawsFocus(box) && ringShowsInTheWindow(box)) << keyplayer::named(box) << " shows no ring after its click";
}

INSTANTIATE_TEST_SUITE_P(Profiles, KeysShellTest, ::testing::Values(DeviceLayout::Phone, DeviceLayout::Tablet),
                         [](const auto& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

}  // namespace
