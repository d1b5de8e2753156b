// The Clan screen's page and the HUD's advice face on a started game of the sample chapter: on
// the phone the face stands beside the page's lower left corner, never over it, wherever the
// HUD puts it; on the tablet the page keeps its place. With screenshots on two profiles.
#include "GameScreenFixture.h"
#include "UiHarness.h"

#include "game/GameTypes.h"
#include "ui/screens/ClanScreenController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/GameUI.h"

namespace clanscreenpagetests {

class ClanScreenPageTest : public GameScreenFixture {
protected:
    ClanScreenController* clanScreen() const { return qobject_cast<ClanScreenController*>(screen->installedScreen()); }

    // The page and the face in the game screen's points; the face counts only when it shows.
    void expectFaceClearOfPage(const char* when)
    {
        SCOPED_TRACE(when);
        ClanScreenController* clan = clanScreen();
        ASSERT_NE(clan, nullptr);
        QWidget* face = screen->guidance()->adviceButton();
        ASSERT_NE(face, nullptr);
        if (!GameUI::smallLayout() && !face->isVisible()) {
            // The big layout's face stands in the HUD's strip, and the page keeps its place.
            EXPECT_EQ(clan->pageArea(), clan->pageRect());
            return;
        }
        ASSERT_TRUE(face->isVisible()) << "the clan screen shows its advice face";
        const QRectF page = clan->pageArea().translated(clan->mapTo(screen.get(), QPoint(0, 0)));
        const QRectF faceRect(face->mapTo(screen.get(), QPoint(0, 0)), face->size());
        EXPECT_FALSE(page.intersects(faceRect)) << "the face at x " << faceRect.x() << " overlaps the page from " << page.x();
        EXPECT_GE(page.width(), 0.8 * clan->width()) << "the page keeps most of the screen";
        // The page's contents stand on the page.
        for (QWidget* w : {static_cast<QWidget*>(clan->commoners()), static_cast<QWidget*>(clan->totalHealthy())})
            EXPECT_TRUE(page.contains(QRectF(w->mapTo(screen.get(), QPoint(0, 0)), w->size()))) << w->objectName().toStdString();
    }
};

// The face's places: where the game opens (at the safe area's edge and the left gap) and where
// it stands after another management screen (half-way into the safe area).
TEST_F(ClanScreenPageTest, TheAdviceFaceStandsBesideThePage)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        const QString profile = DeviceProfile::current().name;
        SCOPED_TRACE(profile.toStdString());
        startGame(431, 2);
        open();
        settle();
        expectFaceClearOfPage("as the game opens");
        SaveScreenshot(screen.get(), QStringLiteral("Management-ClanFace-%1").arg(profile));
        screen->showManagementScreen(screen_War, false);
        settle();
        screen->showManagementScreen(screen_Clan, false);
        settle();
        expectFaceClearOfPage("after the War screen");
        SaveScreenshot(screen.get(), QStringLiteral("Management-ClanFace-again-%1").arg(profile));
        screen.reset();
        Game::reset();
    }
}

}  // namespace clanscreenpagetests
