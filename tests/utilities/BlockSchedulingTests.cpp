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

// The background queue's own rules (one block at a time, in order, off the main thread, and the
// hop back) are the dispatch layer's and tested there; a block given here joins that one queue.
TEST(BlockScheduling, BackgroundBlocksJoinTheOneSerialBackgroundQueue)
{
    QMutex mutex;
    QList<int> order;
    int running = 0;
    bool overlapped = false;
    for (int i = 0; i < 20; ++i) {
        const auto block = [&, i] {
            {
                QMutexLocker lock(&mutex);
                overlapped |= ++running > 1;
            }
            QThread::usleep(200);
            QMutexLocker lock(&mutex);
            order << i;
            --running;
        };
        if (i % 2 == 0) RunBlockInBackground(block);
        else DispatchBackground(block);
    }
    WaitForBackgroundQueue();
    QList<int> expected;
    for (int i = 0; i < 20; ++i) expected << i;
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(overlapped);
}
