// A scene's picture decoded on a worker, in the game's window at a scale other than 1 on the
// tablet and the phone: the decoding starts when the turn loop picks the scene, before any
// scene screen exists; while the picture is on its way the scene's transition holds on black
// and nothing of the scene shows; when it arrives the scene shows the file's picture where its
// view is. Scenes left before their pictures arrive all go, and the screen carries on.
#include "AppShellFixture.h"
#include "HeldPool.h"
#include "ScreenPlayer.h"
#include "WindowLook.h"

#include "game/DecodedPictures.h"
#include "game/GameTypes.h"
#include "script/QueueKinds.h"
#include "script/SceneQueue.h"
#include "ui/scene/SceneController.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/ScreenTable.h"
#include "ui/toolkit/UIView+Corvel.h"

#include <QApplication>
#include <algorithm>
#include <QLabel>
#include <QPointer>

namespace {

class ScenePictureWindowTest : public TipsOffWindowFixture {
protected:
    void TearDown() override
    {
        DecodedPictures::shared().setStartHook({});
        GameScreenController::setPictureHoldSeconds(0);
        TipsOffWindowFixture::TearDown();
    }
    SceneController* scene() const
    {
        return window->gameScreen() ? qobject_cast<SceneController*>(window->gameScreen()->installedScreen()) : nullptr;
    }
    // The black of the transition from a management screen to a scene.
    QWidget* flash() const
    {
        for (QWidget* black : window->gameScreen()->findChildren<QWidget*>(QStringLiteral("flash")))
            if (UIViewCorvel::runningAnimation(black, QStringLiteral("pictureHold"))) return black;
        return nullptr;
    }
    // Whether `shown` is up behind the black, which holds for its picture on its way.
    bool holding(SceneController* shown) const { return shown && shown->isVisible() && shown->pictureWaiting() && flash(); }
    // Scene screens in being, shown or not, waiting to be deleted or not.
    static int scenesInBeing()
    {
        int n = 0;
        for (QWidget* widget : QApplication::allWidgets())
            if (qobject_cast<InteractiveController*>(widget)) ++n;
        return n;
    }
    // The window's pixels where `widget` shows, as they are now (nothing let through first).
    QImage windowAt(QWidget* widget) const
    {
        const QRectF inRoot(widget->mapTo(window->root(), QPoint()), widget->size());
        QWidget* viewport = window->view()->viewport();
        const QRect area = window->view()->mapFromScene(inRoot).boundingRect().translated(viewport->mapTo(window.get(), QPoint()));
        return window->grab(area).toImage();
    }
    static double meanBrightness(const QImage& image)
    {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3, ++n) sum += qGray(image.pixel(x, y));
        return n ? sum / n : 0;
    }
    static bool samePixels(const QImage& a, const QImage& b)
    {
        return !a.isNull() && a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
    }
};

const QString kWellScene = QStringLiteral("scene_ShowcaseWell");  // opens on "Ford"

