// Treasure built-ins on a game of the sample chapter: what the player clan holds, picks that
// avoid a treasure, transfers between clans, prices, the pools new treasures come from, and the
// faults of a treasure that does not exist.
#include "FunctionTestSupport.h"

#include "game/TreasureTable.h"

namespace {

// Treasures are named by key, either as a bare number or through Treasure(key), and the tests give
// the same keys to the clan from the C++ side; a key changed in one place must be changed in the
// other. The variable found is the one input that a test has to set first. The others are literals
// or, like rival, come with the game.
const char kTreasureScenes[] = R"(
scene scene_Have
trigger named
    count = HaveTreasure(0)
    torc = HaveTreasure(3)
    comb = HaveTreasure(1003)
    either = HaveTreasure(found)
    R

scene scene_Random
trigger named
    picked = RandomTreasure(3)
    R

scene scene_Transfer
trigger named
    TransferTreasure(rival, 3)
    R

scene scene_Worth
trigger named
    worth = TreasureValue(-1)
    one = TreasureValue(Treasure(1002))
    R

scene scene_Trade
trigger named
    offered = TreasuresWithTag(2, 5)
    available = AvailableTreasures()
    R

scene scene_Relics
trigger named
    merged = TreasurePoolExhausted(-16)
    relicsGone = TreasurePoolExhausted(16)
    R

scene scene_Tradable
trigger named
    offer = TradableTreasure(rival)
    R

scene scene_NoSuchTreasure
trigger named
    missing = Treasure(4242)
    wentOn = 1
    R

scene scene_Use
trigger named
    UseTreasure(1005)
    R

scene scene_Benefit
trigger named
    GainTreasure(1009)
    wentOn = 1
    R

scene scene_Names
trigger named
    the = TreasureThe(Treasure(1001))
    cap = TreasureTheCap(Treasure(1001))
    bare = TreasureTheCap(Treasure(1008))
    explained = TreasureExplanation(Treasure(1001))
    R
)";

class TreasureFunctionsTest : public SharedBundleTest<TreasureFunctionsTest> {
public:
    // Kept static so that the base can ask for the text without a fixture object.
    static QString scenes() { return QString::fromLatin1(kTreasureScenes); }
};

// Turns the answer of a pick into a plain list of keys, whichever of three forms it has: zero
// becomes an empty list, a list gives its members, and a single treasure becomes a list of one.
QList<int32_t> keysOf(const OSLValue& v)
{
    // Has to come first; otherwise a zero answer would turn into a list holding key 0 and look
    // like one pick.
    if (v.isZero()) return {};
    return v.isList() ? v.list() : QList<int32_t>{v.integer()};
}

// The clan holds 3 and 1001. Argument 0 gives the count, 2; key 3 gives 1 and key 1003 gives 0;
// the list of 1003 and 1001 gives 1, because one held member is enough.
TEST_F(TreasureFunctionsTest, HaveTreasureCountsWithZeroAndTestsAKeyOrAList)
{
    FunctionsGame g;
    g.player->gainTreasure(g.treasure(3));
    g.player->gainTreasure(g.treasure(1001));
    OSLValue found;
    // The treasure that isn't held goes into the list first, so a test that looked at the first
    // member alone would fail.
    found.addValue(OSLValue::valueWithTreasure(g.treasure(1003).get()));
    found.addValue(OSLValue::valueWithTreasure(g.treasure(1001).get()));
    Game::setVariableToValue(QStringLiteral("found"), found);
    g.run(QStringLiteral("scene_Have"));
    EXPECT_EQ(FunctionsGame::integer("count"), g.player->treasureCount());
    // Checked against a fixed number as well as the clan's own count, which also shows that the
    // clan held nothing before the two gains.
    EXPECT_EQ(FunctionsGame::integer("count"), 2);
    EXPECT_EQ(FunctionsGame::integer("torc"), 1);
    EXPECT_EQ(FunctionsGame::integer("comb"), 0);
    EXPECT_EQ(FunctionsGame::integer("either"), 1) << "1001 of the list is held";
}

// Asks for a treasure other than 3. With 3 alone the answer is zero; with 1001 added it must be
// 1001. The inner block ends the first game before the second one is built.
TEST_F(TreasureFunctionsTest, RandomTreasureAvoidsTheTreasureNamed)
{
    {
        FunctionsGame g;
        g.player->gainTreasure(g.treasure(3));
        g.run(QStringLiteral("scene_Random"));
        EXPECT_TRUE(FunctionsGame::value("picked").isZero()) << "the only treasure is the one to avoid";
    }
    FunctionsGame g;
    g.player->gainTreasure(g.treasure(3));
    g.player->gainTreasure(g.treasure(1001));
    // The pick is random, so one right answer would prove little; twenty in a row make a stray 3
    // very unlikely to slip through.
    for (int round = 0; round < 20; ++round) {
        g.run(QStringLiteral("scene_Random"));
        EXPECT_EQ(FunctionsGame::value("picked").integer(), 1001);
    }
}

