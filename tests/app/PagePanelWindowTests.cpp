// The intro's cloth and the battle's vellum in the game's window at a scale other than 1, on the
// phone and the tablet, page by page as a player goes through them by keys and clicks: each panel
// is as tall as its words and controls need and stands on the page's foot as a scene's panel does.
// Where the column's head (the echoed answer, the battle's opening) has no words it takes no line
// over the page's first row.
// Where the page fits, the panel keeps under its last control (or above the combat's status, which
// stands at the panel's foot) no more room than it keeps above its first row, besides the room a
// page keeps under its words; where the words need more than the page's room (the large text, the
// phone's height) the panel takes the page's whole height within even margins, and where they
// scroll the page opens at its start and, scrolled to its end, shows its last row to its end. No
// text is cut. (Both panels took the screen's whole height whatever their words: a few lines at
// the top of a large sheet and an empty half below.)
#include "AppShellFixture.h"
#include "DrawingChecks.h"
#include "GameScreenFixture.h"
#include "WindowLook.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "model/Clan.h"
#include "script/SceneQueue.h"
#include "ui/scene/BattleController.h"
#include "ui/scene/CombatStatusView.h"
#include "ui/scene/IntroController.h"
#include "ui/shell/GameController.h"
#include "ui/toolkit/DeviceProfile.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/StandardLabel.h"

#include <QScrollArea>
#include <QScrollBar>
#include <cstdlib>

namespace {

class PagePanelWindowTest : public TipsOffWindowFixture {
protected:
    QRect inRoot(const QWidget* w) const { return QRect(w->mapTo(window->root(), QPoint()), w->size()); }
    static int bottomOf(const QRect& r) { return r.top() + r.height(); }

    // The rows of the page that show, top to bottom: the words at the column's top when it has
    // any (the echoed answer, the battle's opening), the column's views, and a Proceed standing
    // apart below the column.
    static QList<QWidget*> rowsOf(InteractiveController* page)
    {
        QList<QWidget*> rows;
        if (!page->introText()->text().isEmpty()) rows.append(page->introText());
        for (QWidget* view : page->columnViews())
            if (view->isVisibleTo(page) && view->height() > 0) rows.append(view);
        if (QWidget* apart = page->actionsRow(); apart->isVisibleTo(page)) rows.append(apart);
        return rows;
    }

