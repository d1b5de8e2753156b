// The fortification works of a clan: one bit each in the clan's `fortifications`, which ones may
// be built, and the order in which attacks pull them down. The chapter's "fortData" table gives
// each work's price and worth by its bit.
#pragma once

#include <array>

// The hillfort; the explanation of a clan mentions it.
inline constexpr int kHillfort = 2;
// The works a clan may build: 1, 4, 8, 16, 32 and 64 (the hillfort and the work of 128 come
// only from the chapter's set-up and scenes).
inline constexpr int kBuildableFortifications = 125;
// Destroying works takes them in this order, skipping those not built.
inline constexpr std::array<int, 8> kFortificationDestructionOrder = {64, 8, 16, 1, 32, 4, 128, 2};
// From this many works on, destroyFortifications takes a percentage; 100 or more razes all.
inline constexpr int kFortificationPercentFrom = 10;
inline constexpr int kFortificationRazeAll = 100;
