// The common end of every benchmark program's main: runs the benchmarks the command line names.
#pragma once

#include "script/ScriptDump.h"
#include "utilities/Log.h"

#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

// Runs the benchmarks the command line names; false when it names something unknown. The caller
// makes the QCoreApplication first (the engine's main-queue work needs one).
inline bool RunBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return true;
}

// Opens the debug log and the script log in a folder of the program's own, as the headless
// player writes them into its slot's folder (without the bytecode trace, which it writes only
// when asked): what the game logs is written where it would be, not to the console. Starting a
// game closes the logs, so call it after each start.
inline void LogIntoBenchFolder()
{
    static QTemporaryDir folder;
    SetScriptDumpWanted(false);
    Log::logToFolder(folder.path());
}

// The mean and the 95th percentile of a run's timings (in whatever unit they were taken).
struct BenchTimes {
    double mean = 0;
    double p95 = 0;
};

inline BenchTimes MeanAndP95(std::vector<double> times)
{
    BenchTimes t;
    if (times.empty()) return t;
    for (double time : times) t.mean += time;
    t.mean /= double(times.size());
    std::sort(times.begin(), times.end());
    t.p95 = times[std::min(times.size() - 1, size_t(double(times.size()) * 0.95))];
    return t;
}
