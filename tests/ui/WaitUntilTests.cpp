// WaitUntil, the UI tests' one way to wait: it lets timers and deferred deletes run while it
// waits, answers true once its condition holds, and false when the condition never does, so an
// assertion on its answer fails the test.
#include "WaitUntil.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(WaitUntilTest, HoldsOnceATimerHasRun)
{
    bool fired = false;
    QTimer::singleShot(30, [&fired] { fired = true; });
    EXPECT_FALSE(fired);
    EXPECT_TRUE(WaitUntil([&fired] { return fired; }, 3000));
    EXPECT_TRUE(fired);
}

TEST(WaitUntilTest, LetsDeferredDeletesRun)
{
    QPointer<QObject> doomed = new QObject;
    doomed->deleteLater();
    EXPECT_TRUE(WaitUntil([&doomed] { return doomed.isNull(); }, 3000));
}

TEST(WaitUntilTest, AnAssertionOnAConditionThatNeverHoldsFailsTheTest)
{
    int asked = 0;
    EXPECT_FALSE(WaitUntil([&asked] { return ++asked < 0; }, 50));
    EXPECT_GT(asked, 1) << "asked again while waiting";
    EXPECT_FATAL_FAILURE(ASSERT_TRUE(WaitUntil([] { return false; }, 20)) << "the dialog goes", "the dialog goes");
    EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(WaitUntil([] { return false; }, 20)) << "the card shows", "the card shows");
}

}  // namespace
