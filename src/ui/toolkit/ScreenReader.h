// Whether a screen reader is running (the controls that step differently under one ask here).
// Tests put an answer in force; otherwise the accessibility bridge's state answers.
#pragma once

#include <optional>

bool ScreenReaderRunning();
void SetScreenReaderRunningForTesting(std::optional<bool> running);
