// The whole sample chapter played headless, from its set-up to its end, three ways in the same
// run: without any save; saving as the headless player saves (the snapshot after every turn, the
// kept save at every Sacred Time, its files synced at each kept save and at the end); and with
// every snapshot synced as the window's are. Each round plays one game each way from the same
// seed, the ways in a new order each round (so that a drift of the machine's load falls on each
// way alike), and each game is timed on its own: the process's CPU time (every thread's) from the
// game's start to its end, nothing of the benchmark's own work between them. The report is the
// ratio of a saving game to the same game without saves, round by round: its median and its
// spread (the quartiles, the lowest and the highest), printed after the run and given as the
// benchmark's counters. The rounds play the seeds kFirstSeed, kFirstSeed + 1, ... (--rounds=N
// sets how many; 15 unless told). Beside each game's time the table gives its share in the system's
// calls, roughly (see systemCpuMilliseconds), and the same ratios are given in wall time, which
// the save writer's thread shortens where a second core is free. The saving games write their
// files on the save writer's thread as the headless player does; --saves-here writes them on the
// game's thread before each turn ends, as the headless player did before. After the rounds, what
// saving adds to a game (the saving game's time less the same game's without saves, round by
// round) is split between the game's thread and the others (the save writer's), and each of
// those between the program and the system's calls, by their medians.
#include "BenchMain.h"
#include "game/Game.h"
#include "game/GameSlot.h"
#include "headless/HeadlessSession.h"
#include "utilities/Log.h"
#include "utilities/SaveManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr quint32 kFirstSeed = 11;
// A game that has not ended by then is stopped: the chapter ends long before.
constexpr int kYearLimit = 1000;
int g_rounds = 15;
bool g_savesHere = false;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

enum class Saving { None, AsThePlayer, SyncedEveryTurn };
constexpr std::array<Saving, 3> kWays{Saving::None, Saving::AsThePlayer, Saving::SyncedEveryTurn};
constexpr std::array<const char*, 3> kWayNames{"NotSaving", "Saving", "Synced"};

double processCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double wallMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The part of the process's CPU time spent in the system's calls (file work among them). The
// kernel splits a process's time between itself and the program by clock ticks: a rough share,
// a game's total is the figure to compare.
double systemCpuMilliseconds(int who = RUSAGE_SELF)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_stime.tv_sec) * 1e3 + double(usage.ru_stime.tv_usec) / 1e3;
}

long minorPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The game's thread's own CPU time (every other thread's is the process's less this).
double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// One game played one way; what it cost and how it went.
struct Played {
    double cpuMs = 0;
    double wallMs = 0;
    double systemMs = 0;  // of cpuMs
    double gameThreadMs = 0;        // of cpuMs: the game's thread's
    double gameThreadSystemMs = 0;  // of gameThreadMs
    long pageFaults = 0;            // the process's minor ones (a page first touched)
    int years = 0;
    int end = 0;
    int saves = 0;
    QString error;
};

Played playGame(Saving how, quint32 seed, int number, SaveManager& manager)
{
    const bool saving = how != Saving::None;
    // Each game in a new slot, the files of the games before left as they are: files removed
    // here would leave the file system passing over their just-freed entries when the game
    // makes its files, a cost that is the benchmark's and no player's.
    const QString slot = QDir(folder().path()).filePath(QStringLiteral("%1-%2").arg(QLatin1String(kWayNames[size_t(how)])).arg(number));
    QDir().mkpath(slot);
    Game::setSeedForNextGame(seed);
    Played played;
    const double start = processCpuMilliseconds();
    const double startSystem = systemCpuMilliseconds();
    const long startFaults = minorPageFaults();
    const double startThread = threadCpuMilliseconds();
    const double startThreadSystem = systemCpuMilliseconds(RUSAGE_THREAD);
    const double startWall = wallMilliseconds();
    {
        // Both games keep their slot's logs and statistics file; only the saves differ.
        Game& game = Game::startWithChapterID(QStringLiteral("Galdric"), slot, QString(), 0);
        HeadlessSession session(game, seed, saving ? &manager : nullptr);
        session.setSnapshotsDeferred(how == Saving::AsThePlayer);
        session.setSavesInBackground(!g_savesHere);
        if (!session.playYears(kYearLimit) || !session.finish()) played.error = session.error();
        played.cpuMs = processCpuMilliseconds() - start;
        played.wallMs = wallMilliseconds() - startWall;
        played.systemMs = systemCpuMilliseconds() - startSystem;
        played.gameThreadMs = threadCpuMilliseconds() - startThread;
        played.gameThreadSystemMs = systemCpuMilliseconds(RUSAGE_THREAD) - startThreadSystem;
        played.pageFaults = minorPageFaults() - startFaults;
        played.years = game.year();
        played.end = game.winLose();
        played.saves = session.snapshotsSaved() + session.keptSaves();
    }
    Game::reset();
    return played;
}

