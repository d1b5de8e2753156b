// The common end of every benchmark program's main: runs the benchmarks the command line names.
#pragma once

#include <benchmark/benchmark.h>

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
