// The year's magic at Sacred Time.
#include "game/SacredTimeMagic.h"

#include "game/Game.h"
#include "model/Clan.h"

#include <algorithm>

// Shares the clan's magic between its area levels and an unallotted rest, both kept in the Clan.
// setLevel works out the rest anew from the budget, so passing allottable() keeps the total
// unchanged.
int SacredTimeMagic::allottedLevels(const Clan& clan)
{
    int sum = 0;
    for (int area = kFirstArea; area <= kLastArea; ++area) sum += clan.sacredTimeMagic(area);
    return sum;
}

int SacredTimeMagic::allottable(const Clan& clan) { return allottedLevels(clan) + clan.magic(); }

int SacredTimeMagic::capOf(Game& game, int area)
{
    if (area < kFirstArea || area > kLastArea) return 0;
    return std::clamp(game.maxMagic(area), 0, kHighestLevel);
}

bool SacredTimeMagic::setLevel(Game& game, Clan& clan, int area, int level, int budget)
{
    if (area < kFirstArea || area > kLastArea || level < 0 || level > capOf(game, area)) return false;
    // The area's old level is swapped for the new: budget 10, sum 6, raising 1 to 3 leaves 10 - (6
    // - 1 + 3) = 2.
    const int remaining = budget - (allottedLevels(clan) - clan.sacredTimeMagic(area) + level);
    if (remaining < 0) return false;
    clan.setSacredTimeMagic(area, level);
    clan.setMagic(remaining);
    return true;
}

bool SacredTimeMagic::canRaiseTo(const Clan& clan, int area, int level)
{
    return level - clan.sacredTimeMagic(area) <= clan.magic();
}
