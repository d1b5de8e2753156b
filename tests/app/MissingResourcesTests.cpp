// A picture or a sound the game can do without is missing: the game goes on, the log says so
// once, and no error box stops the player.
#include "AppShellFixture.h"
#include "GameScreenFixture.h"
#include "SceneTestSupport.h"

#include "platform/Bundle.h"
#include "script/Script.h"
#include "script/ScriptTypes.h"
#include "ui/scene/InteractiveController.h"
#include "utilities/SoundBackend.h"
#include "utilities/VarnholSound.h"
#include "utilities/WwiseHelper.h"

namespace {

class MissingResourcesTest : public AppShellFixture {
protected:
    void SetUp() override
    {
        AppShellFixture::SetUp();
        // Sound on, with the sample chapter's bank, as the program has it.
        SetSoundEnabledUnderTests(true);
        ResetSoundForTesting();
        WwiseHelper::sharedHelper().setBackend(std::make_unique<SilentSoundBackend>());
        UserDefaults::standardUserDefaults().setBool(true, QStringLiteral("soundEffects"));
        ASSERT_TRUE(InitSoundEngineWithBundle(MainBundle()));
    }
    void TearDown() override
    {
        ResetSoundForTesting();
        SetSoundEnabledUnderTests(false);
        AppShellFixture::TearDown();
    }
};

TEST_F(MissingResourcesTest, AMissingSoundOrPictureIsLoggedOnceAndPlayGoesOn)
{
    launch();
    pressNewGame(2026);
    SettleEventsAndAnimations();
    GameScreenController* shell = window->gameScreen();
    ASSERT_NE(shell, nullptr);
    auto* scene = InstalledScreen<InteractiveController>(shell);
    ASSERT_NE(scene, nullptr) << "the new game opens on its first scene";

    LogCapture log;
    for (int i = 0; i < 2; ++i) {
        PlaySoundEffect(QStringLiteral("NoSuchSound"));
        scene->script()->setPicture(QStringLiteral("NoSuchPicture"));
        scene->script()->sendToCurrentScene(kNewPicture);
        SettleEventsAndAnimations();
    }
    EXPECT_EQ(VarnholDialog::current(), nullptr) << "no error box";
    EXPECT_EQ(log.lines().filter(QStringLiteral("missing sound event NoSuchSound")).size(), 1) << log.lines().join('\n').toStdString();
    EXPECT_EQ(log.lines().filter(QStringLiteral("missing picture NoSuchPicture")).size(), 1) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(log.lines().filter(QStringLiteral("ERROR:")).isEmpty()) << log.lines().join('\n').toStdString();

    // The scene plays on: an answer brings what follows it into the panel.
    const QList<QWidget*> before = scene->columnViews();
    ASSERT_TRUE(scenetest::answerOnce(scene));
    SettleEventsAndAnimations();
    EXPECT_NE(scene->columnViews(), before);
    EXPECT_EQ(VarnholDialog::current(), nullptr);
}

}  // namespace
