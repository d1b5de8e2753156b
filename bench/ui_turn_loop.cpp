// One turn advanced through the game screen's loop (the player's decision ends with
// GameController::advanceTurn: the turn is prepared, time moves on, the snapshot is saved, the
// Clan screen is installed again and the HUD redraws its season and counters), beside the same
// turn through the headless player's loop measured in the same run. Scenes that fall due are
// played outside the timing, as the player would read them. The counters give the mean and the
// 95th percentile in milliseconds and the mean's share of a 60 Hz frame (16.7 ms).
#include "BenchMain.h"
#include "ScreenPlayer.h"
#include "game/Game.h"
#include "platform/Bundle.h"
#include "game/GameTypes.h"
#include "game/HeadlessTurnDriver.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/UIView+Corvel.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kTurns = 44;  // four years
constexpr double kFrameMs = 1000.0 / 60.0;

// A game in a fresh slot, past its opening and its first Sacred Time.
Game& StartGame(const QString& slot)
{
    Game::setSeedForNextGame(404);
    Game& game = Game::startWithChapterID(QStringLiteral("Galdric"), slot, QString(), 100);
    HeadlessTurnDriver player(game, 404);
    player.setTakesDecisions(false);
    for (int i = 0; i < 20 && (game.season() == kSacredTime || game.year() < 1); ++i) player.playTurn();
    return game;
}

void Settle()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Plays what the screen shows (scenes, news, battles and their results) on their screens as a
// player would, untimed.
void FinishWhatShows(Game&)
{
    screenplayer::finishWhatShows([] {
        Settle();
        // The panels' openings and closings run on the real clock.
        for (int i = 0; i < 400; ++i) {
            bool animating = false;
            for (QWidget* window : QApplication::topLevelWidgets())
                if (UIViewCorvel::runningAnimationCount(window) > 0) animating = true;
            if (!animating) break;
            QThread::msleep(5);
            Settle();
        }
    });
}

void Report(benchmark::State& state, const std::vector<double>& ms)
{
    const BenchTimes s = MeanAndP95(ms);
    state.counters["turn_mean_ms"] = s.mean;
    state.counters["turn_p95_ms"] = s.p95;
    state.counters["frame_share_pct"] = 100.0 * s.mean / kFrameMs;
}

// The game screen's loop: the decision's end, the pass, the Clan screen and the HUD.
void BM_TurnThroughTheScreenLoop(benchmark::State& state)
{
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir slot;
        Game& game = StartGame(slot.path());
        auto screen = std::make_unique<GameScreenController>();
        screen->show();
        Settle();
        state.ResumeTiming();
        for (int t = 0; t < kTurns && game.winLose() == 0; ++t) {
            const auto start = std::chrono::steady_clock::now();
            if (game.season() == kSacredTime) GameController::sharedController().advanceFromSacredTime();
            else GameController::sharedController().advanceTurn();
            Settle();
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            state.PauseTiming();
            FinishWhatShows(game);
            state.ResumeTiming();
        }
        state.PauseTiming();
        screen.reset();
        Game::reset();
        state.ResumeTiming();
    }
    Report(state, ms);
    state.SetLabel("44 turns on the tablet's game screen");
}

// The same loop through the headless player, which plays each scene as it comes (scenes
// included in its time, which the screen loop leaves to the player).
void BM_TurnThroughTheHeadlessLoop(benchmark::State& state)
{
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir slot;
        Game& game = StartGame(slot.path());
        state.ResumeTiming();
        for (int t = 0; t < kTurns && game.winLose() == 0; ++t) {
            HeadlessTurnDriver player(game, 404 + t);
            player.setTakesDecisions(false);
            const auto start = std::chrono::steady_clock::now();
            player.playTurn();
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        state.PauseTiming();
        Game::reset();
        state.ResumeTiming();
    }
    Report(state, ms);
    state.SetLabel("44 turns headless, scenes played");
}

BENCHMARK(BM_TurnThroughTheScreenLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TurnThroughTheHeadlessLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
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
