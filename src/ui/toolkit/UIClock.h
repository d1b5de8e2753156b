// Time for the interface's own animations that are not Qt animations (the counting labels):
// the current time, a display-link timer that ticks on every second screen refresh, and blocks
// run after a delay. The system clock serves the game; tests install a clock they move by hand.
#pragma once

#include <functional>
#include <memory>

// A running display-link timer; it stops when invalidated or destroyed.
class DisplayLink {
public:
    virtual ~DisplayLink() = default;
    virtual void invalidate() = 0;
};

class UIClock {
public:
    virtual ~UIClock() = default;

    // Seconds since a fixed point of this run.
    virtual double now() const = 0;
    // Calls `tick` on every second screen refresh (about 30 times a second) until invalidated.
    virtual std::unique_ptr<DisplayLink> makeDisplayLink(std::function<void()> tick) = 0;
    // Runs `block` on the main queue after `seconds`.
    virtual void runAfter(double seconds, std::function<void()> block) = 0;

    // The clock in force: the system clock unless a test installed another.
    static UIClock& current();
    // Installs `clock` (not owned); nullptr goes back to the system clock.
    static void setCurrent(UIClock* clock);
};