// Runs the transfer once with the treasure held and once without. Either way the rival ends up
// with it and the player clan doesn't; the difference is the message in the log.
TEST_F(TreasureFunctionsTest, TransferTreasureGivesTheTreasureEvenWhenThePlayerClanLacksIt)
{
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held);
        FunctionsGame g;
        if (held) g.player->gainTreasure(g.treasure(3));
        LogCapture log;
        g.run(QStringLiteral("scene_Transfer"));
        EXPECT_FALSE(g.player->hasTreasure(3));
        EXPECT_TRUE(g.rival->hasTreasure(3));
        // Compares two truth values, so the message must appear when the treasure was lacking and
        // must be absent when it was held.
        EXPECT_EQ(log.contains(QStringLiteral(" ourClan does not own treasure 3")), !held);
    }
}

// Each value is a percentage of the standard price. With a price of 15 and two values of 10, each
// share is 150 / 100, rounded down to 1, and the sum is 2; adding first would give 300 / 100,
// which is 3.
TEST_F(TreasureFunctionsTest, TreasureValueOfMinusOnePricesEveryTreasureAtTheStandardPrice)
{
    FunctionsGame g;
    g.player->gainTreasure(g.treasure(1002));
    g.player->gainTreasure(g.treasure(1003));
    g.run(QStringLiteral("scene_Worth"));
    // The chapter's price; each treasure's share is rounded down before they are added.
    const int price = FunctionsGame::integer("standardTreasurePrice");
    const int horn = g.treasure(1002)->definition()->value();
    const int comb = g.treasure(1003)->definition()->value();
    // If the product divided evenly by 100, rounding down would change nothing and the check below
    // would show less than it claims.
    ASSERT_NE(price * horn % 100, 0) << "the sample's price leaves a fraction to drop";
    EXPECT_EQ(FunctionsGame::integer("worth"), price * horn / 100 + price * comb / 100);
    // Asked about one treasure, the built-in gives the bare value of its definition, with no price
    // applied.
    EXPECT_EQ(FunctionsGame::integer("one"), horn);
}

TEST_F(TreasureFunctionsTest, TradePoolPicksAreDistinctAndLeaveOutWhatIsHeld)
{
    FunctionsGame g;
    g.player->gainTreasure(g.treasure(1003));
    // Taken as a copy before the scene runs, so it can be compared with the pool afterwards.
    const QList<qint32> pool = g.game->treasureTable().treasuresInPool(TreasureTable::kTradePool).value();
    g.run(QStringLiteral("scene_Trade"));
    for (const char* name : {"offered", "available"}) {
        SCOPED_TRACE(name);
        const QList<int32_t> keys = keysOf(FunctionsGame::value(name));
        EXPECT_FALSE(keys.isEmpty());
        // Both built-ins stop at seven picks, however large the pool is.
        EXPECT_LE(keys.size(), 7);
        EXPECT_EQ(QSet<int32_t>(keys.begin(), keys.end()).size(), keys.size()) << "no treasure twice";
        for (int32_t key : keys) EXPECT_TRUE(pool.contains(key)) << key;
    }
    // With no battle use asked for (5), every trade treasure the clan lacks qualifies here.
    QList<int32_t> offered = keysOf(FunctionsGame::value("offered"));
    EXPECT_FALSE(offered.contains(1003));
    // A pool of nine that includes 1003 leaves eight, cut to 7; a pool of six that includes it
    // gives 5. The type is spelled out because the literal 7 and the size have different types,
    // which std::min wouldn't accept.
    EXPECT_EQ(offered.size(), std::min<qsizetype>(7, pool.size() - (pool.contains(1003) ? 1 : 0)));
    EXPECT_EQ(g.game->treasureTable().treasuresInPool(TreasureTable::kTradePool).value(), pool) << "picks take nothing out";
}

