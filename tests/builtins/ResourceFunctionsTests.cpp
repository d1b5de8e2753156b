// The player clan's resources and conditions as scenes ask them: every level at the edges of its
// thresholds in one table, the conditions worked out by the built-ins themselves, and tribute
// taken from another clan.
#include "PlayerClanFunctionTestSupport.h"

#include <cmath>
#include <functional>

namespace {

// Checks built-ins against a sample game: a test sets up the player clan through its setters and
// through game variables, has a compiled scene call a built-in by name, and compares the answer or
// the clan's new state. The scenes come from the shared bundle, while the game itself is made
// inside the tests. The table-driven tests build a new game for each row, so herds, concerns or a
// changed mood in one row cannot colour the next. Preparation must come before the call, because
// the built-in reads the clan as it stands then.
class ResourceFunctionsTest : public SharedBundleTest<ResourceFunctionsTest> {
public:
    static QString scenes() { return playerClanScenes(); }
};

using G = PlayerClanGame;

// The smallest whole number of herds (or horses) at or above a share of the people.
int atLeast(double share) { return int(std::ceil(share - 1e-9)); }

// Sets the herds relative to the first whole number that reaches the share. With 101 people and
// 0.9 a head, 90.9 rounds up to 91, so offset 0 gives 91 and offset -1 gives 90, the last count
// still below the edge. The population is read at the call, so changing it afterwards would move
// the edge.
void herdsAt(PlayerClan& clan, double perPerson, int offset)
{
    clan.setHerds(atLeast(perPerson * clan.population()) + offset);
}

// HerdsInNoTrouble asks for more than numbers: a single herd concern turns it to 0 even in
// surplus. A row that expects 1 has to clear these first, or a concern the clan already carried
// could decide the answer.
void withoutHerdConcerns(PlayerClan& clan)
{
    for (int id : {concern_HerdStress, concern_HerdDisease, concern_HerderStress, concern_CalvesBadOmen,
                   concern_IncreaseHerdOmen, concern_Sky, concern_Thessam})
        clan.cancelConcernLevel(id, 0);
}

// One prepared clan and several questions about it. A row lists just the answers worth pinning at
// its edge, so a level left out is not claimed to be 0 or 1.
struct LevelCase {
    const char* what;
    std::function<void(PlayerClan&)> prepare;
    // Each name with the answer it must give.
    std::vector<std::pair<const char*, int>> answers;
};

// Rows come in neighbouring pairs, one on each side of an edge: 39 and 40 food for dire, 79 and 80
// for scant, 159 and 160 for surplus. Levels may overlap, as 39 food is both dire and scant.
TEST_F(ResourceFunctionsTest, EveryLevelAtTheEdgesOfItsThresholds)
{
    // The outer lambda takes the amount and returns the preparation, which keeps its own copy of n
    // because it runs long after the table is built.
    const auto food = [](int n) { return [n](PlayerClan& c) { c.setFood(n); }; };
    const auto goods = [](int n) { return [n](PlayerClan& c) { c.setGoods(n); }; };
    const auto warriors = [](int n) {
        return [n](PlayerClan& c) {
            // A fixed median makes the edges plain numbers: up to 20, half of 40, is scant, and
            // from 60, one and a half times 40, is surplus.
            G::set("medianWarriorsPerClan", 40);
            c.setWarriors(n);
        };
    };
    const std::vector<LevelCase> cases{
        {"39 food", food(39), {{"FoodIsDire", 1}, {"FoodIsScant", 1}, {"FoodIsEnough", 0}, {"FoodIsSurplus", 0}}},
        {"40 food", food(40), {{"FoodIsDire", 0}, {"FoodIsScant", 1}, {"FoodIsEnough", 0}}},
        {"79 food", food(79), {{"FoodIsScant", 1}, {"FoodIsEnough", 0}}},
        {"80 food", food(80), {{"FoodIsScant", 0}, {"FoodIsEnough", 1}, {"FoodIsSurplus", 0}}},
        {"159 food", food(159), {{"FoodIsEnough", 1}, {"FoodIsSurplus", 0}}},
        {"160 food", food(160), {{"FoodIsDire", 0}, {"FoodIsEnough", 0}, {"FoodIsSurplus", 1}}},
        {"31 goods", goods(31), {{"GoodsAreScant", 1}, {"GoodsAreEnough", 0}, {"GoodsAreSurplus", 0}}},
        {"32 goods", goods(32), {{"GoodsAreScant", 0}, {"GoodsAreEnough", 1}}},
        {"100 goods", goods(100), {{"GoodsAreEnough", 1}, {"GoodsAreSurplus", 0}}},
        {"101 goods", goods(101), {{"GoodsAreEnough", 0}, {"GoodsAreSurplus", 1}, {"WealthIsSurplus", 1}}},
        {"herds just below 0.9 a head", [](PlayerClan& c) { herdsAt(c, 0.9, -1); },
         {{"HerdsAreScant", 1}, {"HerdsAreEnough", 0}, {"HerdsAreSurplus", 0}, {"HerdsInTrouble", 1}}},
        {"herds at 0.9 a head", [](PlayerClan& c) { herdsAt(c, 0.9, 0); },
         {{"HerdsAreScant", 0}, {"HerdsAreEnough", 1}}},
        {"herds just below 1.5 a head", [](PlayerClan& c) { herdsAt(c, 1.5, -1); },
         {{"HerdsAreEnough", 1}, {"HerdsAreSurplus", 0}, {"HerdsInNoTrouble", 0}}},
        {"herds at 1.5 a head", [](PlayerClan& c) { withoutHerdConcerns(c); herdsAt(c, 1.5, 0); },
         {{"HerdsAreEnough", 0}, {"HerdsAreSurplus", 1}, {"HerdsInNoTrouble", 1}, {"HerdsInTrouble", 0}}},
        {"herds in surplus but diseased",
         [](PlayerClan& c) {
             herdsAt(c, 1.5, 0);
             // The herds stay at the surplus mark, so it is the disease alone that makes
             // HerdsInTrouble 1 and HerdsInNoTrouble 0.
             c.addConcern(Concern::concernWithID(concern_HerdDisease, QStringLiteral("murrain"), 1, 4));
         },
         {{"HerdsAreSurplus", 1}, {"HerdsInNoTrouble", 0}, {"HerdsInTrouble", 1}}},
        {"no horses", [](PlayerClan& c) { c.setHorses(0); }, {{"HorsesAreScant", 1}, {"HorsesAreEnough", 0}}},
        {"a horse for every adult", [](PlayerClan& c) { c.setHorses(c.adults()); },
         {{"HorsesAreScant", 0}, {"HorsesAreSurplus", 1}, {"HorsesAreEnough", 0}}},
        {"horses for every warrior and a fifth of the adults",
         [](PlayerClan& c) { c.setHorses(std::max(c.warriors(), atLeast(0.2 * c.adults()))); },
         {{"HorsesAreScant", 0}, {"HorsesAreSurplus", 0}, {"HorsesAreEnough", 1}}},
        {"20 warriors of a median 40", warriors(20), {{"WarriorsAreScant", 1}, {"WarriorsAreEnough", 0}}},
        {"21 warriors of a median 40", warriors(21), {{"WarriorsAreScant", 0}, {"WarriorsAreEnough", 1}}},
        {"59 warriors of a median 40", warriors(59), {{"WarriorsAreEnough", 1}, {"WarriorsAreSurplus", 0}}},
        {"60 warriors of a median 40", warriors(60), {{"WarriorsAreEnough", 0}, {"WarriorsAreSurplus", 1}}},
        {"60 goods and herds in surplus",
         [](PlayerClan& c) {
             // 60 goods are merely enough by themselves; the surplus herds lift wealth as a whole
             // to surplus. With the same herds, 50 goods no longer do.
             c.setGoods(60);
             herdsAt(c, 1.5, 0);
         },
         {{"WealthIsSurplus", 1}, {"WealthIsScant", 0}, {"WealthIsEnough", 0}}},
        {"50 goods and herds in surplus",
         [](PlayerClan& c) {
             c.setGoods(50);
             herdsAt(c, 1.5, 0);
         },
         {{"WealthIsSurplus", 0}, {"WealthIsEnough", 1}}},
        {"99 goods and scant herds",
         [](PlayerClan& c) {
             // Scant herds drag wealth down: 99 goods would be enough alone but count as scant
             // here, and 100 is the first amount that makes up for the herds.
             c.setGoods(99);
             herdsAt(c, 0.9, -1);
         },
         {{"WealthIsScant", 1}, {"WealthIsEnough", 0}}},
        {"100 goods and scant herds",
         [](PlayerClan& c) {
             c.setGoods(100);
             herdsAt(c, 0.9, -1);
         },
         {{"WealthIsScant", 0}, {"WealthIsEnough", 1}}},
        {"children half the adults", [](PlayerClan& c) { c.setChildren(c.adults() / 2); },
         {{"FewChildren", 1}, {"ManyChildren", 0}}},
        {"children four fifths of the adults", [](PlayerClan& c) { c.setChildren(atLeast(0.8 * c.adults())); },
         {{"FewChildren", 0}, {"ManyChildren", 0}}},
        {"as many children as adults", [](PlayerClan& c) { c.setChildren(c.adults()); },
         {{"FewChildren", 0}, {"ManyChildren", 1}}},
        {"one more than a high population",
         [](PlayerClan& c) { G::set("highPopulationThreshold", c.population() - 1); }, {{"PopulationIsHigh", 1}}},
        {"a high population exactly", [](PlayerClan& c) { G::set("highPopulationThreshold", c.population()); },
         {{"PopulationIsHigh", 0}}},
    };
    for (const LevelCase& c : cases) {
        // Names the row in a failure message, since the expectation below is shared by the whole
        // table.
        SCOPED_TRACE(c.what);
        G g;
        c.prepare(*g.player);
        for (const auto& [name, expected] : c.answers) EXPECT_EQ(g.callInteger(name), expected) << name;
    }
}

TEST_F(ResourceFunctionsTest, TheConditionsWorkedOutHere)
{
    // Here a row asks one question, and its preparation gets the whole game, because some rows
    // need the current time or a treasure from it.
    struct Case {
        const char* what;
        const char* name;
        std::function<void(G&)> prepare;
        int expected;
    };
    // The two counts matter both together and singly: 11 and 10 make 21 and are high, 10 and 10
    // are not, yet 15 of either kind is high alone. Low allows 7 of each but not 8 of one.
    const auto sickAndWounded = [](int sick, int wounded) {
        return [sick, wounded](G& g) {
            g.player->setSick(sick);
            g.player->setWounded(wounded);
            // Reads the counts back, so a setter that adjusted them shows up here and not as a
            // puzzling answer. A failed ASSERT leaves only this lambda; the built-in is still
            // called afterwards.
            ASSERT_EQ(g.player->sick(), sick);
            ASSERT_EQ(g.player->wounded(), wounded);
        };
    };
    // Takes a function because the minimum depends on a clan that does not exist until the row
    // runs. With 101 people, 101 / 2 + 1 is 51, and twice that, 102, is more than the clan has.
    const auto minimumPeople = [](const std::function<int(const PlayerClan&)>& m) {
        return [m](G& g) { G::set("minimumViablePopulation", m(*g.player)); };
    };
    // The expected impacts fit steps of 20 cut off towards zero: -39 gives -1, not -2, and 19
    // gives 0.
    const auto mood = [](int m) { return [m](G& g) { g.player->setMood(m); }; };
    const auto exploredAgo = [](int turns) {
        // Counts back from the present turn. Two turns make a season and a half season is dropped,
        // so 5 turns give 2 and 6 give 3. The result must not land on 0, which the last row uses
        // for never having explored.
        return [turns](G& g) { g.player->setLastDistantExploration(g.game->time() - turns); };
    };
    const std::vector<Case> cases{
        {"11 sick and 10 wounded", "SickAndWoundedAreHigh", sickAndWounded(11, 10), 1},
        {"10 sick and 10 wounded", "SickAndWoundedAreHigh", sickAndWounded(10, 10), 0},
        {"15 sick", "SickAndWoundedAreHigh", sickAndWounded(15, 0), 1},
        {"15 wounded", "SickAndWoundedAreHigh", sickAndWounded(0, 15), 1},
        {"7 sick and 7 wounded", "SickAndWoundedAreLow", sickAndWounded(7, 7), 1},
        {"8 sick", "SickAndWoundedAreLow", sickAndWounded(8, 0), 0},
        {"8 wounded", "SickAndWoundedAreLow", sickAndWounded(0, 8), 0},
        {"fewer people than twice the minimum", "PopulationIsScant",
         minimumPeople([](const PlayerClan& c) { return c.population() / 2 + 1; }), 1},
        {"fewer adults than the minimum", "PopulationIsScant",
         minimumPeople([](const PlayerClan& c) { return c.adults() + 1; }), 1},
        {"enough of both", "PopulationIsScant",
         minimumPeople([](const PlayerClan& c) { return std::min(c.population() / 2, c.adults()); }), 0},
        {"more treasures than the threshold", "TreasuresAreSurplus",
         [](G& g) {
             // Gained before the count is read, so the threshold ends up exactly one below the
             // final count. Equality is not surplus, as the next row shows.
             g.player->gainTreasure(g.treasure(3));
             G::set("treasureSurplusThreshold", g.player->treasureCount() - 1);
         },
         1},
        {"as many treasures as the threshold", "TreasuresAreSurplus",
         [](G& g) { G::set("treasureSurplusThreshold", g.player->treasureCount()); }, 0},
        {"mood -39", "MoodImpact", mood(-39), -1},
        {"mood 39", "MoodImpact", mood(39), 1},
        {"mood -40", "MoodImpact", mood(-40), -2},
        {"mood 19", "MoodImpact", mood(19), 0},
        {"explored five turns ago", "SeasonsSinceLastExploration", exploredAgo(5), 2},
        {"explored six turns ago", "SeasonsSinceLastExploration", exploredAgo(6), 3},
        {"never explored far", "SeasonsSinceLastExploration", [](G& g) { g.player->setLastDistantExploration(0); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        G g;
        c.prepare(g);
        EXPECT_EQ(g.callInteger(c.name), c.expected);
    }
}

TEST_F(ResourceFunctionsTest, FortificationsAreTestedBitByBitAndOddBitsAreNoted)
{
    // An odd bit is only noted: the test is still made with its number.
    struct Case {
        OSLValue bit;
        int expected;
        const char* note;
    };
    // The walls hold bits 1 and 4, that is 5. Asking for 6 succeeds because sharing bit 4 is
    // enough, and -2 has every bit but the lowest, so it shares 4 too. The text counts as 0 and
    // matches nothing.
    for (const Case& c : {Case{G::n(1), 1, nullptr}, Case{G::n(2), 0, nullptr}, Case{G::n(4), 1, nullptr},
                          Case{G::n(6), 1, nullptr}, Case{G::n(0), 0, "FortificationsInclude(0) invalid"},
                          Case{G::n(-2), 1, "FortificationsInclude(-2) invalid"},
                          Case{G::text("wall"), 0, "FortificationsInclude(wall) not a number"}}) {
        SCOPED_TRACE(c.bit.description().toStdString());
        G g;
        g.player->setFortifications(1 | 4);
        LogCapture log;
        EXPECT_EQ(g.callInteger("FortificationsInclude", {c.bit}), c.expected);
        // An odd bit must not stop the scene, unlike the non-clan given to GainTributeFrom in the
        // next test.
        EXPECT_TRUE(G::wentOn());
        if (c.note) EXPECT_TRUE(log.contains(QString::fromLatin1(c.note)));
        else EXPECT_FALSE(log.contains(QStringLiteral(") invalid")) || log.contains(QStringLiteral(") not a number")));
    }
}

// The amounts come from the chosen variables, not from arguments. The player gains all 30 herds
// though the rival owns 20, and the rival stops at 0 instead of falling to -10.
TEST_F(ResourceFunctionsTest, TributeIsTakenWholeEvenFromAClanThatHasLess)
{
    G g;
    g.player->setHerds(100);
    g.player->setGoods(50);
    g.player->setHorses(10);
    g.rival->setHerds(20);
    g.rival->setGoods(40);
    g.rival->setHorses(5);
    G::set("chosenHerds", 30);
    G::set("chosenGoods", 15);
    G::set("chosenHorses", 2);
    g.call("GainTributeFrom", {OSLValue::valueWithClan(g.rival)});
    EXPECT_EQ(g.player->herds(), 130);
    EXPECT_EQ(g.rival->herds(), 0);
    EXPECT_EQ(g.player->goods(), 65);
    EXPECT_EQ(g.rival->goods(), 25);
    EXPECT_EQ(g.player->horses(), 12);
    EXPECT_EQ(g.rival->horses(), 3);

    LogCapture log;
    // The chosen amounts are still set, so herds staying at 130 shows that the scene stopped
    // before anything was paid.
    g.call("GainTributeFrom", {G::n(3)});
    EXPECT_FALSE(G::wentOn());
    EXPECT_TRUE(log.contains(QStringLiteral("GainTributeFrom of non-clan 3")));
    EXPECT_EQ(g.player->herds(), 130);
}

TEST_F(ResourceFunctionsTest, AVentureMayStartWhileTheYearsBudgetLasts)
{
    G g;
    // Starts without feast magic, so that the refusal of the feast further down comes from the
    // spent budget with no exception in play.
    g.player->setMagic(QStringLiteral("Hospitality"), -1);
    g.player->setFood(200);
    EXPECT_EQ(g.callInteger("CanPerformVenture", {G::n(0)}), 1) << "nothing under way";
    EXPECT_EQ(g.callInteger("CanPerformVenture", {G::text("venture_Watch")}), 1);
    // Uses up the year's budget, after which both the general question, asked with 0, and a named
    // venture are refused.
    g.player->startVenture(Venture::ventureWithID(QStringLiteral("venture_Watch")), g.leaders[0], false);
    EXPECT_EQ(g.callInteger("CanPerformVenture", {G::n(0)}), 0) << "the year's one venture has begun";
    EXPECT_EQ(g.callInteger("CanPerformVenture", {G::text("venture_Feast")}), 0);
    // A clan with feast magic may still feast, but nothing else.
    g.player->setMagic(QStringLiteral("Hospitality"), 200);
    // The same question was refused a moment ago; only the magic has changed since. The Watch is
    // asked again to show that the exception does not reopen the budget.
    EXPECT_EQ(g.callInteger("CanPerformVenture", {G::text("venture_Feast")}), 1);
    EXPECT_EQ(g.callInteger("CanPerformVenture", {G::text("venture_Watch")}), 0);
}

}  // namespace
