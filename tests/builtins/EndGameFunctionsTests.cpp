// The end of a game as a scene declares it: the final state on the game, the chapter's win and
// loss achievements, the progress towards five and ten wins, the cloud counters, and that a game
// books its win and its loss once; and the achievement built-ins scenes call directly.
#include "AchievementTestSupport.h"
#include "FunctionTestSupport.h"

#include "script/ScriptTypes.h"
#include "utilities/CVCloud.h"

#include <QMap>

namespace {

// Runs small scenes that call EndGame and the achievement built-ins, then reads what they left on
// the game, in the recorded achievements and in the chapter's cloud counters. A test starts a
// FunctionsGame first, then FreshCounters, because the counters belong to the chapter that the
// game sets, and then a RecordedAchievements to catch what the scene reports. Arguments reach the
// scenes through script variables such as state, name and percent, so these must be set before the
// run. Every scene sets wentOn after its calls, which tells a call that returned from one that
// stopped the scene.
const char kEndGameScenes[] = R"(
scene scene_End
trigger named
    answer = EndGame(state)
    wentOn = 1
    R

scene scene_EndTwice
trigger named
    answer = EndGame(1)
    answer = EndGame(1)
    wentOn = 1
    R

scene scene_Progress
trigger named
    answer = AchievementProgress(name, percent)
    wentOn = 1
    R

scene scene_Earned
trigger named
    answer = AchievementEarned("Collector")
    answer = AchievementRevealed("Mythographer")
    wentOn = 1
    R
)";

// A counter that a test reads has to be listed here, or a value booked by an earlier test would
// carry over into it.
const QStringList kCounters{kCloudKeyAchievementVictories, kCloudKeyVictories, kCloudKeyLosses, kCloudKeyPlays};

// The chapter's counters start from nothing and are dropped again (made once the game has set
// the chapter they belong to).
struct FreshCounters {
    FreshCounters() { clear(); }
    // Locals go in reverse order, so in these tests the keys are dropped before the game's
    // destructor resets the game.
    ~FreshCounters() { clear(); }
    // A copy would clear the counters when it went, in the middle of a test.
    FreshCounters(const FreshCounters&) = delete;
    FreshCounters& operator=(const FreshCounters&) = delete;
    static void clear()
    {
        // The keys are removed, not set to 0; the tests rely on an absent key reading as 0, as
        // when a win expects no losses.
        for (const QString& key : kCounters) CVCloud::sharedCloudManager().removeChapterKey(key);
    }
};

class EndGameFunctionsTest : public SharedBundleTest<EndGameFunctionsTest> {
public:
    static QString scenes() { return QString::fromLatin1(kEndGameScenes); }

protected:
    static CVCloud& cloud() { return CVCloud::sharedCloudManager(); }
    static int counter(const QString& key) { return cloud().integerForChapterKey(key); }
    // The recorded achievements by name, the chapter's suffix taken off.
    static QMap<QString, int> byName(const RecordedAchievements& achievements, const QString& chapterID)
    {
        QMap<QString, int> names;
        const QMap<QString, int> recorded = achievements.recorded();
        for (auto it = recorded.cbegin(); it != recorded.cend(); ++it) {
            QString name = it.key();
            // With the chapter Galdric, "Won5.Galdric" ends in ".Galdric", so 7 + 1 characters go
            // and "Won5" is left. A name without the suffix is kept whole.
            if (name.endsWith(QLatin1Char('.') + chapterID)) name.chop(chapterID.size() + 1);
            names.insert(name, it.value());
        }
        return names;
    }
};

