// The scene screen's more-info panel on a started game of the sample chapter: the HUD's More opens
// it, and its buttons lead on to the clan's saga and to the manual. Its place, its values, its
// lists and balloons and its give and take with the text toggle are tried in the game's window
// (SceneCouncilWindowTests).
#include "GameScreenFixture.h"
#include "TestSupport.h"
#include "TutorialTestSupport.h"

#include "game/Treasure.h"
#include "game/TreasureList.h"
#include "playerclan/PlayerClan.h"
#include "script/QueueKinds.h"
#include "ui/help/ManualDialogController.h"
#include "ui/scene/SceneController.h"
#include "ui/screens/SagaView.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/ClanDataSource.h"
#include "ui/toolkit/ControlButton.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ScreenReader.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/TreasureDataSource.h"

#include <QAbstractItemView>
#include <QListWidget>
#include <QLabel>

namespace {

class SceneInfoPanelTest : public GameScreenFixture {
protected:
    void TearDown() override
    {
        SetScreenReaderRunningForTesting(std::nullopt);
        GameScreenFixture::TearDown();
    }
    SceneController* showScene(const QString& name)
    {
        Game::sharedGame().setCurrentScene(name, kQueueScene);
        screen->showScene(name, kQueueScene, false);
        settle();
        auto* scene = qobject_cast<SceneController*>(screen->installedScreen());
        EXPECT_NE(scene, nullptr) << "the scene screen plays " << name.toStdString();
        return scene;
    }
    // The HUD's more-info button as it stands for this scene.
    ControlButton* moreInfoButton() const
    {
        for (ControlButton* button : {screen->guidance()->leftSceneButton(), screen->guidance()->rightSceneButton()})
            if (button && button->isVisible() && button->accessibleName() == QStringLiteral("More Info")) return button;
        return nullptr;
    }
};

// The panel leads on to the clan's saga and to the manual: its Saga button slides the saga in
// over the dimmed scene with only its close button, which takes it away again; its Manual button
// opens the manual at its start over the scene.
TEST_F(SceneInfoPanelTest, ThePanelOpensTheSagaAndTheManual)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        SCOPED_TRACE(DeviceProfile::current().name.toStdString());
        startGame(43);
        open();
        QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseWell"));
        ASSERT_TRUE(scene);
        // The panel opens by the HUD's More Info, which the phone's scene offers with its council:
        // the HUD's advice button brings both.
        const auto openPanel = [&] {
            if (!moreInfoButton() && GameUI::smallLayout()) {
                AdviceButton* advice = screen->guidance()->adviceButton();
                ASSERT_TRUE(advice->isVisible() && advice->isEnabled()) << "the phone's scene offers its council";
                QTest::mouseClick(advice, Qt::LeftButton);
                settle();
            }
            ControlButton* more = moreInfoButton();
            ASSERT_NE(more, nullptr) << "the HUD offers More on a scene";
            QTest::mouseClick(more, Qt::LeftButton);
            settle();
        };
        openPanel();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(scene->showingInfo());
        ASSERT_NE(scene->infoSagaButton(), nullptr);
        ASSERT_TRUE(scene->infoSagaButton()->isVisible());
        QTest::mouseClick(scene->infoSagaButton(), Qt::LeftButton);
        settle();
        ASSERT_TRUE(scene->showingSaga());
        SagaView* saga = scene->saga();
        ASSERT_NE(saga, nullptr);
        EXPECT_TRUE(saga->closeButton()->isVisible());
        EXPECT_FALSE(saga->restoreButton()->isVisible()) << "no restoring from a scene";
        EXPECT_GT(saga->years()->count(), 0) << "the saga's years";
        SaveScreenshot(screen.get(), QStringLiteral("SceneInfo-Saga-%1").arg(DeviceProfile::current().name));
        QTest::mouseClick(saga->closeButton(), Qt::LeftButton);
        settle();
        EXPECT_FALSE(scene->showingSaga());

        if (!scene->showingInfo()) openPanel();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(scene->showingInfo());
        ASSERT_TRUE(scene->infoManualButton()->isVisible());
        QTest::mouseClick(scene->infoManualButton(), Qt::LeftButton);
        settle();
        ManualDialogController* manual = screen->manualController();
        ASSERT_NE(manual, nullptr) << "the manual opened";
        EXPECT_TRUE(manual->isVisible());
        EXPECT_TRUE(manual->startingAnchor().isEmpty()) << "at its start";
        QTest::mouseClick(manual->closeButton(), Qt::LeftButton);
        settle();
        EXPECT_EQ(screen->manualController(), nullptr);
        screen.reset();
        Game::reset();
    }
}

}  // namespace