// The scene shown as the turn loop shows it, its picture held back on the worker: the scene
// waits behind the black with no picture, nothing of it showing in the window, and the main
// thread decodes nothing; let through, the picture is the file's, drawn where the scene's
// picture view is, and the black has gone.
TEST_P(ScenePictureWindowTest, TheScenesPictureComesFromTheWorkerAndShowsWhereItsViewIs)
{
    startAndResumeScaled(16, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    Game& game = Game::sharedGame();
    const QString file = ChapterImagePath(game, QStringLiteral("Ford"));
    ASSERT_FALSE(file.isEmpty());
    const QImage expected(file);
    ASSERT_FALSE(expected.isNull());
    DecodedPictures& pictures = DecodedPictures::shared();
    pictures.forget();
    GameScreenController::setPictureHoldSeconds(3600);
    {
        HeldPool held(pictures.workers());
        game.setCurrentScene(kWellScene, kQueueScene);
        window->gameScreen()->showScene(kWellScene, kQueueScene, true);
        ASSERT_TRUE(WaitUntil([&] { return holding(scene()); })) << "the scene is up behind the black, which holds for its picture";
        SceneController* waiting = scene();
        EXPECT_EQ(UIViewCorvel::alpha(flash()), 1.0);
        EXPECT_TRUE(waiting->background()->pixmap().isNull()) << "no picture yet";
        EXPECT_LT(meanBrightness(windowAt(waiting->background())), 4) << "nothing of the scene shows without its picture";
        EXPECT_EQ(pictures.decodings().here, 0);
        EXPECT_EQ(pictures.decodings().elsewhere, 1);
        held.release();
    }
    SettleEventsAndAnimations();
    QPointer<SceneController> played = scene();
    ASSERT_TRUE(played);
    EXPECT_EQ(played->scriptName(), kWellScene);
    EXPECT_FALSE(played->pictureWaiting());
    EXPECT_TRUE(samePixels(played->background()->pixmap().toImage(), expected)) << "the scene's picture is the file's";
    EXPECT_EQ(pictures.decodings().here, 0) << "the main thread decoded nothing";
    EXPECT_EQ(pictures.decodings().elsewhere, 1) << "the picture was decoded once";
    EXPECT_EQ(UIViewCorvel::alpha(played), 1.0);
    EXPECT_EQ(UIViewCorvel::runningAnimationCount(window->root()), 0);
    EXPECT_GT(meanBrightness(windowAt(played->background())), 30) << "the picture shows in the window";
    EXPECT_LT(windowlook::differenceFromWindow(*window, played->background()), windowlook::kSameLook)
        << "the picture is drawn where its view is";
    SaveScreenshot(window.get(), QStringLiteral("ScenePicture-%1").arg(DeviceProfile::current().name));
}

// The turn's end picks a queued scene: its picture starts decoding on a worker before any scene
// screen exists, and is never decoded on the main thread.
TEST_P(ScenePictureWindowTest, TheTurnsEndStartsTheScenesPictureBeforeTheSceneIsBuilt)
{
    startAndResumeScaled(16, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    Game& game = Game::sharedGame();
    ASSERT_EQ(scenesInBeing(), 0) << "the game resumed on a management screen";
    const QString file = ChapterImagePath(game, QStringLiteral("Ford"));
    ASSERT_FALSE(file.isEmpty());
    struct Start {
        QString path;
        bool elsewhere;
        int scenes;  // scene screens in being as it started
    };
    QList<Start> starts;
    DecodedPictures& pictures = DecodedPictures::shared();
    pictures.forget();
    pictures.setStartHook([&starts](const QString& path, bool elsewhere) { starts.append({path, elsewhere, scenesInBeing()}); });
    game.queue().queueScript(kWellScene, 0);
    GameController::sharedController().advanceTurn();
    SettleEventsAndAnimations();
    // Whatever the turn brought before it is answered, until the scene shows.
    for (int step = 0; step < 60 && !(scene() && scene()->scriptName() == kWellScene) && screenplayer::answerWhatShows(); ++step)
        SettleEventsAndAnimations();
    ASSERT_TRUE(scene() && scene()->scriptName() == kWellScene) << "the queued scene shows";
    const auto first = std::find_if(starts.cbegin(), starts.cend(), [&](const Start& s) { return s.path == file; });
    ASSERT_NE(first, starts.cend()) << "the scene's picture was decoded";
    EXPECT_TRUE(first->elsewhere) << "on a worker";
    EXPECT_EQ(first->scenes, 0) << "before the scene screen was built";
    for (const Start& s : std::as_const(starts)) EXPECT_TRUE(s.elsewhere) << s.path.toStdString() << " was decoded on the main thread";
    EXPECT_TRUE(samePixels(scene()->background()->pixmap().toImage(), QImage(file)));
}

// Scenes left before their pictures can arrive, many times over, at once or while their
// transition holds on black for the picture: each goes, nothing holds the screen after it, and
// the decodings left behind land harmlessly.
TEST_P(ScenePictureWindowTest, ScenesLeftBeforeTheirPicturesArriveAllGo)
{
    startAndResumeScaled(16, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    Game& game = Game::sharedGame();
    const int before = scenesInBeing();
    DecodedPictures& pictures = DecodedPictures::shared();
    GameScreenController::setPictureHoldSeconds(3600);
    {
        HeldPool held(pictures.workers());
        for (int i = 0; i < 16; ++i) {
            SCOPED_TRACE(i);
            pictures.forget();  // each scene's picture on its way anew
            const QString name = i % 2 ? kWellScene : QStringLiteral("scene_ShowcaseTraders");
            game.setCurrentScene(name, kQueueScene);
            window->gameScreen()->showScene(name, kQueueScene, true);
            QCoreApplication::processEvents();
            SceneController* shown = scene();
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(shown->pictureWaiting());
            // Left at once, or once its transition holds on black for the picture.
            if (i % 4 >= 2) {
                ASSERT_TRUE(WaitUntil([&] { return scene() == shown && holding(shown); })) << "the black holds for the picture";
            }
            window->gameScreen()->showManagementScreen(screen_Clan, false);
            QCoreApplication::processEvents();
        }
        held.release();
    }
    pictures.workers().waitForDone();
    SettleEventsAndAnimations();
    EXPECT_EQ(scenesInBeing(), before) << "every scene left has gone";
    EXPECT_EQ(UIViewCorvel::runningAnimationCount(window->root()), 0) << "no transition still holds";
    EXPECT_EQ(window->gameScreen()->findChildren<QWidget*>(QStringLiteral("flash")).size(), 0) << "no black left over the screen";
    EXPECT_EQ(GameController::sharedController().currentScreen(), screen_Clan);
    pictures.forget();
}

INSTANTIATE_TEST_SUITE_P(, ScenePictureWindowTest, ::testing::Values(DeviceLayout::Tablet, DeviceLayout::Phone),
                         [](const ::testing::TestParamInfo<DeviceLayout>& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

}  // namespace
