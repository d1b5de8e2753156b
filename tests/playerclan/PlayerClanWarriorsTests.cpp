// The player clan's warriors and fortifications: dismissing and raising warriors with their
// texts, the most the dialog offers, warriors away, building works and the "Turtle"
// achievement, and the war leader's fighting skill.
#include "AchievementTestSupport.h"
#include "PlayerClanTestSupport.h"
#include "TestSupport.h"
#include "utilities/Dice.h"

namespace {

class PlayerClanWarriorsTest : public PlayerClanTest {
protected:
    void SetUp() override
    {
        PlayerClanTest::SetUp();
        // No mission is away, and no warriors outside missions.
        Game::setVariableToInteger(QStringLiteral("absentElite"), 0);
        Game::setVariableToInteger(QStringLiteral("absentRegular"), 0);
    }
    void TearDown() override
    {
        Dice::setDicePreference(0);
        PlayerClanTest::TearDown();
    }
    // Warriors at a level: scant, enough or surplus against a median of 20.
    void warriorsAt(int warriors, int median = 20)
    {
        Game::setVariableToInteger(QStringLiteral("medianWarriorsPerClan"), median);
        clan->setWarriors(warriors);
    }
};

}  // namespace

TEST_F(PlayerClanWarriorsTest, DismissingWarriors)
{
    const struct {
        int warriors, median, target, goods;
        bool gifts;
        int goodsAfter, moodLoss;
        const char* tail;
    } cases[] = {
        // Scant: unrest 1.0 whatever the gifts; gifts paid one good each.
        {10, 40, 6, 100, true, 96, 4, " The remaining warriors grumbled."},
        // Surplus with gifts: no unrest.
        {40, 20, 35, 100, true, 95, 0, ""},
        // Surplus without gifts: half a point of unrest for each.
        {40, 20, 35, 100, false, 100, 2, " The remaining warriors grumbled."},
        // Enough, not enough gifts for all: goods gone, unrest 1.0.
        {20, 20, 17, 2, true, 0, 3, " We did not have enough gifts for all. The remaining warriors grumbled."},
        // Down to one warrior.
        {20, 20, 1, 100, false, 100, 19, " The people were unhappy."},
    };
    for (const auto& c : cases) {
        warriorsAt(c.warriors, c.median);
        clan->setGoods(c.goods);
        clan->setMood(50);
        const QString text = clan->changeWarriorsTo(c.target, false, false, false, c.gifts);
        const int dismissed = c.warriors - c.target;
        const QString head = dismissed == 1 ? QStringLiteral("We dismissed 1 %1.").arg(clan->eliteName())
                                            : QStringLiteral("We dismissed %1 %2.").arg(dismissed).arg(clan->elitePlural());
        EXPECT_EQ(text, head + QLatin1String(c.tail)) << c.warriors << " to " << c.target;
        EXPECT_EQ(clan->warriors(), c.target);
        EXPECT_EQ(clan->goods(), c.goodsAfter) << c.warriors << " to " << c.target;
        EXPECT_EQ(clan->mood(), 50 - c.moodLoss) << c.warriors << " to " << c.target;
    }
}

TEST_F(PlayerClanWarriorsTest, RaisingWarriors)
{
    const struct {
        int goods, more;
        bool internal, external, bonus;
        int raised, goodsAfter;
        const char* text;
    } cases[] = {
        {2, 3, true, false, false, 0, 2, "We were not able to recruit any warriors."},
        {5, 3, true, false, false, 1, 2, "There was only one Bow who was ready to become a Sword."},
        {5, 1, true, false, false, 1, 2, "We promoted our most promising Bow."},
        {30, 5, true, false, false, 5, 15, "We were able to raise 5 warriors."},
        {30, 5, true, false, true, 5, 10, "We were able to raise 5 warriors."},
        {12, 5, true, false, false, 4, 0, "We were only able to raise 4 warriors."},
        {12, 5, true, false, true, 3, 0, "We were only able to raise 3 warriors."},
    };
    for (const auto& c : cases) {
        warriorsAt(20);
        clan->setGoods(c.goods);
        const int commoners = clan->commoners();
        const QString text = clan->changeWarriorsTo(20 + c.more, c.internal, c.external, c.bonus, false);
        EXPECT_EQ(text, QLatin1String(c.text)) << c.goods << " " << c.more;
        EXPECT_EQ(clan->warriors(), 20 + c.raised);
        EXPECT_EQ(clan->goods(), c.goodsAfter) << c.goods << " " << c.more;
        EXPECT_EQ(clan->commoners(), commoners - c.raised) << "every promoted warrior leaves the commoners";
    }
    // Hired from outside: at most a d10, none of them from our commoners.
    Dice::setDicePreference(1);
    warriorsAt(20);
    clan->setGoods(300);
    const int commoners = clan->commoners();
    EXPECT_EQ(clan->changeWarriorsTo(40, false, true, false, false), QStringLiteral("We were only able to raise 10 warriors."));
    EXPECT_EQ(clan->warriors(), 30);
    EXPECT_EQ(clan->commoners(), commoners);
    Dice::setDicePreference(-1);
    warriorsAt(20);
    EXPECT_EQ(clan->changeWarriorsTo(22, false, true, false, false), QStringLiteral("We were only able to find one qualified warrior."));
    EXPECT_EQ(Game::integerVariable(QStringLiteral("recruitmentPromise")), 0);
}

