// The tablet's side panel in the program's window through the scaling view at 0.75 and 1.3: its
// leather and dashed seam, drawn from the picture it keeps of them, show pixel for pixel as
// drawing them anew does, on a screen and beneath a dialog's backdrop as the dialog rises.
#include "AppShellFixture.h"
#include "GameScreenFixture.h"
#include "WindowLook.h"

#include "ui/screens/ManagementMenuController.h"
#include "ui/screens/VellumController.h"
#include "ui/toolkit/UIView+Corvel.h"

namespace {

class SidePanelWindowTest : public TipsOffWindowFixture {
protected:
    void TearDown() override
    {
        ManagementMenuController::setSidePanelFromPicture(true);
        TipsOffWindowFixture::TearDown();
    }

    // The pixels of the window that differ between the panel drawn from its picture and drawn
    // anew (each grab paints the window anew).
    qsizetype differencesFromDrawingAnew()
    {
        const QImage kept = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ManagementMenuController::setSidePanelFromPicture(false);
        const QImage anew = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ManagementMenuController::setSidePanelFromPicture(true);
        if (kept.size() != anew.size()) return kept.width() * kept.height();
        qsizetype differing = 0;
        for (int y = 0; y < kept.height(); ++y)
            for (int x = 0; x < kept.width(); ++x) differing += kept.pixel(x, y) != anew.pixel(x, y);
        return differing;
    }
};

TEST_P(SidePanelWindowTest, TheSeamDrawnFromItsPictureShowsAsDrawnAnew)
{
    savedGame(21);
    startOnProfile(0.75);
    ASSERT_FALSE(HasFatalFailure());
    resumeByKeys();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(shell()->sideMenu(), nullptr);
    openScreenByClicks(screen_War);
    ASSERT_FALSE(HasFatalFailure());
    for (const double scale : {0.75, 1.3}) {
        SCOPED_TRACE(scale);
        window->resize((QSizeF(window->root()->size()) * scale).toSize());
        SettleEventsAndAnimations();
        ASSERT_NEAR(window->view()->scale(), scale, 0.02);
        EXPECT_EQ(differencesFromDrawingAnew(), 0) << "on the War screen";

        // Beneath the backdrop, the dialog held half its way up.
        QAbstractButton* opens = shownButtonNamed(QStringLiteral("Recruit or dismiss warriors"));
        ASSERT_NE(opens, nullptr);
        setDurationDivisor(1);
        QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {}, windowlook::onViewport(*window, opens, opens->rect().center()));
        auto* vellum = qobject_cast<VellumController*>(shell()->installedScreen());
        ASSERT_NE(vellum, nullptr);
        UIViewCorvel::stopAnimation(vellum, QStringLiteral("transform"), false);
        UIViewCorvel::stopAnimation(vellum->sheet(), QStringLiteral("clipperWidth"), false);
        UIViewCorvel::stopAnimation(shell()->dialogBlackdrop(), QStringLiteral("alpha"), false);
        setDurationDivisor(1e7);
        UIViewCorvel::setAlpha(shell()->dialogBlackdrop(), 0.3);
        UIViewCorvel::setTransform(vellum, QTransform::fromTranslate(0, UIViewCorvel::transform(vellum).dy() / 2));
        SettleEventsAndAnimations();
        EXPECT_EQ(differencesFromDrawingAnew(), 0) << "beneath the rising dialog";
        SaveScreenshot(window.get(), QStringLiteral("side-panel-beneath-dialog-%1").arg(scale));

        UIViewCorvel::setTransform(vellum, QTransform());
        key(Qt::Key_Escape);
        SettleEventsAndAnimations();
        ASSERT_EQ(current(), screen_War) << "Escape closes the dialog";
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, SidePanelWindowTest, ::testing::Values(DeviceLayout::Tablet),
                         [](const auto& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

}  // namespace
