// Limits of the world model's records, each with the reason it has the value it has.
#pragma once

#include "utilities/SaveLimits.h"

// The uses or copies of one held treasure. A saved count outside 1 ... this is refused on
// loading, so merging copies stops here: a treasure list that is written can be read back.
inline constexpr int kMaxTreasureCount = kMaxSavedContainerCount;

// A saved treasure list holds at most this many entries: its count is read back as a
// container count.
inline constexpr int kMaxSavedTreasures = kMaxSavedContainerCount;
