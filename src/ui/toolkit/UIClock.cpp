// The system clock: a monotonic timer, QTimer display links and the main queue.
#include "ui/toolkit/UIClock.h"

#include "utilities/BlockScheduling.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {
// Every second refresh of a 60 Hz screen.
constexpr int kDisplayLinkIntervalMs = 33;

class TimerDisplayLink : public DisplayLink {
public:
    explicit TimerDisplayLink(std::function<void()> tick)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kDisplayLinkIntervalMs);
        // The timer is a member of the link, so destroying the link ends the connection and the
        // ticks with it.
        QObject::connect(&m_timer, &QTimer::timeout, std::move(tick));
        m_timer.start();
    }
    void invalidate() override { m_timer.stop(); }

private:
    QTimer m_timer;
};

class SystemClock : public UIClock {
public:
    // Started once, so now() counts up from the construction of this clock.
    SystemClock() { m_elapsed.start(); }
    double now() const override { return double(m_elapsed.nsecsElapsed()) / 1e9; }
    std::unique_ptr<DisplayLink> makeDisplayLink(std::function<void()> tick) override
    {
        return std::make_unique<TimerDisplayLink>(std::move(tick));
    }
    void runAfter(double seconds, std::function<void()> block) override
    {
        RunBlockAfterDelay(std::move(block), seconds);
    }

private:
    QElapsedTimer m_elapsed;
};

UIClock* g_installed = nullptr;
}  // namespace

UIClock& UIClock::current()
{
    // Built at the first call, even when another clock is installed.
    static SystemClock system;
    return g_installed ? *g_installed : system;
}

// Best switched between counts: a count under way keeps a lastUpdate from the old clock, whose
// zero point may differ, and its next step would mix the two.
void UIClock::setCurrent(UIClock* clock) { g_installed = clock; }