// The ratios of a saving way to the way without saves, one a round, sorted.
struct Spread {
    double median = 0, q1 = 0, q3 = 0, lowest = 0, highest = 0;
};

double quantile(const std::vector<double>& sorted, double q)
{
    if (sorted.empty()) return 0;
    const double at = q * double(sorted.size() - 1);
    const size_t below = size_t(at);
    const size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (at - double(below));
}

Spread spreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    Spread s;
    if (values.empty()) return s;
    s.median = quantile(values, 0.5);
    s.q1 = quantile(values, 0.25);
    s.q3 = quantile(values, 0.75);
    s.lowest = values.front();
    s.highest = values.back();
    return s;
}

// What the rounds gave, for the report after the run.
struct Rounds {
    std::vector<std::array<Played, 3>> games;
    std::vector<quint32> seeds;
};

Rounds& rounds()
{
    static Rounds kept;
    return kept;
}

std::vector<double> ratiosOf(const Rounds& played, Saving way, double Played::*time = &Played::cpuMs)
{
    std::vector<double> ratios;
    for (const auto& round : played.games)
        if (round[0].*time > 0) ratios.push_back(round[size_t(way)].*time / round[0].*time);
    return ratios;
}

std::vector<double> timesOf(const Rounds& played, Saving way)
{
    std::vector<double> times;
    for (const auto& round : played.games) times.push_back(round[size_t(way)].cpuMs);
    return times;
}

void BM_WholeChapterSavingAgainstNot(benchmark::State& state)
{
    GameSlotLoader loader;
    SaveManager manager(folder().path(), QStringLiteral("Galdric"), QStringLiteral("GaldricTrainer"));
    manager.setGameLoader(&loader);
    Rounds& played = rounds();
    int round = 0;
    for (auto _ : state) {
        const quint32 seed = kFirstSeed + quint32(round);
        // The three orders that put each way first, second and last once, in turn.
        std::array<Played, 3> games;
        double timed = 0;
        for (size_t i = 0; i < kWays.size(); ++i) {
            const Saving how = kWays[(i + size_t(round)) % kWays.size()];
            Played game = playGame(how, seed, round, manager);
            if (!game.error.isEmpty()) state.SkipWithError(qPrintable(game.error));
            timed += game.cpuMs;
            games[size_t(how)] = std::move(game);
        }
        // Only the games: the slots made and the games reset between them are left out.
        state.SetIterationTime(timed / 1e3);
        played.games.push_back(std::move(games));
        played.seeds.push_back(seed);
        ++round;
    }
    const Spread saving = spreadOf(ratiosOf(played, Saving::AsThePlayer));
    const Spread synced = spreadOf(ratiosOf(played, Saving::SyncedEveryTurn));
    state.counters["ratio"] = saving.median;
    state.counters["ratio_q1"] = saving.q1;
    state.counters["ratio_q3"] = saving.q3;
    state.counters["ratio_min"] = saving.lowest;
    state.counters["ratio_max"] = saving.highest;
    state.counters["synced_ratio"] = synced.median;
    state.counters["wall_ratio"] = spreadOf(ratiosOf(played, Saving::AsThePlayer, &Played::wallMs)).median;
    state.counters["saving_ms"] = spreadOf(timesOf(played, Saving::AsThePlayer)).median;
    state.counters["not_saving_ms"] = spreadOf(timesOf(played, Saving::None)).median;
}

