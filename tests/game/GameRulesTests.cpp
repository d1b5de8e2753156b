// The rules of concerns, treasures, skill tests, year names and religion inside a running game
// of the sample chapter: what the start loads and what the game answers.
#include "script/Chapter.h"
#include "model/Clan.h"
#include "game/Concern.h"
#include "game/Game.h"
#include "script/OSL.h"
#include "playerclan/PlayerClan.h"
#include "game/TreasureTable.h"

#include <gtest/gtest.h>

namespace {

// Runs a game seeded with 4242 and checks what its start loads and how it answers about treasures,
// concerns, skill tests and the player's clan. The seed and the concern catalogue are static and
// outlive a game, so they are set before a test starts its game and put back afterwards. Each test
// must call startUnitTest itself, after SetUp, because the seed applies to the next game started.
class GameRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Concern::resetCatalogueForTesting();
        Game::setSeedForNextGame(4242);
    }
    void TearDown() override
    {
        Game::reset();
        Game::setSeedForNextGame(std::nullopt);
        Concern::resetCatalogueForTesting();
    }
};

}  // namespace

TEST_F(GameRulesTest, TheStartLoadsTreasuresAndConcernsAndInstallsTheRules)
{
    Game& game = Game::startUnitTest();
    EXPECT_NE(game.treasureTable().treasureForKey(3), nullptr);
    EXPECT_TRUE(game.treasureTable().treasuresInPool(TreasureTable::kExplorationPool)->contains(1001));
    EXPECT_GT(Concern::templateCount(), 0);
    EXPECT_EQ(Concern::concernWithID(concern_MoraleStress)->lastChangeTime(), game.time());
    // Year names are counted from the chapter's first year: with a first year of 1300, year 2
    // would read "1302". Year 0 has a name of its own.
    EXPECT_EQ(game.yearName(), QString::number(game.chapter().firstYear() + game.year()));
    EXPECT_EQ(game.nameOfYear(0), QStringLiteral("Ancient Lore"));

    // Scripts see one treasure object per key.
    KeyValueCoding* stone = game.treasureForKey(1001);
    ASSERT_NE(stone, nullptr);
    EXPECT_EQ(game.treasureForKey(1001), stone);
    EXPECT_EQ(stone->valueForKey(QStringLiteral("name")).toString(), QStringLiteral("Speaking Stone"));
    EXPECT_EQ(game.treasureForKey(9999), nullptr);
}

TEST_F(GameRulesTest, SkillTestsKeepTheirRecordWithTheGame)
{
    Game& game = Game::startUnitTest();
    InterpreterWorld& world = game;
    int degree = 0;
    world.test(QStringLiteral("Lore"), 3, QStringLiteral("Standard"), vs_Standard, 0, 0, 0, QString(), &degree, true);
    world.test(QStringLiteral("Lore"), 0, QStringLiteral("Standard"), vs_Standard, 0, 0, 0, QString(), &degree, true);
    // Both calls above count, whatever their outcome, and scripts read the tally by key.
    EXPECT_EQ(game.valueForKey(QStringLiteral("totalTests")).toInt(), 2);
    EXPECT_EQ(game.valueForKey(QStringLiteral("passFail")).toInt(), game.passFail());
    EXPECT_FALSE(game.valueForKey(QStringLiteral("lastTest")).toBool());
    // The value comes before the key here. The write must reach the same counter that totalWins()
    // reads.
    game.setValueForKey(5, QStringLiteral("totalWins"));
    EXPECT_EQ(game.totalWins(), 5);

    // A forced roll serves once: the first read gives 4 and clears it, so the second gives 0.
    SkillTests::forceDieRoll(4);
    EXPECT_EQ(world.forcedDieRoll(), 4);
    EXPECT_EQ(world.forcedDieRoll(), 0);
}

TEST_F(GameRulesTest, ThePlayerClansTemplesAndTreasures)
{
    Game& game = Game::startUnitTest();
    Clan* clan = Clan::playerClan();
    ASSERT_NE(clan, nullptr);
    const int goods = clan->goods();
    clan->setTempleSize(1, 2, true);
    // The temple costs 10 goods, but goods stop at zero: a clan with 6 ends with 0, not -4.
    EXPECT_EQ(clan->goods(), qMax(0, goods - 10));
    EXPECT_EQ(clan->levelOfMagic(QStringLiteral("RainCall")), 200);  // Esla's first temple blessing
    // The blessing depends on the temple standing, so size 0 takes the magic back from 200 to 0.
    clan->setTempleSize(0, 2, false);
    EXPECT_EQ(clan->levelOfMagic(QStringLiteral("RainCall")), 0);

    clan->treasures().addTreasure(game.treasureTable().treasureForKey(1005));
    // Stops here if the treasure is missing, since the loop below hands the looked-up treasure
    // straight to useTreasure.
    ASSERT_TRUE(PlayerClan::playerClan()->hasTreasure(1005));
    for (int use = 0; use < 3; ++use) game.useTreasure(clan->treasures().treasureForKey(1005));
    EXPECT_FALSE(clan->hasTreasure(1005));  // worn out, and its news is queued
    bool queued = false;
    // Other news may be waiting too, so the whole queue is searched by name.
    for (const auto& item : game.queue().items()) queued = queued || item->name() == QLatin1String("news_TreasureGone");
    EXPECT_TRUE(queued);
}
