// Work scheduled for later: blocks on the main queue (the main thread's event loop) and one
// serial background queue. Headless code runs the same event loop (QCoreApplication).
#pragma once

#include <functional>

using Block = std::function<void()>;

// Runs `block` on the main thread at the next turn of its event loop. Safe from any thread.
void DispatchMain(Block block);
// Runs `block` on the main thread after `seconds`. Safe from any thread.
void DispatchMainAfter(double seconds, Block block);
// Runs `block` on the one serial background queue ("CVBlock.backgroundQueue"): blocks run one
// at a time, in the order they were dispatched.
void DispatchBackground(Block block);

// Seconds until the earliest delayed block on the main queue is due (less than zero once it is
// overdue), infinity when none waits. Main thread only: tests that let the events through wait
// for the blocks that come due meanwhile rather than for a fixed time.
double DispatchMainNextDelayedIn();

// Whether the caller runs on the main thread (the thread of the QCoreApplication). False when
// there is no application object.
bool IsMainThread();

// For tests and the headless player: run the main queue until nothing is due (and no timer is
// due within `maxWaitMs`), and wait until the background queue is empty.
void DrainMainQueue(int maxWaitMs = 0);
void WaitForBackgroundQueue();
