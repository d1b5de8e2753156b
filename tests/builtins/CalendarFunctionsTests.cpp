// The calendar as scenes ask it: the year, which season it is, the turn delay until a season
// begins, and the ordinal of the ruler's year.
#include "FunctionTestSupport.h"

#include "game/GameCalendar.h"
#include "builtins/OSLFunctions.h"

namespace {

const char* const kNames[] = {"GameYear",       "IsSeaSeason",    "IsFireSeason",     "IsEarthSeason",
                              "IsDarkSeason",   "IsStormSeason",  "IsSacredTime",     "IsCropSeason",
                              "IsRaidingSeason", "NextSeaSeason", "NextFireSeason",   "NextEarthSeason",
                              "NextDarkSeason", "NextStormSeason", "NextSacredTime",  "NextRaidingSeason",
                              "OrdinalChiefYear"};

QString askScenes()
{
    QString text;
    for (const char* name : kNames)
        text += QStringLiteral("\nscene scene_Ask%1\ntrigger named\n    answer = %1()\n    R\n").arg(QLatin1String(name));
    return text;
}

class CalendarFunctionsTest : public SharedBundleTest<CalendarFunctionsTest> {
public:
    static QString scenes() { return askScenes(); }

protected:
    static OSLValue ask(FunctionsGame& g, const char* name)
    {
        g.run(QStringLiteral("scene_Ask%1").arg(QLatin1String(name)));
        return FunctionsGame::value("answer");
    }
};

TEST_F(CalendarFunctionsTest, TheSeasonsAndTheTurnsUntilTheyBegin)
{
    struct Case {
        int time;
        const char* name;
        int expected;
    };
    const std::vector<Case> cases{
        // The first turn of a new game: late in the Storm season of year 0.
        {kNewGameTime, "GameYear", 0},
        {kNewGameTime, "IsStormSeason", 1},
        {kNewGameTime, "IsRaidingSeason", 1},
        {kNewGameTime, "IsCropSeason", 0},
        {kNewGameTime, "IsSacredTime", 0},
        {kNewGameTime, "NextSacredTime", 20001},
        {kNewGameTime, "NextSeaSeason", 20002},
        {kNewGameTime, "NextStormSeason", 20010},
        // Sacred Time.
        {32, "IsSacredTime", 1},
        {32, "IsRaidingSeason", 0},
        {32, "NextSacredTime", 20011},
        {32, "GameYear", 2},
        // Either turn of the Sea season waits for next year's.
        {33, "IsSeaSeason", 1},
        {33, "IsCropSeason", 1},
        {33, "NextSeaSeason", 20011},
        {34, "NextSeaSeason", 20010},
        {34, "NextFireSeason", 20001},
        // The first turn of the Fire season: the Storm season is nearer than next year's Fire.
        {35, "IsFireSeason", 1},
        {35, "NextRaidingSeason", 20006},
        {35, "NextFireSeason", 20011},
        // The Earth and Dark seasons.
        {37, "IsEarthSeason", 1},
        {37, "IsCropSeason", 1},
        {37, "NextEarthSeason", 20011},
        {37, "NextDarkSeason", 20002},
        {40, "IsDarkSeason", 1},
        {40, "NextEarthSeason", 20008},
        // The last turn of the Storm season.
        {42, "NextRaidingSeason", 20004},
        {42, "NextStormSeason", 20010},
        {42, "NextSacredTime", 20001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " at time " << c.time);
        FunctionsGame g;
        g.game->setTime(c.time);
        const OSLValue answer = ask(g, c.name);
        EXPECT_TRUE(answer.isNumber());
        EXPECT_EQ(answer.integerValue(), c.expected);
    }
}

TEST_F(CalendarFunctionsTest, ExactlyOneSeasonHoldsInEveryTurnOfTheYear)
{
    const char* const seasons[] = {"IsSeaSeason", "IsFireSeason", "IsEarthSeason", "IsDarkSeason", "IsStormSeason", "IsSacredTime"};
    for (int time = 22; time < 33; ++time) {
        SCOPED_TRACE(testing::Message() << "time " << time);
        FunctionsGame g;
        g.game->setTime(time);
        int holding = 0;
        for (const char* season : seasons) holding += ask(g, season).integerValue();
        EXPECT_EQ(holding, 1);
    }
}

TEST_F(CalendarFunctionsTest, TheOrdinalOfTheRulersYear)
{
    struct Case {
        int years;  // since the first ruler took office
        const char* expected;
    };
    for (const Case& c : {Case{0, "first"}, Case{2, "third"}, Case{11, "twelfth"}, Case{12, "13th"},
                          Case{19, "20th"}, Case{20, "21st"}, Case{21, "22nd"}, Case{22, "23rd"},
                          Case{23, "24th"}, Case{29, "30th"}, Case{-1, "0th"}}) {
        SCOPED_TRACE(c.expected);
        FunctionsGame g;
        // The chapter's first ruler took office before the game began; here it is year 1.
        g.game->rulers().changeRuler(g.leaders[0], 1);
        const int office = g.game->rulers().yearRulerGainedOffice(1);
        g.game->setTime((office + c.years) * kTurnsPerYear + 3);
        const OSLValue answer = ask(g, "OrdinalChiefYear");
        EXPECT_TRUE(answer.isString());
        EXPECT_EQ(answer.stringValue(), QString::fromLatin1(c.expected));
    }
}

TEST(ReignOrdinal, LaterYearsTakeTheirEnglishEndings)
{
    struct Case {
        int years;
        const char* expected;
    };
    for (const Case& c : {Case{30, "31st"}, Case{31, "32nd"}, Case{32, "33rd"}, Case{33, "34th"},
                          Case{110, "111th"}, Case{111, "112th"}, Case{112, "113th"}, Case{120, "121st"}})
        EXPECT_EQ(OSLFunctions::ordinalOfReignYear(c.years), QString::fromLatin1(c.expected)) << c.years;
}

}  // namespace
