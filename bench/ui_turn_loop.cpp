// One turn advanced through the game screen's loop (the player's decision ends with
// GameController::advanceTurn: the turn is prepared, time moves on, the snapshot is saved, the
// Clan screen is installed again and the HUD redraws its season and counters), beside the same
// turn through the headless player's loop measured in the same run. Scenes that fall due are
// played outside the timing, as the player would read them. The counters give the mean and the
// 95th percentile in milliseconds and the mean's share of a 60 Hz frame (16.7 ms).
#include "UiBenchSupport.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr int kTurns = 44;  // four years

void Report(benchmark::State& state, const std::vector<double>& ms)
{
    const BenchTimes s = MeanAndP95(ms);
    state.counters["turn_mean_ms"] = s.mean;
    state.counters["turn_p95_ms"] = s.p95;
    state.counters["frame_share_pct"] = 100.0 * s.mean / kUiBenchFrameMs;
}

// The game screen's loop: the decision's end, the pass, the Clan screen and the HUD.
void BM_TurnThroughTheScreenLoop(benchmark::State& state)
{
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir slot;
        Game& game = StartUiBenchGame(slot.path(), 404);
        auto screen = std::make_unique<GameScreenController>();
        screen->show();
        SettleUi();
        state.ResumeTiming();
        for (int t = 0; t < kTurns && game.winLose() == 0; ++t) {
            const auto start = std::chrono::steady_clock::now();
            if (game.season() == kSacredTime) GameController::sharedController().advanceFromSacredTime();
            else GameController::sharedController().advanceTurn();
            SettleUi();
            ms.push_back(MillisecondsSince(start));
            state.PauseTiming();
            FinishWhatShowsOnScreen();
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
        Game& game = StartUiBenchGame(slot.path(), 404);
        state.ResumeTiming();
        for (int t = 0; t < kTurns && game.winLose() == 0; ++t) {
            HeadlessTurnDriver player(game, 404 + t);
            player.setTakesDecisions(false);
            const auto start = std::chrono::steady_clock::now();
            player.playTurn();
            ms.push_back(MillisecondsSince(start));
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

int main(int argc, char** argv) { return RunUiBenchmarks(argc, argv); }
