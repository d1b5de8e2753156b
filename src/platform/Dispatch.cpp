/*
 * Hands blocks to the application's event loop or to a pool of one thread. Main-thread blocks are
 * posted as queued events, even from the main thread itself, so they do not run inside the
 * dispatching call. A delayed block also enters a set of due times when its timer starts and
 * leaves it just before running; that set has no lock and belongs to the main thread.
 */
#include "platform/Dispatch.h"

#include "platform/Assert.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThreadPool>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <limits>
#include <set>

namespace {
QThreadPool& backgroundPool()
{
    // The pool is not deleted, so its destructor, which waits for running blocks, plays no part at
    // exit.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);  // serial: one block at a time, first in first out
        p->setExpiryTimeout(-1);
        p->setObjectName(QStringLiteral("CVBlock.backgroundQueue"));
        return p;
    }();
    return *pool;
}

using SteadyTime = std::chrono::steady_clock::time_point;

// When each delayed block on the main queue that has not run yet is due (main thread only).
std::multiset<SteadyTime>& delayedDue()
{
    static std::multiset<SteadyTime> due;
    return due;
}

QObject* mainContext()
{
    QCoreApplication* app = QCoreApplication::instance();
    VH_ASSERT(app, QStringLiteral("the main queue needs a QCoreApplication"));
    return app;
}
}  // namespace

void DispatchMain(Block block)
{
    VH_PARAMETER_ASSERT(block);
    QMetaObject::invokeMethod(mainContext(), std::move(block), Qt::QueuedConnection);
}

void DispatchMainAfter(double seconds, Block block)
{
    VH_PARAMETER_ASSERT(block);
    // Rounds to the nearest millisecond: 0.0016 s gives 1.6 + 0.5, cut to 2.
    const int ms = seconds <= 0 ? 0 : int(seconds * 1000.0 + 0.5);
    QObject* context = mainContext();
    // The timer must be created on the main thread: hop there first.
    QMetaObject::invokeMethod(
        context,
        [context, ms, block = std::move(block)]() mutable {
            const auto due = delayedDue().insert(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms));
            QTimer::singleShot(ms, context, [due, block = std::move(block)] {
                // Erasing by iterator removes this entry alone, even among equal times, and doing
                // it first keeps the running block from counting itself as waiting.
                delayedDue().erase(due);
                block();
            });
        },
        Qt::QueuedConnection);
}

void DispatchBackground(Block block)
{
    VH_PARAMETER_ASSERT(block);
    backgroundPool().start(std::move(block));
}

double DispatchMainNextDelayedIn()
{
    const auto& due = delayedDue();
    if (due.empty()) return std::numeric_limits<double>::infinity();
    return std::chrono::duration<double>(*due.begin() - std::chrono::steady_clock::now()).count();
}

bool IsMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void DrainMainQueue(int maxWaitMs)
{
    QDeadlineTimer deadline(maxWaitMs);
    do {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    } while (!deadline.hasExpired());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Waits without limit; called from a background block it would wait for itself.
void WaitForBackgroundQueue() { backgroundPool().waitForDone(-1); }