TEST_F(EndGameFunctionsTest, AWinBooksTheAchievementsOfItsDifficultyAndItsPlaceAmongTheWins)
{
    struct Case {
        const char* what;
        int difficulty;
        int booked;  // wins counted before
        int restores;
        bool wonBefore;
        int starved;
        QMap<QString, int> expected;
        int bookedAfter;
    };
    // An entry of 0 is what revealing an achievement records, so these are shown but not earned.
    const QMap<QString, int> ironManShown{{"IronManEasier", 0}, {"IronMan", 0}, {"IronManHard", 0}, {"IronManHarsh", 0}};
    // The base is taken by value, so the shared map stays as it is, and insert replaces an entry
    // of the same name: {"IronMan", 100} overrides the 0 from ironManShown.
    auto with = [](QMap<QString, int> base, const QMap<QString, int>& more) {
        for (auto it = more.cbegin(); it != more.cend(); ++it) base.insert(it.key(), it.value());
        return base;
    };
    // Difficulties 0 to 3 pick the Easier, plain, Hard and Harsh names. Each win adds 20 to Won5,
    // and Won10 stands at 10 a win: 4 booked wins and this one give 5 * 20 = 100 and 5 * 10 = 50,
    // while 12 wins stay at 100. The rows below five wins expect no Won10 entry at all. A game
    // already won keeps its count of 2 and earns no further Won.
    const std::vector<Case> cases{
        {"first win", 1, 0, 0, false, 0,
         with(ironManShown, {{"Won", 100}, {"FullBelly", 100}, {"IronMan", 100}, {"Won5", 20}}), 1},
        {"fifth win, hard", 2, 4, 0, false, 0,
         with(ironManShown, {{"WonHard", 100}, {"FullBelly", 100}, {"IronManHard", 100}, {"Won5", 100}, {"Won10", 50}}), 5},
        {"twelfth win stays at full marks", 3, 11, 0, false, 0,
         with(ironManShown, {{"WonHarsh", 100}, {"FullBelly", 100}, {"IronManHarsh", 100}, {"Won5", 100}, {"Won10", 100}}), 12},
        {"restored game earns no iron man", 0, 0, 1, false, 0,
         with(ironManShown, {{"WonEasier", 100}, {"FullBelly", 100}, {"Won5", 20}}), 1},
        {"people starved", 1, 1, 0, false, 3, with(ironManShown, {{"Won", 100}, {"IronMan", 100}, {"Won5", 40}}), 2},
        {"already won", 1, 2, 0, true, 0, {{"FullBelly", 100}}, 2},
        {"already won and restored", 1, 2, 1, true, 0, with(ironManShown, {{"FullBelly", 100}}), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FunctionsGame g;
        FreshCounters counters;
        RecordedAchievements achievements;
        // Set after FreshCounters, which would otherwise wipe the earlier wins, and before the
        // scene, which adds to them.
        cloud().setIntegerForChapterKey(c.booked, kCloudKeyAchievementVictories);
        cloud().setIntegerForChapterKey(c.booked, kCloudKeyVictories);
        FunctionsGame::set("difficultyLevel", c.difficulty);
        g.game->setRestores(c.restores);
        g.game->setPlayedToWin(c.wonBefore);
        // Any starvation costs the win its FullBelly, which the row with 3 starved leaves out.
        g.player->setValueForKey(c.starved, QStringLiteral("starvationCount"));
        FunctionsGame::set("state", kGameWon);
        g.run(QStringLiteral("scene_End"));
        EXPECT_EQ(FunctionsGame::integer("wentOn"), 1);
        EXPECT_EQ(g.game->winLose(), kGameWon);
        EXPECT_TRUE(g.game->playedToWin());
        EXPECT_EQ(byName(achievements, g.game->chapterID()), c.expected);
        EXPECT_EQ(counter(kCloudKeyAchievementVictories), c.bookedAfter);
        EXPECT_EQ(counter(kCloudKeyVictories), c.bookedAfter);
        // A win must leave the losses alone.
        EXPECT_EQ(counter(kCloudKeyLosses), 0);
    }
}

TEST_F(EndGameFunctionsTest, AGameEndedTwiceBooksItsWinOnce)
{
    FunctionsGame g;
    FreshCounters counters;
    RecordedAchievements achievements;
    FunctionsGame::set("difficultyLevel", 1);
    g.run(QStringLiteral("scene_EndTwice"));
    EXPECT_EQ(FunctionsGame::integer("wentOn"), 1);
    EXPECT_EQ(counter(kCloudKeyAchievementVictories), 1);
    EXPECT_EQ(counter(kCloudKeyVictories), 1);
    // A second booking would show as 2 on both counters and as 40 here.
    EXPECT_EQ(byName(achievements, g.game->chapterID()).value(QStringLiteral("Won5")), 20);
}

TEST_F(EndGameFunctionsTest, AnEndWithoutAWinIsALossCountedOncePerGame)
{
    struct Case {
        int state;
        bool lostBefore;
        int recorded;            // the final state the game keeps
        const char* achievement; // null: none
        int losses;
        // What playedToLoss() must answer after the run, which differs from lostBefore when this
        // end is the one that marks the loss.
        bool playedToLoss;
        bool refused;            // the call books nothing and marks no end
    };
    for (const Case& c : {Case{kGameLostRival, false, kGameLostRival, "LostRival", 1, true, false},
                          Case{kGameLost, false, kGameLost, "Lost", 1, true, false},
                          Case{kGameLostOoze, false, kGameLostOoze, "LostOoze", 1, true, false},
                          Case{kGameLostDisaster, true, kGameLostDisaster, nullptr, 0, true, false},
                          // An end of 0 counts as a loss, without an achievement, as long as the
                          // game was not played to a loss before; it does not mark the game lost.
                          Case{kContinuing, false, kContinuing, nullptr, 1, false, false},
                          Case{kContinuing, true, kContinuing, nullptr, 0, true, false},
                          // No kind of loss the game knows: a plain loss, so that its save reads back.
                          Case{-12, false, kGameLost, "Lost", 1, true, false},
                          // A state above a win that no save could hold is refused.
                          Case{5, false, kContinuing, nullptr, 0, false, true}}) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << (c.lostBefore ? " after a loss" : ""));
        FunctionsGame g;
        FreshCounters counters;
        RecordedAchievements achievements;
        // Stands in for an earlier loss in the same game: the new state is still recorded, but no
        // loss is counted and no achievement given.
        g.game->setPlayedToLoss(c.lostBefore);
        FunctionsGame::set("state", c.state);
        // Opened just before the run, so that the checks below look at the scene's own lines.
        LogCapture log;
        g.run(QStringLiteral("scene_End"));
        EXPECT_EQ(FunctionsGame::integer("wentOn"), 1);
        EXPECT_EQ(g.game->winLose(), c.recorded);
        EXPECT_EQ(g.game->playedToLoss(), c.playedToLoss);
        EXPECT_FALSE(g.game->playedToWin());
        const QMap<QString, int> expected =
            c.achievement ? QMap<QString, int>{{QString::fromLatin1(c.achievement), 100}} : QMap<QString, int>{};
        EXPECT_EQ(byName(achievements, g.game->chapterID()), expected);
        EXPECT_EQ(counter(kCloudKeyLosses), c.losses);
        EXPECT_EQ(counter(kCloudKeyVictories), 0);
        // The comparison works both ways: the mark must be there in the seven rows that end the
        // game and must be missing in the refused one.
        EXPECT_EQ(log.contains(QStringLiteral("◀︎ ")), !c.refused) << "the end is marked in the log";
        // The warning comes for -12 as well, although that end is still booked as a plain loss.
        EXPECT_EQ(log.contains(QStringLiteral("which is no final state")), c.state == -12 || c.refused);
    }
}

