// Low memory, as far as a desktop program can tell. Linux sends no memory-warning signal, so a
// watcher on the main thread reads the kernel's estimate of the memory still available
// ("MemAvailable" in /proc/meminfo) every so often and posts "kMemoryWarningNotification" once
// when it falls below a share of the total; it posts again only after the memory has come back
// above that share. post() sends the same warning at once (the watcher's answer, and tests).
// Main thread only.
#pragma once

#include <QByteArray>

inline constexpr char kMemoryWarningNotification[] = "kMemoryWarningNotification";

namespace MemoryWarning {

// Posts "kMemoryWarningNotification" (no object, no user info).
void post();

// The share of the memory still available (0 to 1) in the text of /proc/meminfo, or -1 when the
// text does not give both "MemTotal" and "MemAvailable".
double availableShare(const QByteArray& meminfo);

// Reads /proc/meminfo every `intervalMs` milliseconds and warns when the available share is
// below `threshold`. A second call restarts the watcher with the new values.
void startWatching(int intervalMs = 30000, double threshold = 0.05);
void stopWatching();
bool watching();

// One reading of the watcher, with the text it would read (tests): warns when the share is below
// the threshold and no warning has been given since the memory was last above it. True when it
// warned.
bool checkReading(const QByteArray& meminfo, double threshold);

}  // namespace MemoryWarning