    // `panel`, round the text of `page`, as it stands now (see the file's comment); `foot` stands
    // below the text at the panel's foot when it shows (the combat's status). True when the
    // page took the whole room it has (its words fit only as the room under them gives way, or
    // they scroll).
    bool expectPanelFitsThePage(InteractiveController* page, QWidget* panel, QWidget* foot, const QString& named)
    {
        SCOPED_TRACE(named.toStdString());
        SettleEventsAndAnimations();
        if (!panel || !panel->isVisible()) {
            ADD_FAILURE() << "the panel shows";
            return false;
        }
        const QRect screen = inRoot(page);
        const QRect sheet = inRoot(panel);
        EXPECT_TRUE(screen.contains(sheet)) << "the panel stands inside the screen";
        EXPECT_TRUE(sheet.contains(inRoot(page->textHolder()))) << "the words stand on the panel";
        EXPECT_LT(windowlook::differenceFromWindow(*window, panel), windowlook::kSameLook) << "the panel is drawn where it stands";
        const QList<QWidget*> rows = rowsOf(page);
        if (rows.isEmpty()) {
            ADD_FAILURE() << "the page shows words";
            return false;
        }
        const bool footShows = foot && foot->isVisible();
        if (footShows) EXPECT_TRUE(sheet.contains(inRoot(foot))) << "the status stands on the panel";
        QScrollBar* bar = page->scroller()->verticalScrollBar();
        EXPECT_EQ(bar->value(), 0) << "the page opens at its start";
        const QRect viewport = inRoot(page->scroller()->viewport());
        // No blank line over the first row where the column's head has no words.
        if (page->introText()->text().isEmpty())
            EXPECT_EQ(page->introText()->height(), 0) << "the empty head takes a line over the page's first row";
        const int above = inRoot(rows.first()).top() - sheet.top();
        const int topMargin = sheet.top() - screen.top();
        const int footMargin = bottomOf(screen) - bottomOf(sheet);
        const bool scrolls = bar->maximum() > 0;
        const bool fills = std::abs(topMargin - footMargin) <= 1;
        if (!scrolls) {
            // As tall as the words and controls: under the last (down to the status, or to the
            // panel's rim) no more than above the first, and the room a page keeps under its words.
            const int kept = int(GameUI::constant(QStringLiteral("finalGap")) + GameUI::constant(QStringLiteral("textBottomGap")));
            const int below = footShows ? inRoot(foot).top() : bottomOf(sheet);
            const int gap = below - bottomOf(inRoot(rows.last()));
            EXPECT_GE(gap, 0) << "the last control stands inside the panel";
            EXPECT_LE(gap, above + kept + 2) << "the panel keeps " << gap << " points under its last control, " << above
                                             << " above its first row; a panel " << sheet.height() << " tall on a screen "
                                             << screen.height() << " tall";
            EXPECT_LE(footMargin, topMargin) << "the panel stands on the page's foot";
        } else {
            // The whole room, within even margins; the start in sight, the end reached by scrolling.
            EXPECT_TRUE(fills) << "the panel takes the page's height within even margins: " << topMargin << " above it, " << footMargin
                               << " below";
            EXPECT_GE(sheet.height(), screen.height() * 9 / 10) << "a panel " << sheet.height() << " tall on a screen " << screen.height() << " tall";
            EXPECT_GE(inRoot(rows.first()).top(), viewport.top()) << "the page's first row shows";
            QWidget* last = nullptr;
            for (QWidget* row : rows)
                if (page->scroller()->isAncestorOf(row)) last = row;
            bar->setValue(bar->maximum());
            SettleEventsAndAnimations();
            if (last) {
                // Whole, or where the row is taller than the view (a long paragraph), down to its end.
                const QRect lastAt = inRoot(last);
                const bool whole = lastAt.height() <= viewport.height() ? viewport.contains(lastAt)
                                                                         : bottomOf(lastAt) <= bottomOf(viewport) && lastAt.top() < viewport.top();
                EXPECT_TRUE(whole) << "scrolled to its end the page shows its last row: " << last->metaObject()->className() << " at "
                                   << lastAt.top() << " to " << bottomOf(lastAt) << ", the view " << viewport.top() << " to "
                                   << bottomOf(viewport);
            }
            bar->setValue(0);
            SettleEventsAndAnimations();
        }
        const QStringList cut = CutTexts(window.get());
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        return fills || scrolls;
    }

    // --- The intro ---------------------------------------------------------------------------------
    IntroController* intro() const { return shell() ? qobject_cast<IntroController*>(shell()->installedScreen()) : nullptr; }

    // A new game from the main menu in a window `scale` times the game's size, on its first page.
    void newGameScaledBy(double scale)
    {
        startOnProfile(scale);
        ASSERT_FALSE(HasFatalFailure());
        pressNewGame(23);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitUntil([this] { return intro() && focused() && intro()->isAncestorOf(focused()); })) << "the intro holds the keys";
        SettleEventsAndAnimations();
    }

    // Every page of the intro, each answered by Return on the control that holds the keys, to
    // the naming page; the number of pages that took their whole room.
    int walkTheIntro()
    {
        int filled = 0;
        for (int page = 1; page <= 30; ++page) {
            IntroController* shown = intro();
            if (!shown) {
                ADD_FAILURE() << "the intro shows";
                return filled;
            }
            if (expectPanelFitsThePage(shown, shown->findChild<QWidget*>(QStringLiteral("textBackground")), nullptr,
                                       QStringLiteral("the intro's page %1").arg(page)))
                ++filled;
            if (page == 3) SaveScreenshot(window.get(), QStringLiteral("page-panel-intro-%1").arg(DeviceProfile::current().name));
            if (shown->nameField()) return filled;
            QWidget* on = focused();
            if (!on || !shown->isAncestorOf(on)) {
                ADD_FAILURE() << "a control of the page holds the keys";
                return filled;
            }
            key(Qt::Key_Return);
            SettleEventsAndAnimations();
        }
        ADD_FAILURE() << "the intro never came to its naming page";
        return filled;
    }

    // --- The battle ---------------------------------------------------------------------------------
    BattleController* battle() const { return shell() ? InstalledScreen<BattleController>(shell()) : nullptr; }

