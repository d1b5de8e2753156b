// Letting a step of the interface run to its end, waited for on events: shared by the UI tests,
// which act on what the step left, and the interface's benchmarks, which time it.
#pragma once

#include "platform/Dispatch.h"
#include "ui/toolkit/UIView+Corvel.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

// The longest pass of the event loop that a settle ran, in the main thread's CPU time since it
// was last set to zero: how long the thread went at a time without coming back to its loop, which
// is how long a player would see the window held. The benchmarks set it to zero before a step.
inline double& LongestEventLoopPassCpuMs()
{
    static double longest = 0;
    return longest;
}

// When that longest pass ran: its start and end on the monotonic clock, in nanoseconds (the clock
// a profiler stamps its samples with, so that a profile can be cut to the pass).
struct EventLoopPassSpan {
    qint64 startNs = 0, endNs = 0;
};
inline EventLoopPassSpan& LongestEventLoopPassSpan()
{
    static EventLoopPassSpan span;
    return span;
}

// The monotonic clock in nanoseconds.
inline qint64 MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The calling thread's CPU time so far, in milliseconds.
inline double ThreadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Lets the events through until none waits, then Qt's own short timers (a slide's delay, a
// deferred layout) come due, then on while a delayed block of the main queue comes due within
// 30 ms or a view of any window animates (at most two seconds of animation), letting the events
// through after each wait: the views' animations run on the real clock, briefly, however loaded
// the machine is, and the end of one may post a block or start the next (a scene's Done ends
// the scene from a block its text's slide posts as it ends; a screen's arrival advice is placed
// after its slide). It ends after a pass that found nothing to run, no view animating and no
// block due, never on how much of a wait the machine's load left over. Returns the moment the
// last event that ran had finished: the step's work ends there, the waiting after it is not the
// step's.
inline std::chrono::steady_clock::time_point SettleEventsAndAnimations()
{
    // Qt's short timers started by what has run: the season window's tests lost the keys after
    // an intro page with less than 5 ms, and kept them with 5; twice that is given.
    constexpr int kQtTimersMs = 10;
    // How far ahead the main queue's delayed blocks are waited for.
    constexpr double kSettlingSeconds = 0.03;
    // How long the event loop runs at a time while views animate (Qt's animation timer ticks
    // every 16 ms, longer than its short timers are given); at most 400 times.
    constexpr int kAnimationStepMs = 5;
    const auto animating = [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (UIViewCorvel::runningAnimationCount(window) > 0) return true;
        return false;
    };
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    auto busyUntil = std::chrono::steady_clock::now();
    const auto noteLoopPass = [](double cpuBefore, qint64 startNs) {
        const double taken = ThreadCpuMilliseconds() - cpuBefore;
        if (taken <= LongestEventLoopPassCpuMs()) return;
        LongestEventLoopPassCpuMs() = taken;
        LongestEventLoopPassSpan() = {startNs, MonotonicNanoseconds()};
    };
    // The events until a pass of the event loop finds none waiting: posted events, timers that
    // are due, deferred deletes and whatever each of them posts in turn.
    const auto drain = [&] {
        for (int quiet = 0, pass = 0; quiet < 3 && pass < 100000; ++pass) {
            const qint64 startNs = MonotonicNanoseconds();
            const double cpuBefore = ThreadCpuMilliseconds();
            const bool any = dispatcher->processEvents(QEventLoop::AllEvents);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            noteLoopPass(cpuBefore, startNs);
            if (any) busyUntil = std::chrono::steady_clock::now();
            quiet = any ? 0 : quiet + 1;
        }
    };
    // The event loop for `ms` as the program's would run it, each event handled as it comes due;
    // the wait's own end is no work.
    const auto runFor = [&](int ms) {
        bool over = false;
        QTimer deadline;
        deadline.setSingleShot(true);
        deadline.setTimerType(Qt::PreciseTimer);
        QObject::connect(&deadline, &QTimer::timeout, [&over] { over = true; });
        deadline.start(ms);
        while (!over) {
            const qint64 startNs = MonotonicNanoseconds();
            const double cpuBefore = ThreadCpuMilliseconds();  // a wait for events costs the thread nothing
            const bool any = dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            noteLoopPass(cpuBefore, startNs);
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
        else if (animating()) runFor(kAnimationStepMs);
        else break;
        drain();
    }
    return busyUntil;
}
