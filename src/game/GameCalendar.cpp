// The calendar's arithmetic and the season name tables.
#include "game/GameCalendar.h"

namespace {

// Converts a running turn count into year, turn and season, names the seasons, and measures waits
// in turns. The functions of time rest on division and remainder by kTurnsPerYear, so time must
// not be negative, or the remainder would be too. The name functions share one table through
// namesOf, whose null answer they turn into a null string.
struct SeasonNames {
    const char* name;
    const char* shortName;
    const char* nextName;
};

// Indexed by season - 1.
constexpr SeasonNames kSeasonNames[] = {
    {"Sea Season", "Sea", "Fire Season"},
    {"Fire Season", "Fire", "Earth Season"},
    {"Earth Season", "Earth", "Dark Season"},
    {"Dark Season", "Dark", "Storm Season"},
    {"Storm Season", "Storm", "Sacred Time"},
    {"Sacred Time", "Sacred", "Sea Season"},
};

const SeasonNames* namesOf(int season)
{
    if (season < kSeaSeason || season > kSacredTime) return nullptr;
    return &kSeasonNames[season - 1];
}

}  // namespace

int CalendarYear(int time)
{
    return time / kTurnsPerYear;
}

int CalendarTurnInYear(int time)
{
    return time % kTurnsPerYear + 1;
}

int CalendarSeason(int time)
{
    // Integer halving pairs the turns: remainders 8 and 9 both give 5, and the lone remainder 10
    // gives 6.
    return (time % kTurnsPerYear) / 2 + 1;
}

QString SeasonName(int season)
{
    const SeasonNames* names = namesOf(season);
    return names ? QString::fromLatin1(names->name) : QString();
}

QString ShortSeasonName(int season)
{
    const SeasonNames* names = namesOf(season);
    return names ? QString::fromLatin1(names->shortName) : QString();
}

QString NextSeasonName(int season)
{
    const SeasonNames* names = namesOf(season);
    return names ? QString::fromLatin1(names->nextName) : QString();
}

QString SeasonNameDetailed(int time)
{
    const int season = CalendarSeason(time);
    // Handled first because turn 11 is odd and would otherwise be called Early.
    if (season == kSacredTime) return SeasonName(season);
    const bool early = CalendarTurnInYear(time) % 2 == 1;
    return (early ? QStringLiteral("Early ") : QStringLiteral("Late ")) + SeasonName(season);
}

int TurnsUntilNext(int time, int season)
{
    if (season < kSeaSeason || season > kSacredTime) return 0;  // no such season ever comes
    // Starting at 2 steps over the season's own second turn: from time 0, Sea Season is 11 turns
    // away, not 1.
    int k = CalendarSeason(time) == season ? 2 : 1;
    while (CalendarSeason(time + k) != season) ++k;
    return k;
}

int CropsInTurn(int turnInYear, bool yearWithoutSummer)
{
    if (turnInYear != 6 && turnInYear != 7) return 0;
    if (yearWithoutSummer) return 2;
    return turnInYear == 6 ? 5 : 4;
}

int TurnsForSeasons(int seasons, int turnInYear)
{
    const int d = 2 * (seasons % 5);
    int turns = kTurnsPerYear * (seasons / 5) + d;
    const int reached = turnInYear + d;
    // Landing on turn 11 counts as passing it: one season from turn 9 reaches 11 and takes 3
    // turns.
    if (reached % kTurnsPerYear == 0 || reached > kTurnsPerYear) ++turns;
    return turns;
}