    // A saved game resumed by keys in a window `scale` times the game's size, and a raid on the
    // clan, up to its battle's preparation.
    void raidOnUsScaledBy(double scale)
    {
        savedGame(47);
        startOnProfile(scale);
        ASSERT_FALSE(HasFatalFailure());
        resumeByKeys();
        ASSERT_FALSE(HasFatalFailure());
        Clan* raider = nullptr;
        for (Clan* clan : Clan::allClans())
            if (!raider && !clan->isPlayerClan() && !clan->isGroup() && clan->isActive()) raider = clan;
        ASSERT_NE(raider, nullptr);
        Game::sharedGame().queue().queueRaid(type_Raid, 0, raider->index(), 0);
        GameController::sharedController().advanceTurn();
        ASSERT_TRUE(WaitUntil([this] { return battle() != nullptr; })) << "the raid comes to its battle";
        SettleEventsAndAnimations();
    }

    // The battle from its preparation, left by a click on its Proceed, round by round by keys (the
    // first tactic by its number, else Return) to its results; the number of pages that took
    // their whole room.
    int walkTheBattle()
    {
        BattleController* fought = battle();
        if (!fought) {
            ADD_FAILURE() << "the battle shows";
            return 0;
        }
        QWidget* vellum = fought->findChild<QWidget*>(QStringLiteral("battleVellum"));
        int filled = expectPanelFitsThePage(fought, vellum, fought->status(), QStringLiteral("the preparation")) ? 1 : 0;
        SaveScreenshot(window.get(), QStringLiteral("page-panel-preparation-%1").arg(DeviceProfile::current().name));
        if (!fought->proceedButton()) {
            ADD_FAILURE() << "the preparation offers its Proceed";
            return filled;
        }
        click(fought->proceedButton());
        int page = 1;
        for (; page <= 16 && battle() == fought && !shell()->resultsScreen(); ++page) {
            if (expectPanelFitsThePage(fought, vellum, fought->status(), QStringLiteral("the battle's page %1").arg(page))) ++filled;
            if (page == 1) SaveScreenshot(window.get(), QStringLiteral("page-panel-round-%1").arg(DeviceProfile::current().name));
            key(fought->optionButtons().isEmpty() ? Qt::Key_Return : Qt::Key_1);
            SettleEventsAndAnimations();
        }
        EXPECT_GT(page, 2) << "the battle ran a round or more";
        EXPECT_TRUE(shell()->resultsScreen() != nullptr) << "the battle came to its results";
        return filled;
    }
};

TEST_P(PagePanelWindowTest, EachIntroPageStandsOnAClothAsTallAsItsWords)
{
    newGameScaledBy(0.75);
    ASSERT_FALSE(HasFatalFailure());
    walkTheIntro();
}

// The large text on the intro's pages: on the phone the longest takes the page's whole height.
TEST_P(PagePanelWindowTest, TheIntroInLargeTextKeepsEveryWordInSight)
{
    setLargeFont(true);
    newGameScaledBy(1.25);
    ASSERT_FALSE(HasFatalFailure());
    const int filled = walkTheIntro();
    if (GameUI::smallLayout()) EXPECT_GT(filled, 0) << "no page of the intro took the phone's whole height";
}

TEST_P(PagePanelWindowTest, EachBattlePageStandsOnAVellumAsTallAsItsWords)
{
    raidOnUsScaledBy(1.25);
    ASSERT_FALSE(HasFatalFailure());
    walkTheBattle();
}

// The large text on the battle's pages: on the phone the longest take the page's whole height.
TEST_P(PagePanelWindowTest, TheBattleInLargeTextKeepsEveryWordInReach)
{
    setLargeFont(true);
    raidOnUsScaledBy(0.75);
    ASSERT_FALSE(HasFatalFailure());
    const int filled = walkTheBattle();
    if (GameUI::smallLayout()) EXPECT_GT(filled, 0) << "no page of the battle took the phone's whole height";
}

INSTANTIATE_TEST_SUITE_P(Profiles, PagePanelWindowTest, ::testing::Values(DeviceLayout::Phone, DeviceLayout::Tablet),
                         [](const ::testing::TestParamInfo<DeviceLayout>& info) {
                             return DeviceProfile::profile(info.param).name.toStdString();
                         });

}  // namespace
