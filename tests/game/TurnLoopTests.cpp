// The turn loop through the headless player's shell on a started game of the sample chapter:
// raids called off, whole seasons, Sacred Time, the end of a game, a raid refused when shown,
// and the saves on going to the background.
#include "GameTestSupport.h"
#include "TestSupport.h"
#include "game/GameTypes.h"
#include "headless/HeadlessTurnDriver.h"
#include "game/TurnLoop.h"
#include "model/Clan.h"
#include "script/QueueKinds.h"
#include "script/SceneQueue.h"

#include <gtest/gtest.h>

namespace {

class TurnLoopTest : public SampleGameTest {
protected:
    // A game past its opening, on a management turn with nothing due.
    Game& startPlaying(quint32 seed)
    {
        Game& game = start(seed);
        HeadlessTurnDriver opening(game, seed);
        opening.setTakesDecisions(false);
        // The opening and Sacred Time of year 0, then until a season's first turn.
        for (int i = 0; i < 40 && (game.season() == kSacredTime || game.turnInYear() % 2 == 0 || game.year() < 1); ++i)
            opening.playTurn();
        EXPECT_EQ(opening.dispatchRunnableItems(), 0);
        return game;
    }
    // An active clan other than the player's that is not a group.
    static Clan* someRaider()
    {
        for (Clan* clan : Clan::allClans())
            if (!clan->isPlayerClan() && !clan->isGroup() && clan->isActive()) return clan;
        return nullptr;
    }
    static bool queued(const Game& game, const QueueItemPtr& item) { return game.queue().items().contains(item); }
};

// Raids called off by the scripts' lists are dropped in the pass that finds them, and the next
// due item comes up in the same pass; a war threat keeps a cancelled raid going.
TEST_F(TurnLoopTest, RaidsCalledOffAreDroppedAndTheNextItemComesUp)
{
    struct Case {
        const char* list;
        bool threat;
        bool fought;
    };
    const Case cases[] = {{"peaceBond", false, false}, {"peaceBond", true, false}, {"cancelRaids", false, false}, {"cancelRaids", true, true}};
    for (const Case& c : cases) {
        Game& game = startPlaying(11);
        Clan* raider = someRaider();
        ASSERT_NE(raider, nullptr);
        Game::setVariableToClan(QString::fromLatin1(c.list), raider);
        if (c.threat) Game::setVariableToClan(QStringLiteral("warThreat"), raider);
        const QueueItemPtr raid = game.queue().queueRaid(type_Raid, 0, raider->index(), 1);
        const QueueItemPtr news = game.queue().queueScript(QStringLiteral("news_NoRaid"), 0);
        LogCapture log;
        HeadlessTurnDriver driver(game, 5);
        driver.dispatchRunnableItems();
        EXPECT_FALSE(queued(game, raid)) << c.list;
        EXPECT_EQ(!driver.raidRecords().isEmpty(), c.fought) << c.list << " threat " << c.threat;
        const QString why = QStringLiteral("Raid by %1 cancelled due to %2").arg(raider->name(), QString::fromLatin1(c.list));
        EXPECT_EQ(log.contains(why), !c.fought) << why.toStdString();
        EXPECT_FALSE(queued(game, news)) << "the next item came up in the same pass";
        EXPECT_TRUE(driver.played().contains(QStringLiteral("news_NoRaid")));
        Game::reset();
    }
}

// A raid that reaches the showing step while its raider holds the peace bond is refused there:
// the game no longer waits on it, and the loop goes on to the management screen.
TEST_F(TurnLoopTest, ARaidRefusedWhenShownLetsTheLoopGoOn)
{
    Game& game = startPlaying(12);
    Clan* raider = someRaider();
    ASSERT_NE(raider, nullptr);
    Game::setVariableToClan(QStringLiteral("peaceBond"), raider);
    const QueueItemPtr raid = game.queue().queueRaid(type_Raid, 0, raider->index(), 1);
    game.queue().dequeueItem(raid);
    game.setCurrentlyInteracting(raid);
    HeadlessTurnDriver driver(game, 5);
    const int time = game.time();
    driver.loop().setLastManagementScreen(screen_Wealth);
    driver.loop().dispatchScript(raid, true);
    EXPECT_TRUE(game.isInSavableState()) << "the refused raid is no longer the current interaction";
    EXPECT_TRUE(driver.raidRecords().isEmpty());
    ASSERT_FALSE(driver.screensShown().isEmpty()) << "the loop went on";
    EXPECT_EQ(driver.screensShown().last(), screen_Wealth);
    EXPECT_EQ(game.time(), time + 1);
}

// The season button's whole season: two turns of time from a season's first turn, one from its
// second; each pass saves its snapshot and returns to the last management screen.
TEST_F(TurnLoopTest, AWholeSeasonGivesTwoTurnsFromItsFirstTurn)
{
    for (int extra : {0, 1}) {
        Game& game = startPlaying(21);
        HeadlessTurnDriver driver(game, 2);
        driver.setTakesDecisions(false);
        if (extra) driver.playTurn();  // the season's second turn
        ASSERT_NE(game.season(), kSacredTime);
        ASSERT_EQ(game.turnInYear() % 2, extra ? 0 : 1);
        const int time = game.time();
        HeadlessTurnDriver season(game, 3);
        season.loop().setLastManagementScreen(screen_Clan);
        season.loop().setAdvancingEntireSeason(true);
        season.loop().advanceTurn();
        // Scenes that fell due may have come first; time itself moved as the season asked.
        EXPECT_EQ(game.time(), time + (extra ? 1 : 2)) << "from turn " << (extra ? "two" : "one");
        EXPECT_FALSE(season.loop().advancingEntireSeason());
        ASSERT_FALSE(season.screensShown().isEmpty());
        EXPECT_TRUE(season.savePoints().contains(TurnSavePoint::EndOfPass));
        Game::reset();
    }
}

// A pass that ends in Sacred Time saves the snapshot and the year's kept save, then shows the
// Sacred Time screen; leaving it lets no time pass after the new year's first scenes.
TEST_F(TurnLoopTest, SacredTimeKeepsTheYearAndLeavingItPassesNoFurtherTime)
{
    Game& game = startPlaying(31);
    HeadlessTurnDriver driver(game, 4);
    driver.setTakesDecisions(false);
    for (int i = 0; i < 12 && game.season() != kSacredTime; ++i) driver.playTurn();
    ASSERT_EQ(game.season(), kSacredTime);
    const QList<TurnSavePoint> points = driver.savePoints();
    const qsizetype kept = points.lastIndexOf(TurnSavePoint::YearKept);
    ASSERT_GE(kept, 1);
    EXPECT_EQ(points.at(kept - 1), TurnSavePoint::EndOfPass);
    EXPECT_EQ(driver.screensShown().last(), screen_SacredTime);

    const int time = game.time();
    HeadlessTurnDriver leaving(game, 9);
    leaving.setTakesDecisions(false);
    leaving.playTurn();
    EXPECT_EQ(game.time(), time + 1) << "the year's end is the one turn";
    EXPECT_EQ(game.turnInYear(), 1);
    ASSERT_FALSE(leaving.screensShown().isEmpty());
    EXPECT_EQ(leaving.screensShown().last(), screen_FirstOfYear);
    EXPECT_FALSE(leaving.loop().advancingFromSacredTime());
}

// A scene's end with an outcome shows the end screen instead of running the loop on.
TEST_F(TurnLoopTest, TheEndOfAGameShowsItsEndScreen)
{
    struct Case {
        int winLose;
        int screen;
    };
    for (const Case& c : {Case{-1, screen_Lost}, Case{1, screen_Victory}}) {
        Game& game = startPlaying(41);
        HeadlessTurnDriver driver(game, 1);
        const int time = game.time();
        driver.loop().setPriorityScene(true);
        driver.loop().setAdvancingFromSacredTime(true);
        driver.loop().endScriptWithWinLose(c.winLose);
        ASSERT_EQ(driver.screensShown().size(), 1);
        EXPECT_EQ(driver.screensShown().first(), c.screen);
        EXPECT_EQ(game.time(), time) << "no time passes";
        EXPECT_FALSE(driver.loop().priorityScene());
        EXPECT_FALSE(driver.loop().advancingFromSacredTime());
        EXPECT_EQ(driver.savePoints(), QList<TurnSavePoint>{TurnSavePoint::AfterScene});
        Game::reset();
    }
}

// Going to the background saves the screen to come back to, never during an interaction.
TEST_F(TurnLoopTest, SavingBeforeDeactivatingKeepsTheScreenToReturnTo)
{
    Game& game = startPlaying(51);
    HeadlessTurnDriver driver(game, 1);
    TurnLoop& loop = driver.loop();
    loop.setLastManagementScreen(screen_Wealth);
    struct Case {
        int current;
        int kept;
    };
    for (const Case& c : {Case{screen_Scene, screen_Scene}, Case{screen_Emissary, screen_Wealth}, Case{screen_Magic, screen_Magic}}) {
        loop.setCurrentScreen(c.current);
        loop.saveBeforeDeactivating();
        EXPECT_EQ(game.currentScreen(), c.kept) << c.current;
    }
    const qsizetype saves = driver.savePoints().size();
    EXPECT_EQ(saves, 3);
    game.setCurrentlyInteracting(game.queue().queueScript(QStringLiteral("news_NoRaid"), 5));
    LogCapture log;
    loop.saveBeforeDeactivating();
    EXPECT_EQ(driver.savePoints().size(), saves) << "nothing is saved during an interaction";
    EXPECT_TRUE(log.contains(QStringLiteral("NOT saving, currentlyInteracting=")));
}

}  // namespace
