// Waiting in the UI tests for what a player waits for: the events run (timers, animations,
// deferred deletes) until a condition holds, for at most a bound. Qt's own waiting checks belong
// to its test runner: in a GoogleTest test they only return from the test body, which then
// passes. A test asserts on this helper's answer instead, and says what it waited for:
//
//     ASSERT_TRUE(WaitUntil([&] { return !dialog; }, 3000)) << "the dialog slides out and goes";
#pragma once

#include <QTest>
#include <utility>

// True as soon as `holds()` is true, false when it is still false after `timeoutMs`.
template <class Condition>
[[nodiscard]] bool WaitUntil(Condition&& holds, int timeoutMs = 5000)
{
    return QTest::qWaitFor(std::forward<Condition>(holds), timeoutMs);
}
