// The band of warriors a scene sends into danger: how many are struck, how a share of the band
// is rounded, what the band is worth, and the answers about a fight when none is under way.
#include "FunctionTestSupport.h"

namespace {

// One small scene for each built-in under test. They take their arguments from variables the tests
// set beforehand (amount, side, kind, points) and leave the result in variables the tests read
// back, so one compiled scene serves many cases. The two scenes with bad arguments set wentOn
// after the call, which tells a scene that was stopped at the call from one that ran on.
const char kBattleScenes[] = R"(
scene scene_Harm
trigger named
    answer = KillChosen(amount)
    R

scene scene_Wound
trigger named
    answer = WoundChosen(amount)
    R

scene scene_KillShare
trigger named
    answer = KillPercentChosen(amount)
    R

scene scene_SickenShare
trigger named
    answer = SickenPercentChosen(amount)
    R

scene scene_Worth
trigger named
    answer = WarriorValue(amount)
    R

scene scene_BadOrder
trigger named
    answer = Casualties(side, kind, 2)
    wentOn = 1
    R

scene scene_BadPoints
trigger named
    answer = VictoryPoints(side, points)
    wentOn = 1
    R

scene scene_NoFight
trigger named
    won = WeJustWon()
    lost = WeJustLost()
    total = VictoryTotal(1)
    R
)";

// The class hands itself to its base as template argument, so the base can reach the static
// scenes() without a fixture object.
class BattleFunctionsTest : public SharedBundleTest<BattleFunctionsTest> {
public:
    static QString scenes() { return QString::fromLatin1(kBattleScenes); }

protected:
    // Sets the band and the number the scene passes on. What n means depends on the scene run
    // next: warriors to strike, a percentage, or the argument of WarriorValue. The tests create
    // their FunctionsGame before calling this.
    static void band(int elite, int regular, int n)
    {
        FunctionsGame::set("chosenElite", elite);
        FunctionsGame::set("chosenRegular", regular);
        FunctionsGame::set("amount", n);
    }
};

TEST_F(BattleFunctionsTest, KillingStopsWhenTheBandIsGone)
{
    // struck is the smaller of n and the band's size: 1 elite asked for 3 gives 1, while 3 and 4
    // asked for 2 gives 2.
    struct Case {
        int elite, regular, n;
        int struck;
    };
    for (const Case& c : {Case{1, 0, 3, 1}, Case{0, 2, 5, 2}, Case{3, 4, 2, 2}, Case{3, 4, 0, 0}, Case{0, 0, 3, 0}}) {
        SCOPED_TRACE(testing::Message() << c.elite << " elite, " << c.regular << " regular, kill " << c.n);
        FunctionsGame g;
        const int warriors = g.player->warriors();
        band(c.elite, c.regular, c.n);
        g.run(QStringLiteral("scene_Harm"));
        EXPECT_EQ(FunctionsGame::integer("answer"), c.struck);
        // How the casualties fall between elite and regular is left open. The test reads the split
        // and checks that it adds up to the number struck and matches what left each group.
        const int eliteKilled = FunctionsGame::integer("eliteKilled");
        const int regularKilled = FunctionsGame::integer("regularKilled");
        EXPECT_EQ(eliteKilled + regularKilled, c.struck);
        EXPECT_EQ(FunctionsGame::integer("chosenElite"), c.elite - eliteKilled);
        EXPECT_EQ(FunctionsGame::integer("chosenRegular"), c.regular - regularKilled);
        EXPECT_EQ(g.player->warriors(), warriors - eliteKilled) << "each elite casualty is a warrior lost";
    }
}

// Striking 4 in a band of 2 and 2 takes the whole band, so the split is certain and each group can
// be checked exactly.
TEST_F(BattleFunctionsTest, WoundingCountsEachGroupStruck)
{
    FunctionsGame g;
    band(2, 2, 4);
    g.run(QStringLiteral("scene_Wound"));
    EXPECT_EQ(FunctionsGame::integer("answer"), 4);
    EXPECT_EQ(FunctionsGame::integer("eliteWounded"), 2);
    EXPECT_EQ(FunctionsGame::integer("regularWounded"), 2);
    EXPECT_EQ(FunctionsGame::integer("chosenElite"), 0);
    EXPECT_EQ(FunctionsGame::integer("chosenRegular"), 0);
}

