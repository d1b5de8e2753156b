// Whether the program runs under the test runner. The test main sets it; while it is set,
// crash capture, state restoration, sound, announcements, analytics and achievements stay
// off, the tutorial is off and the log writes to a temporary file.
#pragma once

bool RunningUnitTests();
void SetRunningUnitTests(bool running);
