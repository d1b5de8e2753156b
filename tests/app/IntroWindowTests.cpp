// The intro played by keys in the game's window at a scale other than 1, on the phone and the
// tablet: on every page of the questionnaire the answer that holds the keyboard focus shows its
// ring in the window's pixels (not only in a picture of the button itself), Tab moves the ring to
// the next answer, and Return answers with it.
#include "AppShellFixture.h"

#include "ui/scene/IntroController.h"
#include "ui/toolkit/DeviceProfile.h"

#include <QApplication>

namespace {

class IntroWindowTest : public AppShellFixture, public ::testing::WithParamInterface<DeviceLayout> {
protected:
    void SetUp() override
    {
        AppShellFixture::SetUp();
        // Tips off, so that nothing covers the intro.
        UserDefaults::standardUserDefaults().setBool(false, QStringLiteral("enableTutorial"));
        UserDefaults::standardUserDefaults().setObject(DeviceProfile::profile(GetParam()).name, QStringLiteral("layout"));
    }
    void TearDown() override
    {
        AppShellFixture::TearDown();
        UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("layout"));
        UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("enableTutorial"));
    }

    IntroController* intro() const
    {
        return window && window->gameScreen() ? qobject_cast<IntroController*>(window->gameScreen()->installedScreen()) : nullptr;
    }

    // The window's pixels where `widget` shows, as the window paints them.
    QImage shownAt(QWidget* widget)
    {
        SettleEventsAndAnimations();
        const QRectF inRoot(widget->mapTo(window->root(), QPoint()), widget->size());
        QWidget* viewport = window->view()->viewport();
        const QRect area = window->view()->mapFromScene(inRoot).boundingRect().translated(viewport->mapTo(window.get(), QPoint()));
        return window->grab(area).toImage();
    }
};

TEST_P(IntroWindowTest, TheFocusedAnswerShowsItsRingInTheWindowOnEveryPage)
{
    launch();
    window->resize((DeviceProfile::current().screenSize * 0.75).toSize());
    SettleEventsAndAnimations();
    ASSERT_LT(window->view()->scale(), 0.8);
    pressNewGame(23);
    ASSERT_FALSE(HasFatalFailure());
    SettleEventsAndAnimations();
    int pages = 0;
    for (; pages < 12; ++pages) {
        SCOPED_TRACE(pages + 1);
        IntroController* page = intro();
        ASSERT_NE(page, nullptr);
        if (page->nameField()) break;
        auto* focused = qobject_cast<StandardButton*>(QApplication::focusWidget());
        ASSERT_NE(focused, nullptr) << "an answer holds the focus";
        ASSERT_TRUE(page->isAncestorOf(focused));
        // Tab to the next answer: the ring leaves the first and shows on it.
        const QImage firstWith = shownAt(focused);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto* next = qobject_cast<StandardButton*>(QApplication::focusWidget());
        ASSERT_NE(next, nullptr);
        if (next != focused) {
            EXPECT_NE(shownAt(focused), firstWith) << "the ring leaves the answer in the window";
            const QImage nextWith = shownAt(next);
            next->clearFocus();
            EXPECT_NE(shownAt(next), nextWith) << "the answer with the focus looks different in the window";
            next->setFocus(Qt::TabFocusReason);
            EXPECT_EQ(shownAt(next), nextWith);
        }
        if (pages == 1) SaveScreenshot(window.get(), QStringLiteral("intro-focus-%1").arg(DeviceProfile::current().name));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        SettleEventsAndAnimations();
        if (intro() && intro()->isVisible() && !intro()->nameField()) {
            EXPECT_TRUE(QApplication::focusWidget() && intro()->isAncestorOf(QApplication::focusWidget())) << "the next page takes the keys";
        }
    }
    EXPECT_GE(pages, 2) << "the questionnaire has more than one page";
    ASSERT_NE(intro(), nullptr);
    EXPECT_NE(intro()->nameField(), nullptr) << "the keys led to the clan's name";
}

INSTANTIATE_TEST_SUITE_P(, IntroWindowTest, ::testing::Values(DeviceLayout::Tablet, DeviceLayout::Phone),
                         [](const ::testing::TestParamInfo<DeviceLayout>& info) {
                             return DeviceProfile::profile(info.param).name.toStdString();
                         });

}  // namespace
