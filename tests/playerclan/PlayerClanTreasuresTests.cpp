// Treasures and quasi-treasures of the player clan, the rewards list, renown and exotic goods.
#include "PlayerClanTestSupport.h"

#include "AchievementTestSupport.h"

#include "game/Treasure.h"
#include "game/TreasureTable.h"
#include "utilities/AchievementStore.h"
#include "utilities/AchievementsVh.h"

namespace {


// A key missing from the table is reported with its number, but EXPECT_NE does not stop the test,
// so the null pointer still goes back to the caller.
TreasurePtr TreasureOfKey(Game& game, int key)
{
    TreasurePtr treasure = game.treasureTable().treasureForKey(key);
    EXPECT_NE(treasure, nullptr) << key;
    return treasure;
}

}  // namespace

TEST_F(PlayerClanTest, GainingAndLosingATreasureRunInTheirOrder)
{
    TreasurePtr drum = TreasureOfKey(*game, 1013);
    // Gaining 1013 brings quasi-treasure 1014 along, which is kept in a collection of its own;
    // hasTreasure looks in both, which is why the checks below ask each collection separately.
    clan->gainTreasure(drum);
    EXPECT_TRUE(clan->hasTreasure(1013));
    EXPECT_TRUE(clan->hasTreasure(1014)) << "its echo came with it";
    EXPECT_TRUE(clan->quasiTreasures().containsKey(1014));
    EXPECT_FALSE(clan->treasures().containsKey(1014));
    EXPECT_EQ(Game::integerVariable(QStringLiteral("drumsHeld")), 1);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("drumSeen")), 1) << "the scene ran after the count grew";
    // The echo is the one extra: the combined list takes in quasi-treasures, while uniqueTreasures
    // leaves them out.
    EXPECT_EQ(clan->combinedTreasures().size(), clan->treasures().uniqueTreasures() + 1);

    clan->loseTreasure(drum);
    EXPECT_FALSE(clan->hasTreasure(1013));
    EXPECT_FALSE(clan->hasTreasure(1014));
    EXPECT_EQ(Game::integerVariable(QStringLiteral("drumsHeld")), 0);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("drumSeen")), 1) << "the scene ran before the count shrank";
    EXPECT_EQ(Game::integerVariable(QStringLiteral("drumSounded")), 2);

    // A count that is already 0 cannot lose one more.
    clan->treasures().addTreasure(drum);
    // The drum was put straight into the collection, past gainTreasure, so drumsHeld is still 0
    // and the loss would take it to -1.
    EXPECT_THROW(clan->loseTreasure(drum), NSInternalInconsistencyException);
}

TEST_F(PlayerClanTest, TheThirdTreasureMakesACollector)
{
    RecordedAchievements achievements;
    for (int key : {1001, 1002}) clan->gainTreasure(TreasureOfKey(*game, key));
    clan->gainTreasure(TreasureOfKey(*game, 1009));  // a quasi-treasure never counts
    // Keys 1001 and 1002 count and 1009 does not. Were it counted, this would be 3 and the
    // achievement would already be recorded below.
    EXPECT_EQ(clan->treasures().uniqueTreasures(), 2);
    const QString id = QStringLiteral("Collector.%1").arg(game->chapterID());
    EXPECT_FALSE(achievements.recorded().contains(id));
    clan->gainTreasure(TreasureOfKey(*game, 1003));
    EXPECT_EQ(achievements.recorded().value(id), 12);
}

TEST_F(PlayerClanTest, RewardsAreListedInOrder)
{
    EXPECT_TRUE(clan->allRewards().isEmpty());
    Person& leader = *clan->leaders().first();
    clan->addRewardForChoosing(2, leader);
    // The echo is gained directly here, not through the drum, so the drum itself adds no line to
    // the rewards.
    clan->gainTreasure(TreasureOfKey(*game, 1014));
    const QStringList rewards = clan->allRewards();
    // This has to be an ASSERT, since at(0) and at(1) below need both entries to exist.
    ASSERT_EQ(rewards.size(), 2);
    // The quasi-treasure comes first although it was gained after the choosing reward, so the list
    // does not follow the order of gaining.
    EXPECT_EQ(rewards.at(0), QStringLiteral("Drum's Echo"));
    EXPECT_EQ(rewards.at(1), QStringLiteral("We will be blessed with magic when we choose %1 to lead a mission").arg(leader.name()));
}

