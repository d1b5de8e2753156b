// Whether a raid by the player clan sets out and reaches its target (the Dark Season, the force
// each kind of raid needs, a dead clan, and the news that follow), and a finished combat entered
// in the raid history.
#include "combat/Combat.h"
#include "game/Concern.h"
#include "game/Game.h"
#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "script/OSL.h"
#include "script/QueueItem.h"
#include "script/SceneQueue.h"
#include "utilities/Dice.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

class RaidArrivalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game::setSeedForNextGame(2024);
        game = &Game::startUnitTest();
        player = PlayerClan::playerClan();
        for (Clan* clan : Clan::allClans())
            if (!clan->isPlayerClan() && !clan->isGroup() && !target) target = clan;
        ASSERT_NE(target, nullptr);
        target->setActive(true);
        target->setIsClose(true);
    }
    void TearDown() override
    {
        Dice::setDicePreference(0);
        Game::reset();
        Game::setSeedForNextGame(std::nullopt);
    }
    // Moves the calendar to the first turn of that season.
    void goToSeason(int season)
    {
        for (int t = 12; t < 24; ++t) {
            game->setTime(t);
            if (game->season() == season) return;
        }
        FAIL() << "no turn of season " << season;
    }
    // The raid of that kind and force becomes the game's battle; answers whether it arrives.
    int send(int kind, int elite, int regular)
    {
        game->setBattle(Combat::raidAgainstBy(kind, *target, Combatant::initWithClan(1, false, regular, elite)));
        Game::setVariableToInteger(QStringLiteral("chosenElite"), elite);
        Game::setVariableToInteger(QStringLiteral("chosenRegular"), regular);
        Game::setVariableToClan(QStringLiteral("otherClan"), target);  // as the raid's callers do
        return player->doesRaidArrive(kind);
    }

    Game* game = nullptr;
    PlayerClan* player = nullptr;
    Clan* target = nullptr;
};

}  // namespace

TEST_F(RaidArrivalTest, EachKindOfRaidNeedsItsForce)
{
    const struct Case {
        int kind;
        int elite, regular;
        bool enough;
    } cases[] = {
        {type_Raid, 7, 15, true},       {type_Raid, 6, 15, false},      {type_Raid, 20, 0, false},
        {type_HonorRaid, 7, 0, true},   {type_HonorRaid, 6, 40, false}, {type_CattleRaid, 2, 4, true},
        {type_CattleRaid, 1, 9, true},  {type_CattleRaid, 1, 8, false}, {type_CattleRaid, 2, 3, false},
        {type_CattleRaid, 3, 1, false},
    };
    goToSeason(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("kind %1: %2 elite, %3 regular").arg(c.kind).arg(c.elite).arg(c.regular).toStdString());
        game->queue().dequeueScript(QStringLiteral("news_TooFewRaiders"));
        const int result = send(c.kind, c.elite, c.regular);
        EXPECT_EQ(result == -2, !c.enough) << result;
        EXPECT_EQ(game->queue().isInQueue(QStringLiteral("news_TooFewRaiders")), !c.enough);
    }
}

TEST_F(RaidArrivalTest, TheDarkSeasonDefeatsARaidUnderItsDread)
{
    goToSeason(4);
    Dice::setDicePreference(1);
    EXPECT_NE(send(type_Raid, 10, 40), -1) << "a d3 of 3 is no failure without the dread";
    Dice::setDicePreference(0);
    player->addConcern(Concern::concernWithID(751, QStringLiteral("the dark"), 1, 5));
    ASSERT_GE(player->levelOfConcern(751), 1);
    Dice::setDicePreference(1);  // every roll its highest: a d3 of 3 still fails under the dread
    EXPECT_EQ(send(type_Raid, 10, 40), -1);
    EXPECT_TRUE(game->queue().isInQueue(QStringLiteral("news_DarkSeasonFailure")));
}

TEST_F(RaidArrivalTest, ARaidOnADeadClanIsCalledOffAndTakesBackTheNewsOfOurHerds)
{
    goToSeason(2);
    Game::setVariableToClan(QStringLiteral("nextDeadClan"), target);
    game->queue().queueScript(QStringLiteral("news_HerdRaidedWhileRaiding"), 2);
    EXPECT_EQ(send(type_Raid, 10, 40), -2);
    EXPECT_TRUE(game->queue().isInQueue(QStringLiteral("news_DeadClanRaid")));
    EXPECT_FALSE(game->queue().isInQueue(QStringLiteral("news_HerdRaidedWhileRaiding")));
}

TEST_F(RaidArrivalTest, ARaidOnACloseNeighbourArrives)
{
    goToSeason(2);
    target->setIsClose(true);
    const int result = send(type_Raid, 10, 40);
    EXPECT_TRUE(result == 1 || result == 0) << result;  // a river crossing may take the raid over
}

