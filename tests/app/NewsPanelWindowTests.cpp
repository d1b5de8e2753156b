// A news panel in the game's window at three quarters of the game's size, on the tablet, over a
// management page with its council up: the panel stands clear of the council's seats and within
// the part of the screen beside the side menu, crossing neither. News that comes as a dialog's
// action ends the season stands over the page the game goes back to, the dialog gone.
#include "AppShellFixture.h"
#include "WindowLook.h"

#include "game/GameTypes.h"
#include "script/QueueKinds.h"
#include "script/SceneQueue.h"
#include "ui/dialogs/ResultsOverlay.h"
#include "ui/dialogs/WarriorsDialogController.h"
#include "ui/screens/WarScreenController.h"
#include "ui/toolkit/RingSlider.h"
#include "ui/scene/NewsController.h"
#include "ui/screens/AdvisorsView.h"
#include "ui/screens/ManagementMenuController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/DeviceProfile.h"
#include "ui/toolkit/LeaderButton.h"

namespace {

class NewsPanelWindowTest : public TipsOffWindowFixture {
protected:
    QRect inRoot(const QWidget* w) const { return QRect(w->mapTo(window->root(), QPoint()), w->size()); }
};

// The page the news came over in play: War, its council's row right below the page's foot.
TEST_P(NewsPanelWindowTest, PanelStandsClearOfTheSeatsAndTheSideMenu)
{
    startAndResumeScaled(5, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    if (current() != screen_War) {
        click(shell()->sideMenu()->buttonForScreen(screen_War));
        ASSERT_TRUE(WaitUntil([] { return current() == screen_War; }, 3000)) << "the page opens";
        SettleEventsAndAnimations();
    }
    AdvisorsView* row = shell()->guidance()->advisorsRow();
    ASSERT_TRUE(row && row->isVisible()) << "the council's row is up beside the page";
    shell()->showNews(QStringLiteral("news_HerdRaidWin"), kQueueNews);
    QWidget* panel = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        panel = shell()->newsScreen() ? shell()->newsScreen()->findChild<QWidget*>(QStringLiteral("newsPanel")) : nullptr;
        return panel && panel->isVisible();
    }, 3000)) << "the news panel shows";
    SettleEventsAndAnimations();
    const QRect at = inRoot(panel);
    QStringList crossed;
    int seen = 0;
    for (int seat = 1; seat <= row->advisorCount(); ++seat) {
        LeaderButton* face = row->buttonAtPosition(seat);
        QWidget* bone = face ? face->parentWidget() : nullptr;
        if (!bone || !bone->isVisible()) continue;
        ++seen;
        const QRect b = inRoot(bone);
        if (b.intersects(at)) crossed << QStringLiteral("seat %1 (%2,%3 %4x%5)").arg(seat).arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height());
    }
    EXPECT_EQ(seen, 7) << "the whole council sits";
    const QRect menu = inRoot(shell()->sideMenu());
    if (menu.intersects(at)) crossed << QStringLiteral("the side menu (%1,%2 %3x%4)").arg(menu.x()).arg(menu.y()).arg(menu.width()).arg(menu.height());
    if (!crossed.isEmpty()) SaveScreenshot(window.get(), QStringLiteral("window-news-crossing-%1").arg(DeviceProfile::current().name));
    EXPECT_EQ(crossed.join(QLatin1Char('\n')).toStdString(), "")
        << "the news panel (" << at.x() << "," << at.y() << " " << at.width() << "x" << at.height() << ") crosses them";
    SaveScreenshot(window.get(), QStringLiteral("window-news-%1").arg(DeviceProfile::current().name));
}

// Warriors, one more recruited, the report's Continue: the season ends and its news comes. The
// dialog goes before the news shows, and the news stands over the War page the game goes back to
// (the dialog stayed behind the news with the count of warriors it had before the recruits).
TEST_P(NewsPanelWindowTest, NewsAfterADialogEndsTheSeasonStandsOverThePageNotTheDialog)
{
    startAndResumeScaled(5, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    openScreenByClicks(screen_War);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(Game::sharedGame().queue().queueScript(QStringLiteral("news_HerdRaidWin"), 0), nullptr) << "the season's end brings news";
    QAbstractButton* opens = shownButtonNamed(QStringLiteral("Recruit or dismiss warriors"));
    ASSERT_NE(opens, nullptr);
    click(opens);
    ASSERT_TRUE(WaitUntil([] { return current() == screen_Warriors; }, 3000)) << "Warriors opens its dialog";
    SettleEventsAndAnimations();
    auto* dialog = InstalledScreen<WarriorsDialogController>(shell());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->slider()->plusButton()->isEnabled()) << "a warrior can be recruited";
    click(dialog->slider()->plusButton());
    SettleEventsAndAnimations();
    ASSERT_TRUE(dialog->actionButton()->isEnabled()) << "RECRUIT takes the one more";
    click(dialog->actionButton());
    ResultsOverlay* report = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (report = shell()->findChild<ResultsOverlay*>()) && report->isVisible(); }, 3000)) << "the recruiting is reported";
    SettleEventsAndAnimations();
    click(report->closeButton());
    // Scenes the season brings before the news are answered; the first news stops the play.
    QWidget* panel = nullptr;
    const auto newsShows = [&] {
        panel = shell()->newsScreen() ? shell()->newsScreen()->findChild<QWidget*>(QStringLiteral("newsPanel")) : nullptr;
        return panel && panel->isVisible();
    };
    for (int step = 0; step < 20 && !WaitUntil(newsShows, 1000); ++step) screenplayer::answerWhatShows();
    ASSERT_TRUE(newsShows()) << "the season's news shows";
    SettleEventsAndAnimations();
    SaveScreenshot(window.get(), QStringLiteral("window-news-after-dialog-%1").arg(DeviceProfile::current().name));
    EXPECT_EQ(InstalledScreen<ManagementDialogController>(shell()), nullptr) << "the dialog stays behind the news";
    EXPECT_EQ(current(), int(screen_War)) << "the screen beneath the news";
    EXPECT_NE(InstalledScreen<WarScreenController>(shell()), nullptr) << "the War page stands beneath the news";
}

// The phone shows its news at the screen's foot with no side menu beside the page.
INSTANTIATE_TEST_SUITE_P(Profiles, NewsPanelWindowTest, ::testing::Values(DeviceLayout::Tablet),
                         [](const auto& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

}  // namespace
