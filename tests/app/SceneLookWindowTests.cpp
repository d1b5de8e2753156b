// The scene screen's look in the game's window at a scale other than 1, on the phone and the
// tablet: the words and the responses show their shadow in the window's pixels. The phone's scene
// screen has no letterbox bars.
#include "AppShellFixture.h"
#include "WindowLook.h"

#include "game/GameTypes.h"
#include "script/QueueKinds.h"
#include "ui/scene/SceneController.h"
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

INSTANTIATE_TEST_SUITE_P(, SceneLookWindowTest, ::testing::Values(DeviceLayout::Tablet, DeviceLayout::Phone),
                         [](const ::testing::TestParamInfo<DeviceLayout>& info) {
                             return DeviceProfile::profile(info.param).name.toStdString();
                         });

}  // namespace