// The rounds one by one, then the ratios' medians and spreads.
void printReport(const Rounds& played)
{
    if (played.games.empty()) return;
    std::printf("\n%-6s %-6s %-6s %-5s %20s %20s %20s %7s %7s %7s %7s\n", "round", "seed", "years", "end", "not saving (system)",
                "saving (system)", "synced (system)", "ratio", "synced", "wall", "synced");
    for (size_t i = 0; i < played.games.size(); ++i) {
        const auto& g = played.games[i];
        std::printf("%-6zu %-6u %-6d %-5d", i + 1, played.seeds[i], g[0].years, g[0].end);
        for (const Played& game : g) std::printf(" %10.1fms (%5.1fms)", game.cpuMs, game.systemMs);
        std::printf(" %7.3f %7.3f %7.3f %7.3f\n", g[1].cpuMs / g[0].cpuMs, g[2].cpuMs / g[0].cpuMs, g[1].wallMs / g[0].wallMs,
                    g[2].wallMs / g[0].wallMs);
        // The same seed plays the same game whether it saves or not.
        if (g[0].years != g[1].years || g[0].years != g[2].years || g[0].end != g[1].end || g[0].end != g[2].end)
            std::printf("       (the ways of round %zu did not play the same game)\n", i + 1);
    }
    const auto line = [](const char* what, const Spread& s) {
        std::printf("%s: median %.3f, quartiles %.3f to %.3f, lowest %.3f, highest %.3f\n", what, s.median, s.q1, s.q3, s.lowest,
                    s.highest);
    };
    std::printf("\n%zu rounds, the process's CPU time per game (files written %s)\n", played.games.size(),
                g_savesHere ? "on the game's thread" : "on the save writer's thread");
    line("saving as the headless player / not saving", spreadOf(ratiosOf(played, Saving::AsThePlayer)));
    line("every snapshot synced / not saving        ", spreadOf(ratiosOf(played, Saving::SyncedEveryTurn)));
    // What saving as the headless player adds, round by round, and where.
    const auto added = [&](auto part) {
        std::vector<double> values;
        for (const auto& g : played.games) values.push_back(part(g[1]) - part(g[0]));
        return spreadOf(values).median;
    };
    const auto gameUser = [](const Played& p) { return p.gameThreadMs - p.gameThreadSystemMs; };
    const auto otherUser = [](const Played& p) { return p.cpuMs - p.gameThreadMs - (p.systemMs - p.gameThreadSystemMs); };
    std::printf("what saving as the headless player adds (medians over the rounds): %.1f ms; the game's thread %.1f ms in the "
                "program and %.1f ms in the system's calls, the other threads %.1f ms and %.1f ms; %.0f more minor page faults\n",
                added([](const Played& p) { return p.cpuMs; }), added(gameUser), added([](const Played& p) { return p.gameThreadSystemMs; }),
                added(otherUser), added([](const Played& p) { return p.systemMs - p.gameThreadSystemMs; }),
                added([](const Played& p) { return double(p.pageFaults); }));
    std::printf("the same in wall time\n");
    line("saving as the headless player / not saving", spreadOf(ratiosOf(played, Saving::AsThePlayer, &Played::wallMs)));
    line("every snapshot synced / not saving        ", spreadOf(ratiosOf(played, Saving::SyncedEveryTurn, &Played::wallMs)));
}

// One game played untimed before any is timed: the first game of a process also pays for what
// the process does once (the chapter's data files read and kept, the first allocations), which
// would otherwise be counted to whichever way of saving runs first.
void playUntimedGame()
{
    const QString slot = QDir(folder().path()).filePath(QStringLiteral("Untimed"));
    QDir().mkpath(slot);
    Game::setSeedForNextGame(kFirstSeed);
    Game& game = Game::startWithChapterID(QStringLiteral("Galdric"), slot, QString(), 0);
    HeadlessSession session(game, kFirstSeed, nullptr);
    session.playYears(kYearLimit);
    Game::reset();
}

// Takes --rounds=N and --saves-here out of the command line (the rest is the benchmark
// library's); false when N is not a count of 1 or more.
bool takeRounds(int& argc, char** argv)
{
    const char* const prefix = "--rounds=";
    int kept = 1;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--saves-here") == 0) {
            g_savesHere = true;
            continue;
        }
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0) {
            bool number = false;
            g_rounds = QByteArray(argv[i] + std::strlen(prefix)).toInt(&number);
            if (!number || g_rounds < 1) {
                std::fprintf(stderr, "--rounds takes a count of 1 or more, not \"%s\"\n", argv[i] + std::strlen(prefix));
                ok = false;
            }
            continue;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!takeRounds(argc, argv)) return 2;
    qputenv("VARNHOL_HOME", QDir(folder().path()).filePath(QStringLiteral("home")).toLocal8Bit());
    // As the headless player: each game's debug log in its slot.
    Log::logToFile(true);
    playUntimedGame();
    // The time of each round is its games' CPU time, taken by the benchmark itself.
    benchmark::RegisterBenchmark("BM_WholeChapterSavingAgainstNot", BM_WholeChapterSavingAgainstNot)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(g_rounds)
        ->UseManualTime();
    const bool ran = RunBenchmarks(argc, argv);
    printReport(rounds());
    Game::reset();
    return ran ? 0 : 1;
}
