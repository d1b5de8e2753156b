// The scene screen's look in the game's window at a scale other than 1, on the phone and the
// tablet: the words and the responses show their shadow in the window's pixels, the text panel is
// drawn where it stands, and the council's advice, opened by a click where the window shows its
// button, raises the words inside the panel as the window shows it. The phone's scene screen has
// no letterbox bars.
#include "AppShellFixture.h"
#include "WindowLook.h"

#include "game/GameTypes.h"
#include "script/QueueKinds.h"
#include "ui/scene/SceneController.h"
#include "ui/screens/AdvisorsView.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/DeviceProfile.h"
#include "ui/toolkit/StandardLabel.h"

#include <QPointer>

namespace {

class SceneLookWindowTest : public SceneWindowFixture {
protected:

    // A saved game resumed from the chooser in a window at three quarters of the game's size.
    void resume(quint32 seed)
    {
        startScaledWithSavedGame(seed, GetParam());
        ASSERT_FALSE(HasFatalFailure());
        resumeSavedGame();
    }
    SceneController* scene() const
    {
        return window->gameScreen() ? qobject_cast<SceneController*>(window->gameScreen()->installedScreen()) : nullptr;
    }
    // The showcase's well scene, its text slid in.
    QPointer<SceneController> showWell()
    {
        const QString name = QStringLiteral("scene_ShowcaseWell");
        Game::sharedGame().setCurrentScene(name, kQueueScene);
        window->gameScreen()->showScene(name, kQueueScene, false);
        EXPECT_TRUE(WaitUntil([&] { return scene() && scene()->slide() == 0.0; })) << "the scene's text slides in";
        SettleEventsAndAnimations();
        return scene();
    }
    GuidanceController* hud() const { return window->gameScreen()->guidance(); }
};

TEST_P(SceneLookWindowTest, TheWordsAndResponsesShowTheirShadowInTheWindow)
{
    resume(16);
    ASSERT_FALSE(HasFatalFailure());
    const QString name = QStringLiteral("scene_ShowcaseWell");
    Game::sharedGame().setCurrentScene(name, kQueueScene);
    window->gameScreen()->showScene(name, kQueueScene, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene() && scene()->slide() == 0.0; }, 5000));
    SettleEventsAndAnimations();
    QPointer<SceneController> played = scene();

    // The words' and a response's shadows show in the window: taken away, the window's pixels
    // there change.
    StandardLabel* words = nullptr;
    StandardButton* response = nullptr;
    for (QWidget* view : played->columnViews()) {
        if (!words) words = qobject_cast<StandardLabel*>(view);
        if (auto* b = qobject_cast<StandardButton*>(view); b && !response && b->property("response").toBool()) response = b;
    }
    ASSERT_NE(words, nullptr);
    ASSERT_NE(response, nullptr);
    const QImage wordsWith = windowlook::shownAt(*window, words);
    const QImage responseWith = windowlook::shownAt(*window, response);
    const QColor shadow = words->shadowColor();
    ASSERT_TRUE(shadow.isValid());
    words->setShadowColor(QColor());
    response->setTitleShadowColor(QColor());
    EXPECT_NE(windowlook::shownAt(*window, words), wordsWith) << "the words' shadow shows in the window";
    EXPECT_NE(windowlook::shownAt(*window, response), responseWith) << "the response's shadow shows in the window";
    words->setShadowColor(shadow);
    response->setTitleShadowColor(shadow);

    // The phone's script screens have no letterbox bars; the tablets' keep theirs, hidden until a
    // scene asks for pictures.
    if (GetParam() == DeviceLayout::Phone) {
        EXPECT_EQ(played->letterboxTopView(), nullptr);
        EXPECT_EQ(played->letterboxBottomView(), nullptr);
    } else {
        ASSERT_NE(played->letterboxTopView(), nullptr);
        EXPECT_FALSE(played->letterboxTopView()->isVisible());
    }
}

// The panel is drawn where it stands, with the advice closed and open. A player opens the advice
// by a click where the window shows its button: on the phone the button stands beside the text;
// on the tablet it comes in with the more information, opened by More. The words' column then
// rises inside the panel, and the council's row shows.
TEST_P(SceneLookWindowTest, ThePanelIsDrawnWhereItStandsAndTheAdviceOpenedByClicksRaisesTheWords)
{
    resume(16);
    ASSERT_FALSE(HasFatalFailure());
    QPointer<SceneController> played = showWell();
    ASSERT_TRUE(played);
    ASSERT_TRUE(played->canShowAdvice());
    EXPECT_LT(windowlook::differenceFromWindow(*window, played->panel()), windowlook::kSameLook) << "the panel is drawn where it stands";

    QWidget* column = played->textHolder();
    const QPoint before = windowlook::onViewport(*window, column, QPoint(column->width() / 2, column->height() - 1));
    if (GetParam() == DeviceLayout::Tablet) {
        EXPECT_FALSE(hud()->adviceButton()->isVisible()) << "the tablet's scene offers its advice with the more information";
        windowlook::click(*window, hud()->rightSceneButton());
        ASSERT_TRUE(played->showingInfo()) << "More opens the more information";
    }
    windowlook::click(*window, hud()->adviceButton());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(played->showingAdvice()) << "the click on the advice button opened the advice";
    EXPECT_FALSE(played->showingInfo());
    AdvisorsView* row = hud()->advisorsRow();
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->isVisible()) << "the council's row shows";
    const QPoint after = windowlook::onViewport(*window, column, QPoint(column->width() / 2, column->height() - 1));
    EXPECT_LT(after.y(), before.y()) << "the words' bottom stands higher in the window";
    EXPECT_LT(windowlook::differenceFromWindow(*window, played->panel()), windowlook::kSameLook) << "the raised panel is drawn where it stands";
    SaveScreenshot(window.get(), QStringLiteral("scene-advice-open-%1").arg(DeviceProfile::current().name));
}

INSTANTIATE_TEST_SUITE_P(, SceneLookWindowTest, ::testing::Values(DeviceLayout::Tablet, DeviceLayout::Phone),
                         [](const ::testing::TestParamInfo<DeviceLayout>& info) {
                             return DeviceProfile::profile(info.param).name.toStdString();
                         });

}  // namespace
