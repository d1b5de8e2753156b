// The low-memory watcher and the warning it posts.
#include "platform/MemoryWarning.h"

#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace memorywarning {

struct WatchState {
    // Becomes null by itself when the application deletes the timer as its child, so stopWatching
    // cannot delete it twice.
    QPointer<QTimer> timer;
    double threshold = 0.05;
    // A warning was given and the memory has not come back since.
    bool warned = false;
};

WatchState& watchState()
{
    static WatchState state;
    return state;
}

// The value in kB of a "Name:   1234 kB" line, or -1.
qint64 meminfoValue(const QByteArray& text, const QByteArray& name)
{
    for (const QByteArray& line : text.split('\n')) {
        // The colon makes the whole name count, not just its beginning.
        if (!line.startsWith(name + ':')) continue;
        // "MemTotal:   16000 kB" leaves "16000 kB", whose first part is the number.
        const QList<QByteArray> parts = line.mid(name.size() + 1).simplified().split(' ');
        bool ok = false;
        const qint64 value = parts.value(0).toLongLong(&ok);
        return ok && value >= 0 ? value : -1;
    }
    return -1;
}

}  // namespace memorywarning

void MemoryWarning::post()
{
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kMemoryWarningNotification));
}

double MemoryWarning::availableShare(const QByteArray& meminfo)
{
    const qint64 total = memorywarning::meminfoValue(meminfo, "MemTotal");
    const qint64 available = memorywarning::meminfoValue(meminfo, "MemAvailable");
    // A total of 0 is refused too, as it is the divisor below.
    if (total <= 0 || available < 0) return -1;
    return std::min(1.0, double(available) / double(total));
}

bool MemoryWarning::checkReading(const QByteArray& meminfo, double threshold)
{
    memorywarning::WatchState& state = memorywarning::watchState();
    const double share = availableShare(meminfo);
    // An unusable reading leaves `warned` as it was: it neither warns nor counts as recovery.
    if (share < 0) return false;
    // With a threshold of 0.05, the readings 0.04, 0.03, 0.06, 0.04 warn at the first and the
    // last; 0.06 arms the warning again. A share of exactly 0.05 counts as recovered.
    if (share >= threshold) {
        state.warned = false;
        return false;
    }
    if (state.warned) return false;
    // Set before post(), which runs the observers at once: one that takes another low reading does
    // not set off a second warning.
    state.warned = true;
    post();
    return true;
}

void MemoryWarning::startWatching(int intervalMs, double threshold)
{
    stopWatching();
    memorywarning::WatchState& state = memorywarning::watchState();
    state.threshold = threshold;
    state.warned = false;
    auto* timer = new QTimer(QCoreApplication::instance());
    // Intervals under a second are raised to one second.
    timer->setInterval(std::max(1000, intervalMs));
    QObject::connect(timer, &QTimer::timeout, [] {
        QFile file(QStringLiteral("/proc/meminfo"));
        if (!file.open(QIODevice::ReadOnly)) return;
        // Goes through the same state as direct calls of checkReading, so a warning given by
        // either silences the other until memory recovers.
        checkReading(file.readAll(), memorywarning::watchState().threshold);
    });
    timer->start();
    state.timer = timer;
}

void MemoryWarning::stopWatching()
{
    memorywarning::WatchState& state = memorywarning::watchState();
    if (state.timer) delete state.timer.data();
    state.timer = nullptr;
    // Forgets an earlier warning, so the next low reading warns again.
    state.warned = false;
}

bool MemoryWarning::watching() { return memorywarning::watchState().timer != nullptr; }
