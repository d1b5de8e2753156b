// The calendar: years, seasons and turns from the time, season names, waits until a season,
// crops, and waits counted in seasons.
#include "game/GameCalendar.h"

#include <gtest/gtest.h>

namespace {

// One expected reading of the calendar for a given time. Years count from 0, but turns run from 1
// to 11 and seasons from 1 to 6.
struct TimeCase {
    int time;
    int year;
    int turnInYear;
    int season;
    const char* detailed;
};

// Eleven turns make a year: five seasons of two turns each, then Sacred Time alone in turn 11.
// Time 38 is 3 * 11 + 5, so it falls in year 3, turn 6, the second ("Late") turn of season 3.
TEST(Calendar, TimeGivesYearTurnAndSeason)
{
    const TimeCase cases[] = {
        {0, 0, 1, 1, "Early Sea Season"},
        {1, 0, 2, 1, "Late Sea Season"},
        {9, 0, 10, 5, "Late Storm Season"},     // a new game
        {10, 0, 11, 6, "Sacred Time"},
        {11, 1, 1, 1, "Early Sea Season"},
        {12, 1, 2, 1, "Late Sea Season"},
        {20, 1, 10, 5, "Late Storm Season"},
        {21, 1, 11, 6, "Sacred Time"},
        {38, 3, 6, 3, "Late Earth Season"},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(CalendarYear(c.time), c.year);
        EXPECT_EQ(CalendarTurnInYear(c.time), c.turnInYear);
        EXPECT_EQ(CalendarSeason(c.time), c.season);
        EXPECT_EQ(SeasonNameDetailed(c.time), QString::fromUtf8(c.detailed));
    }
}

TEST(Calendar, EveryTimeHasAValidSeasonAndTurn)
{
    // Forty whole years, times 0 to 439, so the step from turn 11 back to turn 1 is crossed again
    // and again.
    for (int time = 0; time < 11 * 40; ++time) {
        EXPECT_GE(CalendarSeason(time), 1);
        EXPECT_LE(CalendarSeason(time), 6);
        EXPECT_GE(CalendarTurnInYear(time), 1);
        EXPECT_LE(CalendarTurnInYear(time), 11);
    }
}

TEST(Calendar, SeasonNameTables)
{
    EXPECT_EQ(SeasonName(kSeaSeason), QStringLiteral("Sea Season"));
    EXPECT_EQ(ShortSeasonName(kSacredTime), QStringLiteral("Sacred"));
    EXPECT_EQ(NextSeasonName(kSacredTime), QStringLiteral("Sea Season"));
    EXPECT_EQ(NextSeasonName(kStormSeason), QStringLiteral("Sacred Time"));
    EXPECT_EQ(SeasonName(kSacredTime), QStringLiteral("Sacred Time"));
    // Seasons are numbered from 1, so 0 and 7 lie just outside the tables and must give a null
    // string, not a neighbour's name.
    EXPECT_TRUE(SeasonName(0).isNull());
    EXPECT_TRUE(ShortSeasonName(7).isNull());
}

// The wait runs to the first turn of the season's next occurrence, never to the one under way.
// From time 11 the next Sea Season starts at 22, hence 11 turns; from time 12 it is 10.
TEST(Calendar, TurnsUntilNextSeason)
{
    struct Case {
        int time;
        int season;
        int turns;
    };
    const Case cases[] = {
        {11, kSeaSeason, 11},   // early Sea: its own second turn does not count
        {12, kSeaSeason, 10},   // late Sea
        {11, kSacredTime, 10},
        {9, kSacredTime, 1},
        {10, kSacredTime, 11},
        {10, kSeaSeason, 1},
        {9, kStormSeason, 10},   // late Storm: the next Storm Season begins at time 19
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.time).arg(c.season).toStdString());
        EXPECT_EQ(TurnsUntilNext(c.time, c.season), c.turns);
    }
    EXPECT_EQ(TurnsUntilNext(11, kNoMoreSeasons), 0);
}

// The second argument lowers the yield of both turns to 2. Turns 5 and 8 pin the edges, where
// nothing comes in.
TEST(Calendar, CropsComeInTurnsSixAndSeven)
{
    EXPECT_EQ(CropsInTurn(6, false), 5);
    EXPECT_EQ(CropsInTurn(7, false), 4);
    EXPECT_EQ(CropsInTurn(6, true), 2);
    EXPECT_EQ(CropsInTurn(7, true), 2);
    EXPECT_EQ(CropsInTurn(5, false), 0);
    EXPECT_EQ(CropsInTurn(8, true), 0);
}

// A season costs two turns, with one more when the wait reaches turn 11. Three seasons from turn 5
// reach 5 + 6 = 11 and take 7; from turn 1 they reach only 7 and take 6.
TEST(Calendar, WaitsInSeasonsCountTheSacredTimeTurnTheyPass)
{
    struct Case {
        int seasons;
        int turnInYear;
        int turns;
    };
    const Case cases[] = {
        {1, 9, 3},    // 9 + 2 = 11: passes Sacred Time
        {1, 10, 3},   // 12 > 11
        {1, 2, 2},
        {5, 1, 11},
        {5, 11, 12},
        {5, 3, 11},
        {3, 1, 6},
        {3, 5, 7},
        {3, 6, 7},
        {0, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 seasons at turn %2").arg(c.seasons).arg(c.turnInYear).toStdString());
        EXPECT_EQ(TurnsForSeasons(c.seasons, c.turnInYear), c.turns);
    }
}

}  // namespace
