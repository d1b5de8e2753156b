// The turn: preparing it, moving time on with the season's opening scripts and the year's end.
#include "utilities/CVCloud.h"
#include "script/Chapter.h"
#include "chapters/GaldricGame.h"
#include "GameTestSupport.h"
#include "model/Clan.h"
#include "game/GameTypes.h"
#include "playerclan/PlayerClan.h"
#include "platform/NotificationCenter.h"
#include "script/OSL.h"
#include "utilities/RandomSource.h"
#include "utilities/RuntimeHelpers.h"
#include "script/ScriptManager.h"
#include "script/ScriptVariableNames.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Starts the sample chapter for each test, empties its scene queue and adds a clan that counts its
// turns. Tests set the time directly and then call advanceTurn() or aboutToAdvanceTurn(). A year
// has 11 turns, and the last of them, time % 11 == 10, is Sacred Time.
class GameTurnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game = &Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 0);
        // Whatever the start has queued is dropped, so that a test finds only what it queued
        // itself or what the turn added.
        game->queue().clear();
        // A clan of the registry that counts its turns beside the chapter's own.
        counting = static_cast<CountingClan*>(Clan::adopt(std::make_unique<CountingClan>()));
    }
    void TearDown() override { Game::reset(); }
    // This script variable goes up by one when a season's opening script runs. Tests compare it
    // with an earlier reading, not with a fixed number.
    int seasonsSeen() const { return Game::integerVariable(QStringLiteral("seasonsSeen")); }

    class CountingClan : public Clan {
    public:
        // Clan's own turn is not called, so this clan does nothing but count how often the game
        // moves it on.
        void advanceTurn() override { ++turns; }
        int turns = 0;
    };

    // The registry owns this clan, since adopt() takes it over by unique_ptr; the pointer is only
    // for reading the count.
    CountingClan* counting = nullptr;
    Game* game = nullptr;
};

TEST_F(GameTurnTest, FromNineToTenToElevenTheSeasonsOpen)
{
    int updates = 0;
    const auto token = NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("kUpdateUINotification"), [&](const Notification&) { ++updates; }, game);
    const int seen = seasonsSeen();
    SceneMetadata* waiting = game->scripts().metadataForName(QStringLiteral("scene_Feast"));
    // This count falls at the year's end. It must still be 2 after the move into Sacred Time and
    // drop to 1 on the next turn.
    waiting->noRepeat = 2;

    game->advanceTurn();  // Late Storm Season of year 0 to Sacred Time: no opening script in year 0
    EXPECT_EQ(game->time(), 10);
    EXPECT_EQ(seasonsSeen(), seen);
    EXPECT_TRUE(game->currentRumor().isEmpty());
    EXPECT_EQ(waiting->noRepeat, 2);
    EXPECT_EQ(counting->turns, 1);

    game->advanceTurn();  // the year ends, then Sea Season of year 1 opens
    EXPECT_EQ(game->time(), 11);
    EXPECT_EQ(waiting->noRepeat, 1);
    EXPECT_EQ(seasonsSeen(), seen + 1);
    EXPECT_EQ(Game::stringVariable(QStringLiteral("seasonName")), QStringLiteral("SeaSeason"));

    game->advanceTurn();  // the second turn of a season opens nothing
    EXPECT_EQ(seasonsSeen(), seen + 1);
    // One notification for each of the three turns, whether or not a season opened.
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(counting->turns, 3);
    // The observer holds a reference to the local counter, so it must go before the test returns.
    NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(GameTurnTest, SacredTimeOfYearOneOpensWithItsScriptAndARumour)
{
    // Time 20 is the turn before Sacred Time of year 1: 21 = 1 * 11 + 10.
    game->setTime(20);
    game->queue().queueScript(QStringLiteral("scene_Feast"), 3);
    game->advanceTurn();
    EXPECT_EQ(game->time(), 21);
    EXPECT_EQ(Game::stringVariable(QStringLiteral("seasonName")), QStringLiteral("SacredTime"));
    EXPECT_EQ(game->currentRumor(), QStringLiteral("news_AmberTraders"));
    // Moving on a turn also takes one from the wait of a queued scene, here from 3 to 2.
    EXPECT_EQ(game->queue().items().first()->turnsLeft(), 2);

    // advanceTurn() picks the rumour, but it enters the queue only with this call, due at once.
    game->checkForRumor();
    EXPECT_TRUE(game->queue().isInQueue(QStringLiteral("news_AmberTraders")));
    EXPECT_EQ(game->queue().earliestOccurrenceOf(QStringLiteral("news_AmberTraders"))->turnsLeft(), 0);
}