// The scene first calls with -16, which moves the relics, and then with 16, which asks whether
// they are gone. The second answer depends on the first call, so their order in the scene matters.
TEST_F(TreasureFunctionsTest, ExhaustingTheRelicsMovesThemToTheExplorationPool)
{
    FunctionsGame g;
    TreasureTable& table = g.game->treasureTable();
    // The keys have to be noted beforehand, since the relic pool no longer lists them after the
    // scene.
    const QList<qint32> relics = table.treasuresInPool(TreasureTable::kRelicPool).value();
    // With no relics to begin with, the loop at the end would check nothing and the test would
    // pass without meaning.
    ASSERT_FALSE(relics.isEmpty());
    g.run(QStringLiteral("scene_Relics"));
    EXPECT_EQ(FunctionsGame::integer("merged"), -16) << "the call leaves its argument as its value";
    EXPECT_EQ(FunctionsGame::integer("relicsGone"), 1);
    // The table is a reference to the game's own, so the pool is read as the scene left it.
    for (qint32 key : relics) EXPECT_TRUE(table.treasuresInPool(TreasureTable::kExplorationPool)->contains(key));
}

TEST_F(TreasureFunctionsTest, AClanWithNothingToTradeIsGivenATreasureFirst)
{
    FunctionsGame g;
    // Empties the rival's holdings, so whatever it offers must have been given to it during the
    // call.
    g.rival->treasures().reset();
    g.run(QStringLiteral("scene_Tradable"));
    const OSLValue offer = FunctionsGame::value("offer");
    // The number of the value is used as a treasure key on the next line, so its type is settled
    // first.
    ASSERT_EQ(offer.type(), OSLValue::kTreasure);
    EXPECT_TRUE(g.rival->hasTreasure(offer.integer()));
}

TEST_F(TreasureFunctionsTest, AKeyOfNoTreasureIsLoggedAndGivesKeyZero)
{
    FunctionsGame g;
    LogCapture log;
    g.run(QStringLiteral("scene_NoSuchTreasure"));
    EXPECT_TRUE(log.contains(QStringLiteral("Treasure: 4242 not valid")));
    const OSLValue missing = FunctionsGame::value("missing");
    // The answer keeps the treasure type though its key is 0, so a script still gets a treasure
    // value and not a plain number.
    EXPECT_EQ(missing.type(), OSLValue::kTreasure);
    EXPECT_EQ(missing.integer(), 0);
    EXPECT_EQ(FunctionsGame::integer("wentOn"), 1);
}

TEST_F(TreasureFunctionsTest, UsingATreasureSpendsOneOfTheHeldUses)
{
    FunctionsGame g;
    g.player->gainTreasure(g.treasure(1005));
    // Read before the scene, so the test follows the sample's own number of uses and doesn't fix
    // one. The entry is then looked up again, not kept across the call.
    const int uses = g.player->treasures().treasureForKey(1005)->count();
    g.run(QStringLiteral("scene_Use"));
    EXPECT_EQ(g.player->treasures().treasureForKey(1005)->count(), uses - 1);
}

// GainTreasure refuses key 1009, logs which call belongs there and ends the scene, unlike an
// unknown key given to Treasure, after which the scene goes on.
TEST_F(TreasureFunctionsTest, ABenefitIsNotGainedAsATreasure)
{
    FunctionsGame g;
    LogCapture log;
    g.run(QStringLiteral("scene_Benefit"));
    // Looks for the two ends of the message separately, which leaves the text between them open.
    EXPECT_TRUE(log.contains(QStringLiteral("GainTreasure(")) && log.contains(QStringLiteral("should be AddBenefit")));
    // The line that sets wentOn comes after the refused call, and a variable never set reads as 0.
    EXPECT_EQ(FunctionsGame::integer("wentOn"), 0);
    EXPECT_FALSE(g.player->hasTreasure(1009));
}

TEST_F(TreasureFunctionsTest, NamesFollowTheDefinitionsPrefix)
{
    FunctionsGame g;
    g.run(QStringLiteral("scene_Names"));
    const QString stone = g.treasure(1001)->name();
    EXPECT_EQ(FunctionsGame::value("the").stringValue(), g.treasure(1001)->theName());
    // The capital form is "The " followed by the name, whereas treasure 1008 below gives its bare
    // name even when the capital form is asked for.
    EXPECT_EQ(FunctionsGame::value("cap").stringValue(), QStringLiteral("The %1").arg(stone));
    EXPECT_EQ(FunctionsGame::value("bare").stringValue(), g.treasure(1008)->name()) << "no prefix for this one";
    const QString explained = FunctionsGame::value("explained").stringValue();
    // Guards the next line: at(0) on an empty text would be out of range.
    ASSERT_FALSE(explained.isEmpty());
    EXPECT_TRUE(explained.at(0).isLower());
}

}  // namespace
