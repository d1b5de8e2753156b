// Blocks run later on the main queue, at once, or on the serial background queue.
#include "utilities/BlockScheduling.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>
#include <gtest/gtest.h>

TEST(BlockScheduling, ANegativeDelayRunsAtOnceZeroRunsOnTheNextTurn)
{
    QStringList order;
    RunBlockAfterDelay([&] { order << "now"; }, -1);
    EXPECT_EQ(order, QStringList({"now"}));
    RunBlockAfterDelay([&] { order << "next turn"; }, 0);
    EXPECT_EQ(order, QStringList({"now"}));
    DrainMainQueue();
    EXPECT_EQ(order, QStringList({"now", "next turn"}));
}

TEST(BlockScheduling, MainQueueBlocksRunByDelayThenInTheOrderQueued)
{
    QStringList order;
    RunBlockAfterDelay([&] { order << "late"; }, 0.06);
    RunBlockAfterDelay([&] { order << "soon"; }, 0.02);
    RunBlockAfterDelay([&] { order << "zero"; }, 0);
    RunBlockOnMainQueue([&] { order << "queued"; });
    RunBlockAfterDelay([&] { order << "zero again"; }, 0);
    EXPECT_TRUE(order.isEmpty());
    DrainMainQueue(300);
    EXPECT_EQ(order, QStringList({"zero", "queued", "zero again", "soon", "late"}));
}

TEST(BlockScheduling, BackgroundBlocksRunOneAtATimeInOrderAndHopBack)
{
    QMutex mutex;
    QList<int> order;
    int running = 0;
    bool overlapped = false;
    bool offMain = true;
    QThread* const mainThread = QCoreApplication::instance()->thread();
    for (int i = 0; i < 20; ++i) {
        RunBlockInBackground([&, i] {
            {
                QMutexLocker lock(&mutex);
                overlapped |= ++running > 1;
                offMain &= QThread::currentThread() != mainThread;
            }
            QThread::usleep(200);
            QMutexLocker lock(&mutex);
            order << i;
            --running;
        });
    }
    bool hopped = false;
    RunBlockInBackground([&] { RunBlockOnMainQueue([&] { hopped = QThread::currentThread() == mainThread; }); });
    WaitForBackgroundQueue();
    DrainMainQueue();
    QList<int> expected;
    for (int i = 0; i < 20; ++i) expected << i;
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(overlapped);
    EXPECT_TRUE(offMain);
    EXPECT_TRUE(hopped);
}