TEST_F(GameTurnTest, LaterSacredTimesNeverRunOutOfRumours)
{
    // Once the first rumour has been heard, the sample chapter's gossip comes round year after
    // year; a deferred rumour waits four turns.
    QSet<QString> heard;
    for (int year = 1; year <= 6; ++year) {
        // The turn before Sacred Time, so that the advance picks this year's rumour: for year 1
        // that is 20, moving to 21.
        game->setTime(year * 11 + 9);
        game->advanceTurn();
        ASSERT_FALSE(game->currentRumor().isEmpty()) << "year " << year;
        heard.insert(game->currentRumor());
        // Cleared first, so that the entry looked up below is the one this call adds and not one
        // left from before.
        game->queue().clear();
        game->checkForRumor();
        const QueueItemPtr queued = game->queue().earliestOccurrenceOf(game->currentRumor());
        ASSERT_TRUE(queued);
        EXPECT_EQ(queued->turnsLeft(), game->currentRumor() == QStringLiteral("news_RaidersInTheHills") ? 4 : 0);
        game->queue().clear();
        game->advanceTurn();  // the year ends
        game->runScript(game->currentRumor());
    }
    // Before anything shakes the sky the chapter tells only its early rumours, and the hint of
    // the clan's goal.
    const QSet<QString> early = {QStringLiteral("news_GoalHint"), QStringLiteral("news_AmberTraders"),
                                 QStringLiteral("news_WolfWinter"), QStringLiteral("news_HorseFair"),
                                 QStringLiteral("news_RaidersInTheHills")};
    EXPECT_TRUE(early.contains(heard)) << QStringList(heard.values()).join(' ').toStdString();
    // Six years must bring at least three different rumours, so one rumour repeated every year
    // would fail.
    EXPECT_GE(heard.size(), 3) << QStringList(heard.values()).join(' ').toStdString();
}

TEST_F(GameTurnTest, TheYearsEndRaisesTheHighestYearReached)
{
    CVCloud& cloud = CVCloud::sharedCloudManager();
    // The cloud store is shared and may hold a year from an earlier test, which would hide the
    // rise.
    cloud.setIntegerForChapterKey(0, kCloudKeyYear);
    game->setTime(32);  // Sacred Time of year 2
    // The move from 32 to 33 enters year 3, but the year stored is 2, the one that has just ended.
    game->advanceTurn();
    EXPECT_EQ(cloud.integerForChapterKey(kCloudKeyYear), 2);
    game->setTime(10);  // a lower year leaves it
    game->advanceTurn();
    EXPECT_EQ(cloud.integerForChapterKey(kCloudKeyYear), 2);
}

TEST_F(GameTurnTest, PreparingATurnAsksForARandomSceneOnOddTurns)
{
    game->aboutToAdvanceTurn();  // time 9, nothing due
    ASSERT_EQ(game->queue().items().size(), 1);
    EXPECT_EQ(game->queue().items().first()->name(), QStringLiteral("scene_RANDOM"));
    EXPECT_EQ(game->timeOfLastCheck(), 9);

    LogCapture log;
    game->aboutToAdvanceTurn();
    EXPECT_TRUE(log.contains(QStringLiteral("aboutToAdvanceTurn called again for same turn")));
    // The second call for time 9 is logged and must not queue another random scene.
    EXPECT_EQ(game->queue().items().size(), 1);
}

TEST_F(GameTurnTest, ADueSceneOrRaidTakesThePlaceOfTheRandomScene)
{
    struct Case {
        const char* label;
        std::function<void(SceneQueue&)> queue;
        bool randomQueued;
    };
    // A raid or a scene that is due, even an overdue one at -1, keeps the random scene out. News
    // does not count as a scene, and a scene two turns away is not due yet.
    const Case cases[] = {
        {"raid", [](SceneQueue& q) { q.queueRaid(type_Raid, 0, 2, 1); }, false},
        {"scene", [](SceneQueue& q) { q.queueScript(QStringLiteral("scene_Feast"), -1); }, false},
        {"news", [](SceneQueue& q) { q.queueScript(QStringLiteral("news_FirstShoots"), 0); }, true},
        {"later scene", [](SceneQueue& q) { q.queueScript(QStringLiteral("scene_Feast"), 2); }, true},
    };
    int time = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        game->queue().clear();
        game->setTime(time);
        // Steps of two give 9, 11, 13 and 15. These are all odd turns outside Sacred Time, and no
        // time comes twice, so the check for a repeated call stays out of the way.
        time += 2;
        c.queue(game->queue());
        game->aboutToAdvanceTurn();
        EXPECT_EQ(game->queue().isInQueue(QStringLiteral("scene_RANDOM")), c.randomQueued);
    }
}

TEST_F(GameTurnTest, EvenTurnsAndSacredTime)
{
    game->setTime(12);
    game->aboutToAdvanceTurn();
    EXPECT_TRUE(game->queue().items().isEmpty());
    game->setTime(21);  // Sacred Time on an odd turn: the turn loop never prepares it
    EXPECT_THROW(game->aboutToAdvanceTurn(), NSInternalInconsistencyException);
}

TEST(GameWhenTriggers, RunFromTheSecondYearOn)
{
    // Replaces the trigger check with a counter, so the chapter's own triggers don't run and the
    // calls can be counted.
    struct Counting : GaldricGame {
        int whens = 0;
        void checkForWhenTriggers() override { ++whens; }
    };
    Counting game;
    game.initWithChapter(std::shared_ptr<Chapter>(Chapter::initWithURL(BundleResourceURL(QStringLiteral("Galdric"), QStringLiteral("lua")))));
    game.setTime(12);  // year 1
    game.aboutToAdvanceTurn();
    EXPECT_EQ(game.whens, 0);
    // 22 / 11 = 2, so this is the very first turn of year 2. Like 12 it is even, which keeps the
    // random scene out of both calls.
    game.setTime(22);  // year 2
    game.aboutToAdvanceTurn();
    EXPECT_EQ(game.whens, 1);
}

}  // namespace
