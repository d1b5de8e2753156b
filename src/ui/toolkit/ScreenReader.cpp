// Whether a screen reader is running.
#include "ui/toolkit/ScreenReader.h"

#include <QAccessible>

namespace {
std::optional<bool> gOverride;
}

bool ScreenReaderRunning() { return gOverride ? *gOverride : QAccessible::isActive(); }
void SetScreenReaderRunningForTesting(std::optional<bool> running) { gOverride = running; }
