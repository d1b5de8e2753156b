// The low-memory watcher: the share of memory available read from the kernel's report, and one
// warning for each time the memory runs low, not one for every reading while it stays low.
#include "platform/MemoryWarning.h"

#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

namespace {

QByteArray memoryReport(qint64 totalKb, qint64 availableKb)
{
    return QByteArray("MemTotal:       ") + QByteArray::number(totalKb) + " kB\nMemFree:         1000 kB\nMemAvailable:   "
           + QByteArray::number(availableKb) + " kB\nBuffers:          200 kB\n";
}

TEST(MemoryWarning, TheAvailableShareComesFromTheKernelsReport)
{
    EXPECT_DOUBLE_EQ(MemoryWarning::availableShare(memoryReport(1000, 250)), 0.25);
    EXPECT_DOUBLE_EQ(MemoryWarning::availableShare(memoryReport(24000000, 24000000)), 1.0);
    struct Broken {
        const char* what;
        QByteArray text;
    };
    for (const Broken& c : {Broken{"empty", QByteArray()}, Broken{"no MemAvailable (an old kernel)", "MemTotal: 1000 kB\nMemFree: 10 kB\n"},
                            Broken{"no total", "MemAvailable: 10 kB\n"}, Broken{"a total of 0", memoryReport(0, 0)},
                            Broken{"not a number", "MemTotal: lots kB\nMemAvailable: 10 kB\n"}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MemoryWarning::availableShare(c.text), -1);
    }
}

// Low, still low, back up, low again: two warnings, each posted as "kMemoryWarningNotification".
TEST(MemoryWarning, OneWarningEachTimeTheMemoryRunsLow)
{
    int posted = 0;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    const NotificationCenter::Token token =
        center.addObserver(QString::fromLatin1(kMemoryWarningNotification), [&posted](const Notification&) { ++posted; });
    MemoryWarning::stopWatching();
    struct Reading {
        qint64 available;
        bool warns;
    };
    const Reading readings[] = {{500, false}, {40, true}, {30, false}, {45, false}, {60, false}, {10, true}, {5, false}};
    int expected = 0;
    for (const Reading& r : readings) {
        SCOPED_TRACE(r.available);
        EXPECT_EQ(MemoryWarning::checkReading(memoryReport(1000, r.available), 0.05), r.warns);
        expected += r.warns ? 1 : 0;
        EXPECT_EQ(posted, expected);
    }
    EXPECT_FALSE(MemoryWarning::checkReading("garbage", 0.05)) << "a report it cannot read warns of nothing";
    MemoryWarning::post();
    EXPECT_EQ(posted, expected + 1);
    center.removeObserver(token);
    MemoryWarning::stopWatching();
}

}  // namespace
