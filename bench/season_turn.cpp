// The season turn of a world of 40 clans, the player clan holding 60 leaders and 60 concerns,
// over 110 turns (ten years): the whole game's turn per turn, Sacred Time turns reported apart,
// beside the player clan's own share of the same turns measured in the same run. The counters
// give the mean and the 95th percentile in milliseconds, and the mean's share of a 60 Hz frame.
// The game logs into a debug log file, as it does in play.
#include "BenchMain.h"
#include "game/Concern.h"
#include "game/ConcernTypes.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "playerclan/PlayerClan.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

constexpr int kClans = 40;
constexpr int kLeaders = 60;
constexpr int kConcerns = 60;
constexpr int kTurns = 110;
constexpr double kFrameMs = 1000.0 / 60.0;

// A new game of the sample chapter grown to the benchmark's world.
PlayerClan& NewWorld()
{
    Game::setSeedForNextGame(110);
    // The start's own lines are not kept: the start is not measured.
    const bool logging = Log::logToFile(false);
    Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 0);
    Log::logToFile(logging);
    LogIntoBenchFolder();
    const Clan* model = Clan::clanWithIndex(2);
    for (int n = Clan::clanCount(); n < kClans; ++n)
        Clan::clanWithName<Clan>(QStringLiteral("Benchclan%1").arg(n), QStringLiteral("Benchclans%1").arg(n),
                                 model->blueprint());
    PlayerClan& clan = *PlayerClan::playerClan();
    while (int(clan.leaders().size()) < kLeaders) clan.generateLeader();
    // Concerns of several kinds; each text differs, so that none merges with another.
    const int ids[] = {concern_MoraleStress, concern_Starvation, concern_TradeStress, concern_CropFailure,
                       concern_DivineDisfavor, concern_SpiritIndifference};
    for (int k = 0; int(clan.concerns().size()) < kConcerns && k < 10 * kConcerns; ++k)
        clan.addConcern(Concern::concernWithID(ids[k % 6], QStringLiteral("|bench %1").arg(k), 1, 999));
    return clan;
}

// Runs 110 turns per iteration on a fresh world; `turn` is what one turn is.
template <class Turn>
void RunTurns(benchmark::State& state, Turn turn)
{
    std::vector<double> seasons;
    std::vector<double> sacred;
    size_t concerns = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Game::reset();
        PlayerClan& clan = NewWorld();
        concerns = clan.concerns().size();
        state.ResumeTiming();
        for (int t = 0; t < kTurns; ++t) {
            Game& game = Game::sharedGame();
            const bool sacredNext = game.turnInYear() == 10;
            const auto start = std::chrono::steady_clock::now();
            turn(game, clan);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            (sacredNext ? sacred : seasons).push_back(ms);
        }
    }
    const BenchTimes s = MeanAndP95(seasons);
    const BenchTimes st = MeanAndP95(sacred);
    state.counters["season_mean_ms"] = s.mean;
    state.counters["season_p95_ms"] = s.p95;
    state.counters["sacred_mean_ms"] = st.mean;
    state.counters["sacred_p95_ms"] = st.p95;
    state.counters["frame_share_pct"] = 100.0 * MeanAndP95([&] {
        std::vector<double> all = seasons;
        all.insert(all.end(), sacred.begin(), sacred.end());
        return all;
    }()).mean / kFrameMs;
    state.counters["clans"] = Clan::clanCount();
    state.counters["concerns_at_start"] = double(concerns);
    Game::reset();
}

// The whole turn of the game: the calendar, the queue, every clan and the statistics.
void BM_SeasonTurnOfTheWorld(benchmark::State& state)
{
    RunTurns(state, [](Game& game, PlayerClan&) { game.advanceTurn(); });
    state.SetLabel("110 turns of 40 clans");
}

// The player clan's share alone: the calendar moved on by hand, then only its turn.
void BM_PlayerClanShareOnly(benchmark::State& state)
{
    RunTurns(state, [](Game& game, PlayerClan& clan) {
        game.setTime(game.time() + 1);
        clan.advanceTurn();
    });
    state.SetLabel("110 turns of the player clan");
}

BENCHMARK(BM_SeasonTurnOfTheWorld)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlayerClanShareOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("VARNHOL_HOME", QDir::temp().filePath(QStringLiteral("varnhol-bench-home")).toUtf8());
    QCoreApplication app(argc, argv);
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
