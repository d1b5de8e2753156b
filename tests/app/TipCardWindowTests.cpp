// The tip card and the council's advice in the game's window, through the scaling view at a scale
// other than 1, on the phone and the tablet, each management screen opened by clicks as the
// player opens it with the tips on: where both show, neither touches the other.
#include "AppShellFixture.h"
#include "GameScreenFixture.h"
#include "WindowLook.h"
#include "WaitUntil.h"

#include "game/GameTypes.h"
#include "ui/screens/AdvisorsView.h"
#include "ui/screens/ManagementController.h"
#include "ui/screens/MapMaker.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/GameUI.h"
#include "ui/tutorial/Tutorial.h"
#include "ui/tutorial/TutorialView.h"

namespace {

class TipCardWindowTest : public ProfileWindowFixture {
protected:
    void TearDown() override
    {
        ProfileWindowFixture::TearDown();
        MapMaker::resetForTesting();
    }

    QRectF inRoot(const QWidget* w) const { return QRectF(w->mapTo(window->root(), QPoint()), w->size()); }

    TutorialView* card() const
    {
        for (TutorialView* view : window->root()->findChildren<TutorialView*>())
            if (view->isVisible()) return view;
        return nullptr;
    }
    DescriptionBox* advice() const
    {
        for (DescriptionBox* box : window->root()->findChildren<DescriptionBox*>())
            if (box->style() == 'A' && box->isVisible()) return box;
        return nullptr;
    }
};

TEST_P(TipCardWindowTest, TheTipCardAndTheAdviceStandApart)
{
    savedGame(5);
    // Tips on, as a new player has them: the program makes them on first use, which the test
    // runner holds back, so they are made here as the program makes them.
    UserDefaults::standardUserDefaults().setBool(true, QStringLiteral("enableTutorial"));
    Tutorial::setSharedTutorial(Tutorial::create(Tutorial::urlFor(QStringLiteral("TutorialTips")), false));
    ASSERT_NE(Tutorial::sharedTutorial(), nullptr);
    startOnProfile(0.75);
    ASSERT_FALSE(HasFatalFailure());
    resumeSavedGame();
    ASSERT_FALSE(HasFatalFailure());
    int both = 0;
    for (int number : {int(screen_Wealth), int(screen_Clan), int(screen_Magic), int(screen_War), int(screen_Relations)}) {
        SCOPED_TRACE(ScreenDescription(number).toStdString());
        openScreenByClicks(number);
        ASSERT_FALSE(HasFatalFailure());
        SettleEventsAndAnimations();
        if (GameUI::smallLayout() && shell()->guidance()->adviceButton()->isVisible()) click(shell()->guidance()->adviceButton());
        const bool adviceShows = WaitUntil([this] { return advice() != nullptr; }, 1500);
        SettleEventsAndAnimations();
        TutorialView* tip = card();
        DescriptionBox* balloon = advice();
        if (!adviceShows || !tip || !balloon) continue;
        ++both;
        // The balloon as it is drawn: its outline, and the longer pointer it may reach back with.
        const QRectF drawn = balloon->makePath().boundingRect().translated(inRoot(balloon).topLeft());
        const QRectF card = inRoot(tip);
        EXPECT_FALSE(card.adjusted(-2, -2, 2, 2).intersects(drawn))
            << "the tip card (" << card.x() << "," << card.y() << " " << card.width() << "x" << card.height() << ") touches the advice ("
            << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height() << ")";
        if (QWidget* reach = balloon->reach(); reach && reach->isVisible()) {
            EXPECT_FALSE(card.intersects(inRoot(reach))) << "the advice's pointer runs under the tip card";
        }
        // Nor does the card lie over the council's seats: on the phone the row the advice button
        // brought up after the card came, on the tablet the row on the strip.
        const auto* page = InstalledScreen<ManagementController>(shell());
        const AdvisorsView* row = GameUI::smallLayout() ? (page ? page->adviceRow() : nullptr) : shell()->guidance()->advisorsRow();
        ASSERT_NE(row, nullptr) << "the council is up";
        for (int seat = 1; seat <= row->advisorCount(); ++seat) {
            const QWidget* face = row->buttonAtPosition(seat);
            if (face && face->isVisible()) {
                EXPECT_FALSE(card.intersects(inRoot(face->parentWidget()))) << "the tip card lies over seat " << seat;
            }
        }
        SaveScreenshot(window.get(), QStringLiteral("window-tip-and-advice-%1-%2").arg(number).arg(DeviceProfile::current().name));
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
    }
    EXPECT_GT(both, 0) << "a tip card and the advice showed together";
}

INSTANTIATE_TEST_SUITE_P(Profiles, TipCardWindowTest, ::testing::Values(DeviceLayout::Phone, DeviceLayout::Tablet),
                         [](const auto& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

}  // namespace
