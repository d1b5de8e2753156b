// How the player clan sees the other clans: the lists by attitude, the counts, the worst terms
// among a list, the heresy stance and the neighbours' assertions.
#include "PlayerClanTestSupport.h"

#include "platform/Assert.h"

class PlayerClanRelationsTest : public PlayerClanTest {
protected:
    void SetUp() override
    {
        PlayerClanTest::SetUp();
        for (Clan* other : Clan::allClans()) {
            if (other == clan) continue;
            other->setKnowledge(1);
            other->setLikesUs(0);
            other->setFearsUs(0);
            other->setHaveAlliance(false);
            other->setHaveFeud(false);
        }
        a = Clan::clanWithIndex(2);
        b = Clan::clanWithIndex(3);
        group = Clan::clanWithIndex(4);
        ASSERT_TRUE(group->isGroup());
    }
    Clan* a = nullptr;
    Clan* b = nullptr;
    Clan* group = nullptr;
};

TEST_F(PlayerClanRelationsTest, AttitudeListsFollowTheirCriteria)
{
    // An ally that also feuds with us is neither liked nor hated.
    a->setHaveAlliance(true);
    a->setHaveFeud(true);
    a->setHaveAlliance(true);  // the feud ended the alliance; an odd clan keeps both
    EXPECT_FALSE(clan->clansThatLikeUs().contains(a)) << "the feud keeps an ally from liking us";
    EXPECT_FALSE(clan->clansThatHateUs().contains(a)) << "the alliance keeps a feuding clan from hating us";
    b->setLikesUs(-80);
    EXPECT_TRUE(b->doesHateUs());
    EXPECT_EQ(clan->clansThatHateUs().contains(b), true);
    b->setHaveAlliance(true);
    EXPECT_FALSE(clan->clansThatHateUs().contains(b)) << "hatred with an alliance does not count";
    EXPECT_TRUE(clan->clansThatLikeUs().contains(b)) << "an ally without a feud likes us";

    // Groups are never in the lists; unknown clans only in the unvisited ones.
    group->setHaveFeud(true);
    EXPECT_FALSE(clan->clansFeudingWithUs().contains(group));
    b->setKnowledge(0);
    EXPECT_FALSE(clan->clansThatLikeUs().contains(b));
    EXPECT_EQ(clan->noCaravanCount(), int(clan->clansWeNeverSentCaravanTo().size()));
    EXPECT_TRUE(clan->clansWeNeverSentCaravanTo().contains(b));
    b->setVisitsByCaravan(1);
    EXPECT_FALSE(clan->clansWeNeverSentCaravanTo().contains(b));

    // The debut of the first culture's clans waits for the variable.
    Clan* ram = a->culture() == 3 ? a : b;
    ram->setKnowledge(1);
    EXPECT_FALSE(clan->clansDebuted().contains(ram));
    Game::setVariableToInteger(QStringLiteral("ramDebut"), 1);
    EXPECT_TRUE(clan->clansDebuted().contains(ram));

    // Lists come sorted by name.
    const QList<Clan*> known = clan->clansKnown();
    for (int i = 1; i < known.size(); ++i) EXPECT_LE(known.at(i - 1)->name(), known.at(i)->name());
}

TEST_F(PlayerClanRelationsTest, TheWorstRelationsAmongAList)
{
    EXPECT_EQ(clan->worstRelationsAmong({}), nullptr);
    EXPECT_EQ(clan->worstRelationsAmong({clan}), nullptr);
    EXPECT_EQ(clan->worstRelationsAmong({a, b}), a) << "equal scores keep the first";
    b->setHaveFeud(true);
    EXPECT_EQ(clan->worstRelationsAmong({a, b}), b) << "a feud weighs 5000";
    b->setHaveFeud(false);
    a->setSlights(2);
    EXPECT_EQ(clan->worstRelationsAmong({b, a}), a);
    a->setSlights(0);
    a->setHaveAlliance(true);
    b->setHaveAlliance(true);
    a->setLikesUs(1000);
    b->setLikesUs(1000);
    EXPECT_EQ(clan->worstRelationsAmong({a, b}), nullptr) << "no score below 10000";
}

TEST_F(PlayerClanRelationsTest, TheHeresyStance)
{
    const struct {
        int quelmir;
        int stance;
    } cases[] = {{0, 0}, {4, 0}, {8, 0}, {3, -1}, {7, -1}, {1, 1}, {-2, 1}, {9, 1}};
    for (const auto& c : cases) {
        Game::setVariableToInteger(QStringLiteral("quelmir"), c.quelmir);
        EXPECT_EQ(clan->quelmirAttitude(), c.stance) << c.quelmir;
    }
    Game::setVariableToInteger(QStringLiteral("schismTruce"), 1);
    EXPECT_EQ(clan->quelmirAttitude(), 0);
}

TEST_F(PlayerClanRelationsTest, TheClanHasNoAttitudeTowardsItself)
{
    clan->setLikesUs(0);
    EXPECT_THROW(clan->setLikesUs(5), NSInternalInconsistencyException);
    EXPECT_THROW(clan->setFearsUs(-1), NSInternalInconsistencyException);
    EXPECT_EQ(clan->likesUs(), 0);
}

TEST_F(PlayerClanRelationsTest, NeighboursFromTheMap)
{
    // Flags from before are not kept: every clan starts as a close neighbour.
    for (Clan* other : Clan::allClans()) {
        other->setIsNeighbor(true);
        other->setIsClose(true);
    }
    clan->calculateNeighbors();
    const QList<Clan*> neighboring = clan->neighboringClans();
    const QList<Clan*> nearby = clan->nearbyClans();
    int neighbours = 0;
    for (Clan* other : Clan::allClans()) {
        SCOPED_TRACE(other->name().toStdString());
        if (other->isNeighbor()) ++neighbours;
        if (other->isNeighbor()) { EXPECT_TRUE(other->isClose()); }
        EXPECT_EQ(other->isNeighbor(), neighboring.contains(other));
        EXPECT_EQ(other->isClose(), neighboring.contains(other) || nearby.contains(other));
    }
    EXPECT_GE(neighbours, 2);
}
