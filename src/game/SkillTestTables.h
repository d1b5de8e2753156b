// The tables of the skill test, in the order the rules give them: the sides of the degree die
// by opposition level (D), the percentage points of a modifier (P) and the base chance by
// tested rating and opposition level (B).
#pragma once

#include "script/ScriptTypes.h"

// D: sides of the degree-of-success die by opposition level; slot 0 is never read.
inline constexpr int kDegreeDieSides[vs_SIZE] = {0, 4, 4, 4, 5, 6};

// P: percentage points of a modifier of 0 ... 10 steps.
inline constexpr int kModifierPercent[11] = {0, 10, 15, 20, 24, 28, 31, 34, 36, 38, 39};

// The highest rating with a row of its own; higher ratings use its row.
inline constexpr int kHighestTestedRating = 6;

// B: base chance in percent by tested rating (rows) and opposition level (columns); column 0
// is never used, and row 0 is never reached (a rating below 1 fails at once).
inline constexpr int kBaseChance[kHighestTestedRating + 1][vs_SIZE] = {
    //      Easy  Standard  Combat  Hard  Heroic
    {-1, 0, 0, 0, 0, 0},
    {-1, 20, 5, 5, 0, 0},
    {-1, 40, 20, 20, 5, 0},
    {-1, 60, 40, 35, 20, 5},
    {-1, 80, 60, 50, 40, 20},
    {-1, 100, 80, 65, 60, 40},
    {-1, 120, 100, 80, 80, 60},
};

// The percentage points of a modifier of any size: beyond ten steps each step adds one more.
constexpr int ModifierPercent(int m)
{
    if (m >= 0 && m <= 10) return kModifierPercent[m];
    if (m < 0 && m >= -10) return -kModifierPercent[-m];
    if (m > 10) return m + kModifierPercent[10] - 10;
    return m - (kModifierPercent[10] - 10);
}

static_assert(ModifierPercent(11) == 40 && ModifierPercent(10) == 39 && ModifierPercent(-11) == -40);