TEST_F(PlayerClanTest, DeedsMakeTheClanKnown)
{
    // The clan arrived in the land at the game's set-up.
    EXPECT_EQ(clan->knownForFame(QStringLiteral("arrival")), 1);
    // Each arrival adds 1 to the 1 from the set-up, so two calls bring it to 3.
    clan->becomeKnownFor(QStringLiteral("arrival"));
    clan->becomeKnownFor(QStringLiteral("arrival"));
    EXPECT_EQ(clan->knownForEvent(), QStringLiteral("arrival"));
    EXPECT_EQ(clan->previousKnownForEvent(), QStringLiteral("arrival"));
    EXPECT_EQ(clan->knownFor(), QStringLiteral("for coming to this land"));
    // One call is enough for 2 here: the worth of a deed depends on the deed, not on the number of
    // calls.
    clan->becomeKnownFor(QStringLiteral("exploring"));
    EXPECT_EQ(clan->knownForFame(QStringLiteral("exploring")), 2);
    EXPECT_EQ(clan->knownForEvent(), QStringLiteral("arrival")) << "3 stays ahead of 2";
    for (int i = 0; i < 3; ++i) clan->becomeKnownFor(QStringLiteral("shamans"));
    clan->becomeKnownFor(QStringLiteral("shamans"));
    // 4 now beats 3: the others fall by 3, and to 0 when below 4.
    EXPECT_EQ(clan->knownForEvent(), QStringLiteral("shamans"));
    EXPECT_EQ(clan->knownForFame(QStringLiteral("arrival")), 0);
    EXPECT_EQ(clan->knownForFame(QStringLiteral("exploring")), 0);
    EXPECT_EQ(clan->knownForFame(QStringLiteral("shamans")), 4);
    EXPECT_EQ(clan->previousKnownForEvent(), QStringLiteral("arrival"));
    // A deed worth 10 or more sets the fame.
    clan->becomeKnownFor(QStringLiteral("questing"));
    clan->becomeKnownFor(QStringLiteral("questing"));
    // The second call leaves 10 as it is; adding would have made it 20.
    EXPECT_EQ(clan->knownForFame(QStringLiteral("questing")), 10);
    // Shamans stood at 4, which is not below 4, so it falls by 3 to 1. A second fall would have
    // brought it to 0.
    EXPECT_EQ(clan->knownForFame(QStringLiteral("shamans")), 1) << "7 → 4 only once, when questing took the lead";
    EXPECT_THROW(clan->becomeKnownFor(QStringLiteral("nothing")), NSInternalInconsistencyException);
}

TEST_F(PlayerClanTest, ExoticGoodsByVariableOrBlessing)
{
    EXPECT_EQ(clan->exoticGoodsText(), QStringLiteral("None"));
    Game::setVariableToInteger(QStringLiteral("amberGoods"), 1);
    Game::setVariableToInteger(QStringLiteral("seaIvory"), -2);
    Game::setVariableToInteger(QStringLiteral("ancestralTorcs"), 3);
    // The value picks the suffix: 1 gives "(low)", the negative -2 gives "(trading)" and 3 gives
    // none.
    EXPECT_EQ(clan->exoticGoodsText(), QStringLiteral("amber (low), sea ivory (trading), ancestral torcs"));
    // The text above names three goods, yet two of them count as discovered.
    EXPECT_EQ(clan->discoveredExotics(), 2);
    EXPECT_EQ(clan->totalExotics(), 3);
    clan->setDeityKnown(4, true);
    // No goods variable changes between the two counts, so the third discovery comes from the
    // known deity and the magic.
    clan->setMagic(QStringLiteral("SafeRoad"), 100);
    EXPECT_EQ(clan->discoveredExotics(), 3);
}
