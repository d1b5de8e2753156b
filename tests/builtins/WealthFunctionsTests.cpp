// Wealth given to other clans, the chosen wealth valued in bands, shrines and temples, and where
// a sacrifice takes place.
#include "FunctionTestSupport.h"

namespace {

// Checks the script functions that value, give away and site a clan's wealth by running short
// scenes against a real game. Each test builds a FunctionsGame, sets the script variables or clan
// holdings a scene reads, runs that scene, then reads the variables it wrote or the clans
// themselves. Variables are the only way arguments go in and results come out, so the names in the
// scene text and in the tests must match. Refusals are seen through the captured log.
const char kWealthScenes[] = R"(
scene scene_Impact
trigger named
    answer = WealthImpact(divisor)
    bonus = WealthBonus(divisor)
    R

scene scene_Place
trigger named
    answer = SacrificeLocation(god)
    R

scene scene_Give
trigger named
    answer = TransferGoods(rival, 7)
    answer = TransferHorses(rival, 2)
    answer = TransferHerds(rival, herds)
    wentOn = 1
    R

scene scene_GiveChosen
trigger named
    answer = TransferWealth(rival)
    R

scene scene_Shrine
trigger named
    answer = BuildShrine(god)
    R
)";

class WealthFunctionsTest : public SharedBundleTest<WealthFunctionsTest> {
public:
    // Static and public, so the base template can reach the scene text through the class name,
    // without a fixture object.
    static QString scenes() { return QString::fromLatin1(kWealthScenes); }

protected:
    // Sets the chosen amounts and the trade value of one horse. The setters name no game, so each
    // test builds its FunctionsGame before calling this.
    static void choose(int goods, int herds, int horses, int horseValue)
    {
        FunctionsGame::set("chosenGoods", goods);
        FunctionsGame::set("chosenHerds", herds);
        FunctionsGame::set("chosenHorses", horses);
        FunctionsGame::set("horseTradeValue", horseValue);
    }
};

TEST_F(WealthFunctionsTest, TheChosenWealthFallsIntoBands)
{
    // The bonus is the chosen wealth divided by the divisor, and the impact is the band that
    // quotient falls in: 0 or less gives 0, 1 to 3 gives 1, 4 to 7 gives 2, 8 to 14 gives 3, 15 to
    // 21 gives 4, and 22 or more gives 5. The first row is 100 / 10 = 10, so band 3. The rows sit
    // on both sides of the band edges, and -5 shows that the bonus keeps its sign while the impact
    // stops at 0.
    struct Case {
        int goods, herds, horses, divisor;
        int impact, bonus;
    };
    // 30 goods, 40 herds and 2 horses at 15 are worth 100.
    for (const Case& c : {Case{30, 40, 2, 10, 3, 10}, Case{0, 0, 0, 10, 0, 0}, Case{3, 0, 0, 1, 1, 3},
                          Case{4, 0, 0, 1, 2, 4}, Case{7, 0, 0, 1, 2, 7}, Case{8, 0, 0, 1, 3, 8},
                          Case{14, 0, 0, 1, 3, 14}, Case{15, 0, 0, 1, 4, 15}, Case{21, 0, 0, 1, 4, 21},
                          Case{22, 0, 0, 1, 5, 22}, Case{300, 0, 0, 1, 5, 300}, Case{-5, 0, 0, 1, 0, -5}}) {
        SCOPED_TRACE(testing::Message() << c.goods << " goods, " << c.herds << " herds, " << c.horses << " horses / " << c.divisor);
        FunctionsGame g;
        choose(c.goods, c.herds, c.horses, 15);
        FunctionsGame::set("divisor", c.divisor);
        g.run(QStringLiteral("scene_Impact"));
        EXPECT_EQ(FunctionsGame::integer("answer"), c.impact);
        EXPECT_EQ(FunctionsGame::integer("bonus"), c.bonus);
    }
    // A zero divisor is logged by both functions and yields 0. The second log entry also shows
    // that the scene carries on after the first.
    FunctionsGame g;
    choose(30, 40, 2, 15);
    FunctionsGame::set("divisor", 0);
    LogCapture log;
    g.run(QStringLiteral("scene_Impact"));
    EXPECT_TRUE(log.contains(QStringLiteral("WealthImpact(0)")));
    EXPECT_TRUE(log.contains(QStringLiteral("WealthBonus(0)")));
    EXPECT_EQ(FunctionsGame::integer("answer"), 0);
    EXPECT_EQ(FunctionsGame::integer("bonus"), 0);
}