TEST_F(RaidArrivalTest, AFinishedCombatEntersTheRaidHistoryAndAnswersTheRaidOmens)
{
    goToSeason(2);
    // A raid on us that the omen told us to leave unanswered.
    player->setOmenOfConcern(557);
    auto defended = Combat::raidByObjective(type_Raid, *target, 0);
    defended->us().doCasualtiesElite(2, 0, 3, 0);
    const int onUs = player->totalRaidsOnUs();
    defended->setState(state_Final);
    defended->setWinner(kThem);
    player->combatOver(*defended);
    EXPECT_EQ(player->totalRaidsOnUs(), onUs + 1);
    ASSERT_NE(player->lastRaided(), nullptr);
    EXPECT_EQ(player->lastRaided()->winner, kThem);
    EXPECT_EQ(player->lastRaided()->usKilled, 5);
    EXPECT_NE(player->omenOfConcern(), 557) << "the omen is answered";
    EXPECT_TRUE(game->queue().isInQueue(QStringLiteral("news_RaidOmen1Ignored")));

    // Our own raid enters the raids by us.
    const int byUs = player->totalRaidsByUs();
    auto attacked = Combat::raidAgainstBy(type_CattleRaid, *target, Combatant::initWithClan(1, false, 10, 2));
    attacked->setWinner(kUs);
    player->combatOver(*attacked);
    EXPECT_EQ(player->totalRaidsByUs(), byUs + 1);
    EXPECT_EQ(player->lastRaid()->type, type_CattleRaid);
}

// A herd raid that nobody saw (under the herd-raid omen, with no more than a dozen fighters) ends
// without a battle, yet drives the target's cattle home, as many head as a won raid's loot takes
// and never more than three quarters of their herd, and no goods, horses or treasure. The news,
// shown as the game shows it (the scene variables reset, the queue item's clan and value set),
// counts the head driven off. A clan with no cattle gives none, and the news does not speak of them.
TEST_F(RaidArrivalTest, AHerdRaidNobodySawDrivesTheTargetsCattleHome)
{
    const struct Case {
        int theirHerds;
        bool cattle;
    } cases[] = {{400, true}, {8, true}, {0, false}};
    goToSeason(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theirHerds);
        game->queue().clear();
        target->setHerds(c.theirHerds);
        target->setHorses(50);
        target->setGoods(200);
        player->setHerds(300);
        const int horses = player->horses();
        const int goods = player->goods();
        player->setOmenOfConcern(556);
        Game::setVariableToInteger(QStringLiteral("chosenHerds"), 77);  // a stale count from an earlier fight
        Game::setVariableToInteger(QStringLiteral("triggerValue"), 77);
        const int treasures = player->treasures().allTreasures().size();
        ASSERT_EQ(send(type_CattleRaid, 2, 8), -3);
        ASSERT_FALSE(game->battle()->wasSpotted());
        const QueueItemPtr item = game->queue().earliestOccurrenceOf(QStringLiteral("news_HerdRaidWin"));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->value().has_value());
        EXPECT_EQ(item->clan(), target->index());
        const int taken = item->value()->integer();
        EXPECT_EQ(Game::integerVariable(QStringLiteral("chosenHerds")), taken);
        EXPECT_EQ(player->herds(), 300 + taken);
        EXPECT_EQ(target->herds(), c.theirHerds - taken);
        EXPECT_EQ(target->horses(), 50);
        EXPECT_EQ(target->goods(), 200);
        EXPECT_EQ(player->horses(), horses);
        EXPECT_EQ(player->goods(), goods);
        EXPECT_EQ(player->treasures().allTreasures().size(), treasures);
        if (c.cattle) {
            // At least two seven-sided dice and two; never more than three quarters of their herd.
            EXPECT_GE(taken, std::min(4, c.theirHerds * 3 / 4));
            EXPECT_LE(taken, c.theirHerds * 3 / 4);
        } else {
            EXPECT_EQ(taken, 0);
        }
        game->osl().resetVariablesBeforeInteractivity();
        game->setVariablesForQueueItem(*item);
        const QString news = game->textFromRunningScript(QStringLiteral("news_HerdRaidWin"));
        SCOPED_TRACE(news.toStdString());
        EXPECT_EQ(news.contains(QStringLiteral("%1 head now graze with our herds").arg(taken)), c.cattle);
        EXPECT_EQ(news.contains(QStringLiteral("the cattle were already on our side")), c.cattle);
        EXPECT_EQ(news.contains(QStringLiteral("the pastures they reached stood empty")), !c.cattle);
    }
}

// A herd raid that was seen coming and called off takes nothing.
TEST_F(RaidArrivalTest, AHerdRaidSeenComingTakesNoCattle)
{
    goToSeason(2);
    target->setHerds(400);
    player->setHerds(300);
    Dice::setDicePreference(-1);  // every roll its lowest: the herders see the raiders and raise the alarm
    const int result = send(type_CattleRaid, 2, 8);
    Dice::setDicePreference(0);
    ASSERT_TRUE(game->battle()->wasSpotted());
    ASSERT_EQ(result, -3);
    EXPECT_TRUE(game->queue().isInQueue(QStringLiteral("news_HerdRaidCancelled")));
    EXPECT_EQ(player->herds(), 300);
    EXPECT_EQ(target->herds(), 400);
}
