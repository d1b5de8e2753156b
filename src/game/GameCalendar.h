// The calendar: a year of eleven turns, five seasons of two turns and one Sacred Time turn,
// counted by the game's `time` (turns since the start of year 0). Pure functions of the time,
// shared by the game state, the scene queue and the script built-ins.
#pragma once

#include "game/GameTypes.h"

#include <QString>

inline constexpr int kTurnsPerYear = 11;
// The time at which a new game begins: year 0, turn 10, Late Storm Season.
inline constexpr int kNewGameTime = 9;

// time / 11.
int CalendarYear(int time);
// 1 ... 11.
int CalendarTurnInYear(int time);
// 1 ... 5 for the seasons of two turns, 6 (kSacredTime) for the eleventh turn.
int CalendarSeason(int time);

// The season's names ("Sea Season", "Sea", and the name of the season after it); an index
// outside 1 ... 6 gives a null string.
QString SeasonName(int season);
QString ShortSeasonName(int season);
QString NextSeasonName(int season);
// "Sacred Time" in Sacred Time, else "Early " or "Late " and the season's name by the turn.
QString SeasonNameDetailed(int time);

// Turns from `time` until the next turn of `season`: from a turn of that season, its own second
// turn does not count and the answer is the distance to the same season next year.
int TurnsUntilNext(int time, int season);
// The crop shares harvested in turn `turnInYear`: 5 in turn 6, 4 in turn 7, 2 in either of them
// in a year without summer, 0 in every other turn.
int CropsInTurn(int turnInYear, bool yearWithoutSummer);

// A wait of `seasons` seasons as turns, from turn `turnInYear` of the year: two turns a
// season, eleven a whole five seasons, and one more when the wait passes the Sacred Time turn.
int TurnsForSeasons(int seasons, int turnInYear);
