// Federations: joining, leaving, the royal clan and the list's saved form, among the clans of a
// game of the sample chapter.
#include "ModelTestSupport.h"
#include "SaveTestSupport.h"
#include "TestSupport.h"
#include "game/Federation.h"
#include "game/Game.h"
#include "model/Clan.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// Checks how federations and clans keep each other's records in step, using the clans of a started
// game. A federation is made by name and found by its index, counted from 1, and clans then join
// or leave it. The tests look at both sides of a membership: the federation's lists and royal
// clan, and the clan's own tribe number and royal flag. Federations, clans and the game are
// reached through static calls, so SetUp builds them in a set order and TearDown clears them for
// the next test.
class FederationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The seed has to be set before the start, because it applies to the next game made and
        // not to one already running.
        Game::setSeedForNextGame(77);
        Game::startUnitTest();
        // With the list emptied, the first federation a test makes has index 1 and the second 2,
        // the numbers the checks compare with.
        Federation::reset();
        player = Clan::playerClan();
        first = Clan::clanWithIndex(2);
        second = Clan::clanWithIndex(3);
        // The clans start in no federation.
        for (Clan* clan : {player, first, second}) clan->setTribe(0);
    }
    void TearDown() override
    {
        Federation::reset();
        Game::reset();
        // The seed is set apart from the game, so it is taken back here to keep 77 out of tests
        // that run later.
        Game::setSeedForNextGame(std::nullopt);
    }
    template <class Save, class Load>
    void roundTrip(Save save, Load load)
    {
        RoundTripSaveFile(dir.filePath(QStringLiteral("federations.vh")), save, load);
    }
    QTemporaryDir dir;
    Clan* player = nullptr;
    Clan* first = nullptr;
    Clan* second = nullptr;
};

TEST_F(FederationTest, TheFirstMemberIsRoyal)
{
    Federation* tribe = Federation::initWithName(QStringLiteral("Kirivanthamel"));
    EXPECT_EQ(tribe->index(), 1);
    EXPECT_EQ(Federation::federationWithIndex(1), tribe);
    EXPECT_FALSE(tribe->isActive());
    ASSERT_TRUE(tribe->joinClan(first));
    ASSERT_TRUE(tribe->joinClan(second));
    EXPECT_TRUE(tribe->isActive());
    // Joining order decides the royal clan: first came before second, so its index is kept and
    // second stays an ordinary member.
    EXPECT_EQ(tribe->royalClan(), first->index());
    EXPECT_TRUE(first->isRoyal());
    EXPECT_FALSE(second->isRoyal());
    EXPECT_EQ(first->tribe(), 1);
    EXPECT_EQ(tribe->clans().count(), 2);
    EXPECT_TRUE(tribe->reallyHaveLeader());
}

TEST_F(FederationTest, AClanThatLeftCanComeBack)
{
    Federation* tribe = Federation::initWithName(QStringLiteral("Kirivanthamel"));
    tribe->joinClan(first);
    tribe->joinClan(second);
    // Leaving moves the clan from the members to the quit list and sets its tribe to 0; joining
    // again moves it back, so it is never found in both.
    ASSERT_TRUE(tribe->leaveClan(second));
    EXPECT_EQ(second->tribe(), 0);
    EXPECT_TRUE(tribe->quitClans().containsValue(OSLValue::valueWithClan(second)));
    EXPECT_FALSE(tribe->clans().containsValue(OSLValue::valueWithClan(second)));
    ASSERT_TRUE(tribe->joinClan(second));
    EXPECT_FALSE(tribe->quitClans().containsValue(OSLValue::valueWithClan(second)));
    EXPECT_TRUE(tribe->clans().containsValue(OSLValue::valueWithClan(second)));
}

// The crown follows the membership: with clans 2 and 3 as members, royalClan goes from 2 to 3 when
// the first leaves, and to 0 when the second does.
TEST_F(FederationTest, WhenTheRoyalClanLeavesAnotherLeads)
{
    Federation* tribe = Federation::initWithName(QStringLiteral("Kirivanthamel"));
    tribe->joinClan(first);
    tribe->joinClan(second);
    tribe->leaveClan(first);
    EXPECT_FALSE(first->isRoyal());
    EXPECT_EQ(tribe->royalClan(), second->index());
    EXPECT_TRUE(second->isRoyal());
    tribe->leaveClan(second);
    EXPECT_EQ(tribe->royalClan(), 0) << "no member is left to lead";
    EXPECT_FALSE(second->isRoyal());
    EXPECT_FALSE(tribe->isActive());
}

TEST_F(FederationTest, WrongMembershipsAreLoggedAndRefused)
{
    Federation* tribe = Federation::initWithName(QStringLiteral("Kirivanthamel"));
    Federation* other = Federation::initWithName(QStringLiteral("Wheelfolk"));
    tribe->joinClan(first);
    // The capture starts after the valid join, so the messages found in it come from the refused
    // calls.
    LogCapture log;
    EXPECT_FALSE(other->joinClan(first));
    EXPECT_TRUE(log.contains(
        QStringLiteral("Trying to add %1 to Wheelfolk [2] but it’s already in a federation 1").arg(first->name())));
    EXPECT_EQ(first->tribe(), 1);
    EXPECT_FALSE(other->leaveClan(first));
    EXPECT_TRUE(log.contains(QStringLiteral("Trying to leave %1 from Wheelfolk [2] but its federation 1").arg(first->name())));
    second->setTribe(1);  // a tribe number without membership
    // The tribe number now matches, so this call gets past the check that refused the one above
    // and is stopped by the members list instead.
    EXPECT_FALSE(tribe->leaveClan(second));
    EXPECT_TRUE(log.contains(QStringLiteral("but it was not in the clans list")));
    EXPECT_FALSE(FailedAssertion([&] { tribe->joinClan(nullptr); }).isEmpty());
    EXPECT_EQ(FailedAssertion([] { Federation::federationWithIndex(0); }),
              QStringLiteral("Invalid parameter not satisfying: anIndex > 0"));
    // Two federations exist, so 3 is the first index past the end of the list.
    EXPECT_EQ(FailedAssertion([] { Federation::federationWithIndex(3); }), QStringLiteral("No federation list"));
}

TEST_F(FederationTest, ThePlayerClansTribeIsAScriptVariable)
{
    Federation::initWithName(QStringLiteral("Kirivanthamel"));
    Federation* tribe = Federation::initWithName(QStringLiteral("Wheelfolk"));
    // Joining the second federation makes the expected index 2, which a variable stuck on the
    // first could not give.
    tribe->joinClan(player);
    const OSLValue ours = *Game::variable(QStringLiteral("ourTribe"));
    EXPECT_TRUE(ours.isFederation());
    EXPECT_EQ(ours.federationIndex(), 2);
}

TEST_F(FederationTest, TheSavedFormIsABareCount)
{
    Federation::initWithName(QStringLiteral("Kirivanthamel"));
    Federation::initWithName(QStringLiteral("Wheelfolk"));
    roundTrip([](SaveFile& file) { Federation::saveTo(file); },
              [](SaveFile& file) {
                  EXPECT_EQ(file.readInt32(), 2);
                  // The count was read only to look at it; putting it back lets initializeFrom
                  // start at the same place saveTo did.
                  file.unreadInt32();
                  Federation::initializeFrom(file);
              });
    EXPECT_EQ(Federation::allFederations().size(), 2) << "reading drops the count and makes none";
}
