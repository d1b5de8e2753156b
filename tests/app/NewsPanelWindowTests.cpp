// A news panel in the game's window at three quarters of the game's size, on the tablet, over a
// management page with its council up: the panel stands clear of the council's seats and within
// the part of the screen beside the side menu, crossing neither.
#include "AppShellFixture.h"
#include "WindowLook.h"

#include "game/GameTypes.h"
#include "script/QueueKinds.h"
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

// The phone shows its news at the screen's foot with no side menu beside the page.
INSTANTIATE_TEST_SUITE_P(Profiles, NewsPanelWindowTest, ::testing::Values(DeviceLayout::Tablet),
                         [](const auto& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

}  // namespace
