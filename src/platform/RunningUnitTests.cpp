/*
 * Keeps one process-wide flag in an atomic, false until set, readable without a lock.
 */
#include "platform/RunningUnitTests.h"

#include <atomic>

namespace {
std::atomic<bool> g_runningUnitTests{false};
}

bool RunningUnitTests() { return g_runningUnitTests.load(); }
void SetRunningUnitTests(bool running) { g_runningUnitTests.store(running); }