TEST_F(BattleFunctionsTest, AShareOfTheBandRoundsToTheNearestWarrior)
{
    // asked is the number the built-in answers with, which can be more than the band holds.
    struct Case {
        const char* scene;
        int elite, regular, percent;
        int asked;
    };
    // The share is taken of both groups together: 30% of 4 and 6 is 3. A share of 0% stays 0, so
    // the raise to one applies to a killing share above zero of a band that has somebody in it.
    for (const Case& c : {Case{"scene_KillShare", 2, 2, 10, 1},    // 0.4 rounds to none, raised to one
                          Case{"scene_KillShare", 2, 3, 50, 2},    // 2.5 rounds to even
                          Case{"scene_KillShare", 3, 4, 50, 4},    // 3.5 rounds to even
                          Case{"scene_KillShare", 0, 0, 10, 0},    // an empty band loses nobody
                          Case{"scene_KillShare", 2, 2, 0, 0},
                          Case{"scene_SickenShare", 0, 0, 10, 1},  // sickness always asks for one
                          Case{"scene_SickenShare", 4, 6, 30, 3}}) {
        SCOPED_TRACE(testing::Message() << c.scene << ' ' << c.percent << "% of " << c.elite + c.regular);
        FunctionsGame g;
        band(c.elite, c.regular, c.percent);
        g.run(QString::fromLatin1(c.scene));
        EXPECT_EQ(FunctionsGame::integer("answer"), c.asked);
        // Sickness asks for one even of an empty band, 0 + 0 - 1, so the expected remainder is
        // held at zero.
        EXPECT_EQ(FunctionsGame::integer("chosenElite") + FunctionsGame::integer("chosenRegular"),
                  std::max(0, c.elite + c.regular - c.asked));
    }
}

TEST_F(BattleFunctionsTest, TheBandsWorth)
{
    FunctionsGame g;
    band(3, 4, 2);
    g.run(QStringLiteral("scene_Worth"));
    EXPECT_EQ(FunctionsGame::integer("answer"), 11);
    // The same band with an argument of 0: the call answers 0 and leaves a line in the log. The
    // capture starts after the first run, so that line must come from this one.
    band(3, 4, 0);
    LogCapture log;
    g.run(QStringLiteral("scene_Worth"));
    EXPECT_TRUE(log.contains(QStringLiteral("WarriorValue(0)")));
    EXPECT_EQ(FunctionsGame::integer("answer"), 0);
}

TEST_F(BattleFunctionsTest, WithoutAFightNobodyWonOrLost)
{
    FunctionsGame g;
    // With a battle under way the zeros below could mean a fight still undecided, so the test
    // stops here if there is one.
    ASSERT_EQ(g.game->battle(), nullptr);
    // The variables start at 5 so that a zero afterwards must have been written, not merely left
    // over.
    FunctionsGame::set("won", 5);
    FunctionsGame::set("lost", 5);
    FunctionsGame::set("total", 5);
    g.run(QStringLiteral("scene_NoFight"));
    EXPECT_EQ(FunctionsGame::integer("won"), 0);
    EXPECT_EQ(FunctionsGame::integer("lost"), 0);
    EXPECT_EQ(FunctionsGame::integer("total"), 0);
}

// Each case breaks one rule, and the log must hold the message for that rule. Casualties gets past
// its side check with -10 and fails on type 9, while VictoryPoints refuses the same -10 as a side.
TEST_F(BattleFunctionsTest, OrdersToNoSideOrOfNoKindStopTheScene)
{
    struct Case {
        const char* scene;
        int side, second;
        const char* assertion;
    };
    for (const Case& c : {Case{"scene_BadOrder", 2, 10, "invalid side 2 in Casualties"},
                          Case{"scene_BadOrder", 1, 19, "invalid type 19 in Casualties"},
                          Case{"scene_BadOrder", -10, 9, "invalid type 9 in Casualties"},
                          Case{"scene_BadPoints", -10, 3, "VP must go to someone"},
                          Case{"scene_BadPoints", 1, 0, "must be some VP"}}) {
        SCOPED_TRACE(c.assertion);
        FunctionsGame g;
        FunctionsGame::set("side", c.side);
        // second goes into both variables, since scene_BadOrder reads kind and scene_BadPoints
        // reads points.
        FunctionsGame::set("kind", c.second);
        FunctionsGame::set("points", c.second);
        LogCapture log;
        g.run(QString::fromLatin1(c.scene));
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.assertion)));
        // wentOn is set on the line after the call, so zero shows that the failed assertion ended
        // the scene there.
        EXPECT_EQ(FunctionsGame::integer("wentOn"), 0);
    }
}

}  // namespace