TEST_F(EndGameFunctionsTest, ScenesReportAndRevealAchievements)
{
    FunctionsGame g;
    FreshCounters counters;
    RecordedAchievements achievements;
    Game::setVariableToString(QStringLiteral("name"), QStringLiteral("Learned"));
    FunctionsGame::set("percent", 35);
    g.run(QStringLiteral("scene_Progress"));
    g.run(QStringLiteral("scene_Earned"));
    // Comparing whole maps also rules out extra entries. A progress is recorded as given, an
    // earned achievement as 100 and a revealed one as 0.
    EXPECT_EQ(byName(achievements, g.game->chapterID()),
              (QMap<QString, int>{{"Learned", 35}, {"Collector", 100}, {"Mythographer", 0}}));
}

TEST_F(EndGameFunctionsTest, AProgressOutsideItsRangeOrOfTheWrongKindStopsTheScene)
{
    struct Case {
        const char* name;  // null: a number stands in for the name
        int percent;
        bool percentAsText;
        const char* assertion;
    };
    // 101 and -1 lie just outside the range of 0 to 100. The last two rows use a percent of 50,
    // which is in range, so that only the kind of an argument can be at fault.
    for (const Case& c : {Case{"Learned", 101, false, "AchievementProgress percent 101 not valid"},
                          Case{"Learned", -1, false, "AchievementProgress percent -1 not valid"},
                          Case{"Learned", 50, true, "AchievementProgress percent not number"},
                          Case{nullptr, 50, false, "AchievementProgress achievement not string"}}) {
        SCOPED_TRACE(c.assertion);
        FunctionsGame g;
        FreshCounters counters;
        RecordedAchievements achievements;
        if (c.name) Game::setVariableToString(QStringLiteral("name"), QString::fromLatin1(c.name));
        else FunctionsGame::set("name", 3);
        if (c.percentAsText) Game::setVariableToString(QStringLiteral("percent"), QString::number(c.percent));
        else FunctionsGame::set("percent", c.percent);
        LogCapture log;
        g.run(QStringLiteral("scene_Progress"));
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.assertion)));
        // Nothing sets wentOn in this new game but the line after the call, so 0 means that the
        // scene stopped at the call.
        EXPECT_EQ(FunctionsGame::integer("wentOn"), 0);
        EXPECT_TRUE(achievements.recorded().isEmpty());
    }
}

}  // namespace
