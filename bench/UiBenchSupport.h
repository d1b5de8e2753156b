// What the interface's benchmarks share: a started game of the sample chapter on the game
// screen, events let through, what shows played as a player would (untimed), and the program's
// start on the offscreen platform with the sample theme.
#pragma once

#include "BenchMain.h"
#include "ScreenPlayer.h"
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
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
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

// Whether a view of any window animates.
inline bool UiBenchAnimating()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (UIViewCorvel::runningAnimationCount(window) > 0) return true;
    return false;
}

// Lets a timed step's work run to its end, waiting on events: the events until a pass finds none
// waiting, then Qt's own short timers (a slide's delay, a deferred layout) as they come due, the
// main queue's delayed blocks due within the settling time, each as it comes due, and the views'
// animations to their end; after each wait the events again, so that what a slide's end or a
// block sets going (the screen's arrival advice and its balloon's placing) runs inside the step.
// It ends after a pass that found nothing to run, no view animating and no block due, never on
// how much of a wait the machine's load left over. Returns the moment the last event that ran
// had finished: the step's work ends there, the waiting after it is not the step's.
inline std::chrono::steady_clock::time_point SettleUiStep()
{
    // Qt's short timers started by what has run: 10 ms lets them all come due (the UI tests'
    // settling gives them the same).
    constexpr int kQtTimersMs = 10;
    constexpr double kSettlingSeconds = 0.03;
    constexpr int kAnimationStepMs = 5;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    auto busyUntil = std::chrono::steady_clock::now();
    const auto drain = [&] {
        for (int quiet = 0, pass = 0; quiet < 3 && pass < 100000; ++pass) {
            const bool any = dispatcher->processEvents(QEventLoop::AllEvents);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (any) busyUntil = std::chrono::steady_clock::now();
            quiet = any ? 0 : quiet + 1;
        }
    };
    // The event loop for `ms`, each event handled as it comes; the wait's own end is no work.
    const auto runFor = [&](int ms) {
        bool over = false;
        QTimer deadline;
        deadline.setSingleShot(true);
        deadline.setTimerType(Qt::PreciseTimer);
        QObject::connect(&deadline, &QTimer::timeout, [&over] { over = true; });
        deadline.start(ms);
        while (!over) {
            const bool any = dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            if (any && !over) busyUntil = std::chrono::steady_clock::now();
        }
    };
    QElapsedTimer settling;
    settling.start();
    drain();
    runFor(kQtTimersMs);
    drain();
    for (int step = 0; step < 400; ++step) {
        const double left = kSettlingSeconds - double(settling.nsecsElapsed()) / 1e9;
        const double next = DispatchMainNextDelayedIn();
        if (left > 0 && next <= left) runFor(int(std::ceil(std::max(next, 0.0) * 1000)) + 1);
        else if (UiBenchAnimating()) runFor(kAnimationStepMs);
        else break;
        drain();
    }
    return busyUntil;
}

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
