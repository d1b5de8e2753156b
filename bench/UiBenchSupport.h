// What the interface's benchmarks share: a started game of the sample chapter on the game
// screen, events let through, what shows played as a player would (untimed), and the program's
// start on the offscreen platform with the sample theme.
#pragma once

#include "BenchMain.h"
#include "ScreenPlayer.h"
#include "SettleEvents.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "headless/HeadlessTurnDriver.h"
#include "platform/Bundle.h"
#include "platform/Dispatch.h"
#include "platform/UserDefaults.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/ScaledGameView.h"
#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/UIView+Corvel.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <memory>
#include <cmath>

constexpr double kUiBenchFrameMs = 1000.0 / 60.0;

// A game of the sample chapter in `slot`, past its opening and its first Sacred Time.
inline Game& StartUiBenchGame(const QString& slot, quint32 seed)
{
    Game::setSeedForNextGame(seed);
    Game& game = Game::startWithChapterID(QStringLiteral("Galdric"), slot, QString(), 100);
    HeadlessTurnDriver player(game, seed);
    player.setTakesDecisions(false);
    for (int i = 0; i < 20 && (game.season() == kSacredTime || game.year() < 1); ++i) player.playTurn();
    return game;
}

// Lets the posted events through.
inline void SettleUi()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The timed steps run with the animations' durations near zero, whatever an earlier run left in
// the settings: alike every run, and each step's work the same whatever the machine's load.
inline void DurationsNearZero() { UserDefaults::standardUserDefaults().setDouble(1e7, QStringLiteral("durationDivisor")); }

// Plays what the screen shows (scenes, news, battles and their results) on their screens as a
// player would. Their panels open and close at once (the durations divided as the tests divide
// them): that play is not what is measured, and on the real clock a busy machine took minutes
// over it. The setting is as it was for the timed steps that follow.
inline void FinishWhatShowsOnScreen()
{
    UserDefaults& settings = UserDefaults::standardUserDefaults();
    const QString key = QStringLiteral("durationDivisor");
    const double divisor = settings.doubleForKey(key);
    settings.setDouble(1e7, key);
    screenplayer::finishWhatShows([] {
        SettleUi();
        for (int i = 0; i < 400; ++i) {
            bool animating = false;
            for (QWidget* window : QApplication::topLevelWidgets())
                if (UIViewCorvel::runningAnimationCount(window) > 0) animating = true;
            if (!animating) break;
            QThread::msleep(5);
            SettleUi();
        }
    });
    settings.setDouble(divisor, key);
}

// The program's window on the profile in force: a root view at the profile's size inside the
// scaling view (at scale 1, as on a screen with room for it), and the game screen on the root.
struct BenchWindow {
    QWidget window;
    QWidget* root = new QWidget;
    GameScreenController* screen = nullptr;

    BenchWindow()
    {
        const QSize size(int(GameUI::screenWidth()), int(GameUI::screenHeight()));
        root->resize(size);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new ScaledGameView(root, &window));
        window.resize(size);
        window.show();
        screen = new GameScreenController(root);
        screen->setGeometry(root->rect());
        screen->show();
        screen->raise();
    }
    ~BenchWindow() { delete screen; }
};

// A timed round's game: a new game from `seed` in a data folder of its own, shown in a new
// program's window, its first showing done and settled.
struct BenchRound {
    explicit BenchRound(quint32 seed)
        : game(StartUiBenchGame(slot.path(), seed)), window(std::make_unique<BenchWindow>()), screen(window->screen)
    {
        SettleUi();
        FinishWhatShowsOnScreen();
    }
    QTemporaryDir slot;
    Game& game;
    std::unique_ptr<BenchWindow> window;
    GameScreenController* screen;
};

// Milliseconds of wall time since `start`.
inline double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The program's main for an interface benchmark: the offscreen platform, a data folder of its
// own, the sample bundle's fonts and theme.
inline int RunUiBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VARNHOL_HOME", QDir::temp().filePath(QStringLiteral("varnhol-bench-home")).toUtf8());
    QApplication app(argc, argv);
    Bundle::setMainBundlePath(QStringLiteral(VARNHOL_BUILD_CONTENT_DIR));
    FontBook::loadFromBundle();
    GameUI::registerDefaults();
    GameUI::loadFromLua();
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
