// The year's magic allotted at Sacred Time: each of the ten magic areas holds a level from 0 to
// the chapter's cap (at most 3), and a level costs as many points as its number, so the clan's
// unallotted magic is what it had to allot less the sum of the levels. The Sacred Time screen
// and the headless player change the levels through this one rule.
#pragma once

class Clan;
class Game;

namespace SacredTimeMagic {

constexpr int kFirstArea = 1;
constexpr int kLastArea = 10;
// No area holds more than three levels, whatever the chapter's cap.
constexpr int kHighestLevel = 3;

// The sum of the ten areas' levels.
int allottedLevels(const Clan& clan);
// The magic there is to allot: the levels allotted so far plus the clan's unallotted magic.
int allottable(const Clan& clan);
// The highest level the area may hold: the chapter's cap, at most kHighestLevel (0 for an area
// outside 1 to 10).
int capOf(Game& game, int area);
// Sets the area's level and makes the clan's unallotted magic `budget` less the sum of the
// levels. Refused, with nothing changed, for an area outside 1 to 10, a level below 0 or above
// the area's cap, or a change that would leave the clan's magic below 0.
bool setLevel(Game& game, Clan& clan, int area, int level, int budget);
// Whether the unallotted magic covers raising the area from its level to `level`: each step
// costs one point.
bool canRaiseTo(const Clan& clan, int area, int level);

}  // namespace SacredTimeMagic