TEST_F(WealthFunctionsTest, WealthMovesToTheOtherClan)
{
    FunctionsGame g;
    g.player->setGoods(100);
    g.player->setHerds(50);
    g.rival->setGoods(10);
    g.rival->setHerds(20);
    g.rival->setHorses(1);
    // The player's horses are not set here, so the starting count is kept and the check is
    // relative to it.
    const int horses = g.player->horses();
    FunctionsGame::set("herds", 12);
    g.run(QStringLiteral("scene_Give"));
    EXPECT_EQ(FunctionsGame::integer("wentOn"), 1);
    EXPECT_EQ(g.player->goods(), 93);
    EXPECT_EQ(g.rival->goods(), 17);
    EXPECT_EQ(g.player->horses(), horses - 2);
    EXPECT_EQ(g.rival->horses(), 3);
    EXPECT_EQ(g.player->herds(), 38);
    EXPECT_EQ(g.rival->herds(), 32);

    // The same game goes on, so these totals build on the first gifts: goods 93 - 5 = 88 for us
    // and 17 + 5 = 22 for the rival.
    choose(5, 6, 1, 15);
    g.run(QStringLiteral("scene_GiveChosen"));
    EXPECT_EQ(g.player->goods(), 88);
    EXPECT_EQ(g.rival->goods(), 22);
    EXPECT_EQ(g.player->herds(), 32);
    EXPECT_EQ(g.rival->herds(), 38);
    EXPECT_EQ(g.rival->horses(), 4);
}

TEST_F(WealthFunctionsTest, NoHerdsOrGiftsToOurselvesStopTheScene)
{
    struct Case {
        const char* scene;
        bool toOurselves;
        int herds;
        const char* assertion;
    };
    // With 0 herds the scene gets past the goods and horses and stops at TransferHerds, before
    // wentOn is set. With ourselves as receiver, it already stops at TransferGoods.
    for (const Case& c : {Case{"scene_Give", false, 0, "cannot TransferHerds 0"},
                          Case{"scene_Give", true, 3, "cannot TransferGoods to ourClan"},
                          Case{"scene_GiveChosen", true, 3, "cannot TransferWealth to ourClan"}}) {
        SCOPED_TRACE(c.assertion);
        FunctionsGame g;
        // Points the scene's rival at the player's own clan, which makes the gift one to
        // ourselves.
        if (c.toOurselves) Game::setVariableToClan(QStringLiteral("rival"), g.player);
        FunctionsGame::set("herds", c.herds);
        g.player->setHerds(40);
        LogCapture log;
        g.run(QString::fromLatin1(c.scene));
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.assertion)));
        EXPECT_EQ(FunctionsGame::integer("wentOn"), 0);
        EXPECT_EQ(g.player->herds(), 40);
    }
}

TEST_F(WealthFunctionsTest, WhereASacrificeTakesPlace)
{
    struct Case {
        int deity;
        int templeSize;
        bool asDeity;
        const char* expected;  // null: the default place
    };
    // Deity 5 has the women's tent whatever the temple size. Deity 3 falls back to the default
    // place at size 0 and also at size 4. The god may be passed as a deity value or as a plain
    // integer.
    for (const Case& c : {Case{5, 0, false, "the women’s tent"}, Case{5, 4, true, "the women’s tent"},
                          Case{3, 0, true, nullptr}, Case{3, 4, false, nullptr}}) {
        SCOPED_TRACE(testing::Message() << "deity " << c.deity << " size " << c.templeSize);
        FunctionsGame g;
        g.player->setTempleSizeFor(c.deity, c.templeSize);
        Game::setVariableToString(QStringLiteral("defaultSacrificeLocation"), QStringLiteral("the hill"));
        Game::setVariableToValue(QStringLiteral("god"), c.asDeity ? OSLValue::valueWithDeity(c.deity) : OSLValue::valueWithInteger(c.deity));
        g.run(QStringLiteral("scene_Place"));
        EXPECT_EQ(FunctionsGame::value("answer").stringValue(), c.expected ? QString::fromUtf8(c.expected) : QStringLiteral("the hill"));
    }
    for (int size : {1, 2, 3}) {
        FunctionsGame g;
        const QString name = g.game->nameOfDeityInSentence(3);
        g.player->setTempleSizeFor(3, size);
        FunctionsGame::set("god", 3);
        g.run(QStringLiteral("scene_Place"));
        EXPECT_EQ(FunctionsGame::value("answer").stringValue(),
                  QString::fromLatin1(size == 1 ? "our shrine to %1" : "our temple to %1").arg(name)) << size;
    }
    // A shrine built by a scene is where the sacrifice then takes place.
    FunctionsGame g;
    // Starting from no temple makes the size of 1 afterwards the work of BuildShrine, and the
    // second scene must run in this same game to find the shrine.
    g.player->setTempleSizeFor(3, 0);
    FunctionsGame::set("god", 3);
    g.run(QStringLiteral("scene_Shrine"));
    EXPECT_EQ(g.player->templeSizeFor(3), 1);
    g.run(QStringLiteral("scene_Place"));
    EXPECT_EQ(FunctionsGame::value("answer").stringValue(), QStringLiteral("our shrine to %1").arg(g.game->nameOfDeityInSentence(3)));
}

}  // namespace
