// The whole sample chapter played headless from a fixed seed, from its set-up to its end, with
// the snapshot after every turn and the kept save at every Sacred Time written as the headless
// player writes them (its files synced at each kept save and at the end); beside it, in the same
// run, the very same game (its logs and statistics file included) without any save, and with
// every snapshot synced as the window's are. The difference is the share of the time spent
// saving. Counters: the years the game lasted, the CPU time per game year, and the saves written.
// The CPU time is the process's, every thread's.
#include "BenchMain.h"
#include "game/Game.h"
#include "game/GameSlot.h"
#include "headless/HeadlessSession.h"
#include "utilities/Log.h"
#include "utilities/SaveManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr quint32 kSeed = 11;
// A game that has not ended by then is stopped: the chapter ends long before.
constexpr int kYearLimit = 1000;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

enum class Saving { None, AsThePlayer, SyncedEveryTurn };

void playWholeChapter(benchmark::State& state, Saving how)
{
    const bool saving = how != Saving::None;
    GameSlotLoader loader;
    SaveManager manager(folder().path(), QStringLiteral("Galdric"), QStringLiteral("GaldricTrainer"));
    manager.setGameLoader(&loader);
    const QString name = how == Saving::None ? QStringLiteral("NotSaving") : how == Saving::AsThePlayer ? QStringLiteral("Saving") : QStringLiteral("Synced");
    int years = 0;
    int saves = 0;
    int ended = 0;
    int played = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each game in a new slot, the files of the games before left as they are: files removed
        // here would leave the file system passing over their just-freed entries when the game
        // makes its files, a cost that is the benchmark's and no player's.
        const QString slot = QDir(folder().path()).filePath(QStringLiteral("%1-%2").arg(name).arg(++played));
        QDir().mkpath(slot);
        Game::setSeedForNextGame(kSeed);
        state.ResumeTiming();
        // Both games keep their slot's logs and statistics file; only the saves differ.
        Game& game = Game::startWithChapterID(QStringLiteral("Galdric"), slot, QString(), 0);
        HeadlessSession session(game, kSeed, saving ? &manager : nullptr);
        session.setSnapshotsDeferred(how == Saving::AsThePlayer);
        if (!session.playYears(kYearLimit) || !session.finish()) state.SkipWithError(qPrintable(session.error()));
        years = game.year();
        saves = session.snapshotsSaved() + session.keptSaves();
        ended = game.winLose();
        state.PauseTiming();
        Game::reset();
        state.ResumeTiming();
    }
    state.counters["years"] = years;
    state.counters["end"] = ended;
    state.counters["saves"] = saves;
    // CPU time per game year.
    state.counters["per_year"] = benchmark::Counter(double(years), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One game played untimed before any is timed: the first game of a process also pays for what
// the process does once (the chapter's data files read and kept, the first allocations), which
// would otherwise be counted to whichever way of saving runs first.
void playUntimedGame()
{
    const QString slot = QDir(folder().path()).filePath(QStringLiteral("Untimed"));
    QDir().mkpath(slot);
    Game::setSeedForNextGame(kSeed);
    Game& game = Game::startWithChapterID(QStringLiteral("Galdric"), slot, QString(), 0);
    HeadlessSession session(game, kSeed, nullptr);
    session.playYears(kYearLimit);
    Game::reset();
}

void BM_WholeChapterSaving(benchmark::State& state) { playWholeChapter(state, Saving::AsThePlayer); }
void BM_WholeChapterSavingSyncedEveryTurn(benchmark::State& state) { playWholeChapter(state, Saving::SyncedEveryTurn); }
void BM_WholeChapterNotSaving(benchmark::State& state) { playWholeChapter(state, Saving::None); }

}  // namespace

// The CPU time of the whole process: work a save hands to another thread counts too.
BENCHMARK(BM_WholeChapterSaving)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();
BENCHMARK(BM_WholeChapterSavingSyncedEveryTurn)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();
BENCHMARK(BM_WholeChapterNotSaving)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qputenv("VARNHOL_HOME", QDir(folder().path()).filePath(QStringLiteral("home")).toLocal8Bit());
    // As the headless player: each game's debug log in its slot.
    Log::logToFile(true);
    playUntimedGame();
    const bool ran = RunBenchmarks(argc, argv);
    Game::reset();
    return ran ? 0 : 1;
}