TEST_F(PlayerClanWarriorsTest, RecruitingToTheCurrentCountWhileWarriorsAreAwayStillTriesForOne)
{
    warriorsAt(20);
    clan->setGoods(30);
    Game::setVariableToInteger(QStringLiteral("absentElite"), 3);
    EXPECT_EQ(clan->warriorsAwayOnMissions(), 3);
    EXPECT_EQ(clan->changeWarriorsTo(20, true, false, false, false), QStringLiteral("We promoted our most promising Bow."));
    EXPECT_EQ(clan->warriors(), 21);
}

// Raised warriors join fit: they stand among the healthy at once and stay there through the
// turn that follows when no sickness comes. The warriors the War screen lists sick after a muster
// are struck by the season's sickness, which falls on any healthy grown-up, warriors among them.
TEST_F(PlayerClanWarriorsTest, RaisedWarriorsJoinFit)
{
    warriorsAt(38, 40);
    clan->sickenElite(-99);
    clan->setWounded(0);
    clan->setGoods(100);
    ASSERT_EQ(clan->changeWarriorsTo(40, true, false, false, false), QStringLiteral("We were able to raise 2 warriors."));
    EXPECT_EQ(clan->warriors(), 40);
    EXPECT_EQ(clan->warriorsWithHealth(health_Sick), 0);
    EXPECT_EQ(clan->warriorsWithHealth(health_Total), 40);
    Game::setVariableToInteger(QStringLiteral("noSickness"), 1);
    game->advanceTurn();
    EXPECT_EQ(clan->warriorsWithHealth(health_Sick), 0) << "no warrior fell sick in a turn without sickness";
    EXPECT_EQ(clan->warriors(), clan->warriorsWithHealth(health_Total) - clan->warriorsWithHealth(health_Wounded));
}

TEST_F(PlayerClanWarriorsTest, TheMostTheDialogOffers)
{
    const struct {
        int warriors, median, most;
    } cases[] = {
        {2, 30, 16},   // scant: max(8, 16)
        {12, 8, 14},   // surplus within twice the median
        {20, 8, 21},   // surplus beyond it
        {20, 20, 24},  // enough
        {10, 20, 16},  // scant: max(16, 11)
        {11, 20, 15},  // enough
    };
    for (const auto& c : cases) {
        warriorsAt(c.warriors, c.median);
        EXPECT_EQ(clan->maxPossibleWarriors(), c.most) << c.warriors << " " << c.median;
    }
    EXPECT_EQ(clan->mountsNeededForLeaders(1, 4, 10), 15);
}

TEST_F(PlayerClanWarriorsTest, BuildingWorksAndTheTurtleAchievement)
{
    RecordedAchievements achievements;
    const QString id = QStringLiteral("Turtle.%1").arg(game->chapterID());
    clan->setFortifications(0);
    clan->setGoods(200);
    // The sample's works are bit 1 (counted) and bit 2 (not counted).
    clan->buildFortification(2);
    EXPECT_EQ(clan->fortifications(), 2);
    EXPECT_EQ(clan->goods(), 150);
    EXPECT_EQ(achievements.recorded().value(id), 0);
    clan->buildFortification(1);
    EXPECT_EQ(clan->fortifications(), 3);
    EXPECT_EQ(clan->goods(), 130);
    EXPECT_EQ(achievements.recorded().value(id), 100);
    LogCapture log;
    clan->buildFortification(64);
    EXPECT_TRUE(log.contains(QStringLiteral("cannot build fort 64")));
    EXPECT_EQ(clan->fortifications(), 3);
}

TEST_F(PlayerClanWarriorsTest, TheWarLeadersFightingSkill)
{
    // A clan without leaders has no war leader.
    PlayerClan leaderless;
    ASSERT_LT(leaderless.warLeader(), 1);
    EXPECT_EQ(leaderless.combatOfWarLeaderWithTags(QString()), 1);
    EXPECT_EQ(leaderless.combatOfWarLeaderWithTags(QStringLiteral("@raid")), 1);

    Person& leader = addLeader(kMale, 4, {{skill_Combat, 4.5}});
    Game::setVariableToPerson(QStringLiteral("raidLeader"), &leader, leader.index());
    ASSERT_EQ(clan->warLeader(), leader.index());
    leader.addBonusVs(2, QStringLiteral("Battle"));
    leader.addBonusVs(1, QStringLiteral("@raid"));
    EXPECT_EQ(clan->combatOfWarLeaderWithTags(QString()), 6);
    EXPECT_EQ(clan->combatOfWarLeaderWithTags(QStringLiteral("@raid")), 7);
}
