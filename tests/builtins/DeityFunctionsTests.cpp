// Deities, blessings and holy places as scenes change and ask them: temple hit points (adequate,
// adjusted to the bounds, the most damaged with ties drawn from the seeded source), counts of
// shrines and temples by gender and death, deities learned and dead, blessings learned and lost,
// and whether a blessing or a temple can still be had.
#include "PlayerClanFunctionTestSupport.h"

#include "utilities/RandomSource.h"

namespace {

class DeityFunctionsTest : public SharedBundleTest<DeityFunctionsTest> {
public:
    static QString scenes() { return playerClanScenes(); }
};

using G = PlayerClanGame;

// The sample chapter's deities by gender: Varn (1), Orm (3) and Thorn (6) are male; Esla (2),
// Ciria (4) and Meriel (5) female.
constexpr int kVarn = 1, kEsla = 2, kOrm = 3, kCiria = 4, kMeriel = 5, kThorn = 6;
// Hit points of a living deity's holy place by size, and of a dead one's.
constexpr int kLivingMost[] = {0, 6, 10, 12};

// Writes both values straight into the clan without comparing them, so a test can record a state
// the functions must cope with, such as 4 hit points for a deity with no temple.
void holyPlace(PlayerClan& clan, int deity, int size, int hitPoints)
{
    clan.setTempleSizeFor(deity, size);
    clan.setTempleHPFor(deity, hitPoints);
}

// Keeps the order of the numbers, which matters because DamagedTemples answers in the order of its
// argument.
OSLValue deities(std::initializer_list<int> numbers)
{
    OSLValue list;
    for (int deity : numbers) list.addValue(OSLValue::valueWithDeity(deity));
    return list;
}

// Accepts a list or a single deity, so the same helper reads DamagedTemples and MostDamaged. Zero
// or any other type gives an empty list.
QList<int> deityNumbersOf(const OSLValue& value)
{
    if (value.type() == (OSLValue::kDeity | OSLValue::kList)) return value.list();
    if (value.type() == OSLValue::kDeity) return {value.integer()};
    return {};
}

TEST_F(DeityFunctionsTest, ATempleHoldsWhileTwiceItsHitPointsReachItsMost)
{
    struct Case {
        int deity, size, hitPoints;
        int adequate;
    };
    // Esla's size 2 holds 10 at most: 5 doubled reaches it, 4 doubled is 8 and falls short. Size 0
    // is inadequate whatever is recorded. Deity 208 has a lower bound: at size 3 it passes with 3
    // and fails with 2, where Esla would need 6.
    for (const Case& c : {Case{kEsla, 0, 4, 0}, Case{kEsla, 2, 5, 1}, Case{kEsla, 2, 4, 0}, Case{kEsla, 1, 3, 1},
                          Case{kEsla, 3, 12, 1}, Case{208, 3, 3, 1}, Case{208, 3, 2, 0}, Case{208, 1, 2, 1},
                          Case{208, 1, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << "deity " << c.deity << " size " << c.size << " at " << c.hitPoints);
        G g;
        holyPlace(*g.player, c.deity, c.size, c.hitPoints);
        EXPECT_EQ(g.callInteger("TempleHPAdequate", {G::n(c.deity)}), c.adequate);
        // TempleHP hides hit points recorded without a temple: the first case stores 4 at size 0
        // and still answers 0.
        EXPECT_EQ(g.callInteger("TempleHP", {G::n(c.deity)}), c.size > 0 ? c.hitPoints : 0);
    }
    G g;
    EXPECT_EQ(g.callInteger("TempleHP", {G::deity(kEsla)}), 0) << "no temple, no hit points recorded";
    for (const char* name : {"TempleHPAdequate", "TempleHP", "AdjustTempleHP"}) {
        // A deity's name as text is refused just like 0; names are not looked up. The log entry
        // quotes the wrong value through its description.
        for (const OSLValue& wrong : {G::n(0), G::text("Esla")}) {
            SCOPED_TRACE(name);
            LogCapture log;
            // The second argument is there for AdjustTempleHP, which needs a delta. The bad first
            // argument is what stops all three.
            g.call(name, {wrong, G::n(1)});
            EXPECT_FALSE(G::wentOn());
            EXPECT_TRUE(log.contains(QStringLiteral("%1 %2 not deity or constant").arg(QLatin1String(name), wrong.description())));
        }
    }
}

TEST_F(DeityFunctionsTest, AdjustedHitPointsStayWithinTheTemplesBounds)
{
    struct Case {
        int delta;
        int hitPoints;  // after
        int size;       // after
    };
    // From 5 of 10, adding 20 stops at 10 and taking 4 leaves 1. Reaching 0 also removes the
    // temple, so the size goes to 0 as well, and taking 9 leaves 0 and not -4.
    for (const Case& c : {Case{3, 8, 2}, Case{5, 10, 2}, Case{20, 10, 2}, Case{-4, 1, 2}, Case{-5, 0, 0},
                          Case{-9, 0, 0}, Case{0, 5, 2}}) {
        SCOPED_TRACE(c.delta);
        G g;
        holyPlace(*g.player, kEsla, 2, 5);
        g.call("AdjustTempleHP", {G::deity(kEsla), G::n(c.delta)});
        ASSERT_TRUE(G::wentOn());
        EXPECT_EQ(g.player->templeSizeFor(kEsla), c.size);
        // Reads the recorded hit points from the model, since TempleHP answers 0 for any deity
        // without a temple and would hide a wrong remainder after the temple is gone.
        EXPECT_EQ(g.player->templeHP()->value(kEsla), c.hitPoints);
    }
    G g;
    holyPlace(*g.player, kEsla, 2, 5);
    LogCapture log;
    g.call("AdjustTempleHP", {G::n(kEsla), G::text("two")});
    EXPECT_FALSE(G::wentOn());
    EXPECT_TRUE(log.contains(QStringLiteral("AdjustTempleHP delta two not a number")));
    // The delta is refused before anything is changed, so the temple keeps its 5.
    EXPECT_EQ(g.player->templeHP()->value(kEsla), 5);
}

TEST_F(DeityFunctionsTest, DamagedTemplesInTheArgumentsOrderAndTheMostDamagedDrawnAmongTies)
{
    const auto prepare = [](PlayerClan& clan) {
        holyPlace(clan, kVarn, 2, 7);    // 3 missing
        holyPlace(clan, kOrm, 2, 7);     // 3 missing
        holyPlace(clan, kCiria, 1, 6);   // whole
        holyPlace(clan, kMeriel, 1, 5);  // 1 missing
    };
    G g;
    prepare(*g.player);
    // Ciria's shrine is whole and Esla has none, so both are skipped. The rest keep the argument's
    // order, neither sorted by number nor by damage.
    EXPECT_EQ(deityNumbersOf(g.call("DamagedTemples", {deities({kCiria, kOrm, kEsla, kMeriel, kVarn})})),
              (QList<int>{kOrm, kMeriel, kVarn}));
    EXPECT_TRUE(g.call("DamagedTemples", {deities({kCiria, kEsla})}).isZero());
    // 0 is accepted as an empty list, without an argument error. Since DamagedTemples itself
    // answers zero when nothing is damaged, its answer can be passed straight on.
    EXPECT_TRUE(g.call("DamagedTemples", {G::n(0)}).isZero());
    EXPECT_EQ(deityNumbersOf(g.call("MostDamaged", {deities({kMeriel, kCiria})})), QList<int>{kMeriel});
    EXPECT_TRUE(g.call("MostDamaged", {deities({kCiria})}).isZero()) << "undamaged only";
    EXPECT_TRUE(g.call("MostDamaged", {G::n(0)}).isZero());
    // Of the two equally damaged, one draw of the seeded source decides: the same seed the same
    // temple, and over a few seeds each of them.
    const OSLValue tied = deities({kMeriel, kOrm, kCiria, kVarn});
    QSet<int> drawn;
    for (quint32 seed = 1; seed <= 16; ++seed) {
        // The source is seeded again before the second call, so both calls start from the same
        // state and must pick the same temple.
        SeedRandom(seed, 0);
        const QList<int> first = deityNumbersOf(g.call("MostDamaged", {tied}));
        SeedRandom(seed, 0);
        // Read after seeding, so that only the draws of the call below are counted.
        const quint32 draws = RandomDrawCount();
        const QList<int> again = deityNumbersOf(g.call("MostDamaged", {tied}));
        EXPECT_EQ(RandomDrawCount(), draws + 1) << "one draw";
        EXPECT_EQ(first, again) << "seed " << seed;
        // Stops the test on an empty or longer answer before first[0] is read.
        ASSERT_EQ(first.size(), 1);
        EXPECT_TRUE(first[0] == kOrm || first[0] == kVarn) << first[0];
        drawn.insert(first[0]);
    }
    // Sixteen seeds must turn up both temples; a function that simply took the first or last of
    // the tied ones would pass the checks above but fail here.
    EXPECT_EQ(drawn, (QSet<int>{kOrm, kVarn}));
    for (const char* name : {"DamagedTemples", "MostDamaged"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        // A value of the wrong type is logged and answered with zero, but the scene goes on,
        // unlike the temple hit point functions, which stop it.
        EXPECT_TRUE(g.call(name, {OSLValue::valueWithClan(g.rival)}).isZero());
        EXPECT_TRUE(G::wentOn());
        EXPECT_TRUE(log.contains(QStringLiteral("%1 with invalid argument").arg(QLatin1String(name))));
    }
}

TEST_F(DeityFunctionsTest, ShrinesAndTemplesCountedByGenderAndByDeath)
{
    G g;
    // Size 1 counts as a shrine and sizes 2 and 3 as temples. That makes three shrines (Esla,
    // Ciria, Orm) and three temples (Varn, Meriel, Thorn), with one dead deity in each group.
    holyPlace(*g.player, kEsla, 1, 6);
    holyPlace(*g.player, kCiria, 1, 6);
    holyPlace(*g.player, kOrm, 1, 4);
    holyPlace(*g.player, kVarn, 2, 10);
    holyPlace(*g.player, kMeriel, 3, 12);
    holyPlace(*g.player, kThorn, 3, 8);
    g.player->setDeityDead(kOrm);
    g.player->setDeityDead(kThorn);
    struct Case {
        const char* name;
        int code;
        int expected;
        const char* error;
    };
    // Code 0 counts all, 70 the goddesses, 77 the gods and a negative code the dead. The dead are
    // also part of the other counts: TempleCount(77) is 2, Varn and the dead Thorn. ShrineCount
    // logs 5 and -3 as unknown, though -3 still counts the dead; TempleCount logs neither 5 nor
    // -5.
    for (const Case& c : {Case{"ShrineCount", 0, 3, nullptr}, Case{"ShrineCount", 70, 2, nullptr},
                          Case{"ShrineCount", 77, 1, nullptr}, Case{"ShrineCount", -1, 1, nullptr},
                          Case{"ShrineCount", 5, 0, "ShrineCount(5) unknown"},
                          Case{"ShrineCount", -3, 1, "ShrineCount(-3) unknown"}, Case{"TempleCount", 0, 3, nullptr},
                          Case{"TempleCount", 70, 1, nullptr}, Case{"TempleCount", 77, 2, nullptr},
                          Case{"TempleCount", -1, 1, nullptr}, Case{"TempleCount", -5, 1, nullptr},
                          Case{"TempleCount", 5, 0, nullptr}}) {
        SCOPED_TRACE(testing::Message() << c.name << "(" << c.code << ")");
        LogCapture log;
        EXPECT_EQ(g.callInteger(c.name, {G::n(c.code)}), c.expected);
        if (c.error) EXPECT_TRUE(log.contains(QString::fromLatin1(c.error)));
        else EXPECT_FALSE(log.contains(QStringLiteral(") unknown")));
    }
    struct Shrine {
        int size;
        int expected;
    };
    // HaveShrine is broader than ShrineCount: sizes 2 and 3 also count as having one. Size 0 and
    // the out-of-range 4 do not.
    for (const Shrine& s : {Shrine{0, 0}, Shrine{1, 1}, Shrine{2, 1}, Shrine{3, 1}, Shrine{4, 0}}) {
        g.player->setTempleSizeFor(kEsla, s.size);
        EXPECT_EQ(g.callInteger("HaveShrine", {G::n(kEsla)}), s.expected) << "size " << s.size;
    }
}

TEST_F(DeityFunctionsTest, DeitiesLearnedAndDeadToTheClan)
{
    G g;
    g.call("LearnDeity", {G::n(kCiria)});
    g.call("LearnDeity", {G::deity(kMeriel)});
    EXPECT_TRUE(g.player->deityKnown(kCiria));
    EXPECT_FALSE(g.player->deityDead(kCiria));
    QList<int> living = deityNumbersOf(g.call("LivingGods"));
    EXPECT_TRUE(living.contains(kCiria) && living.contains(kMeriel));
    EXPECT_FALSE(deityNumbersOf(g.call("DeadGods")).contains(kMeriel));

    // 10 is the full amount for size 2 while she lives. Her death lowers the bound, so the last
    // check would fail if the stored hit points were left as they were.
    holyPlace(*g.player, kMeriel, 2, 10);
    // A negative number reports the deity as dead, so -5 moves Meriel from LivingGods to DeadGods.
    g.call("LearnDeity", {G::n(-kMeriel)});
    EXPECT_TRUE(g.player->deityDead(kMeriel));
    EXPECT_TRUE(deityNumbersOf(g.call("DeadGods")).contains(kMeriel));
    // Asked again, because the earlier list was taken before her death.
    living = deityNumbersOf(g.call("LivingGods"));
    EXPECT_TRUE(living.contains(kCiria));
    EXPECT_FALSE(living.contains(kMeriel));
    EXPECT_LE(g.player->templeHP()->value(kMeriel), g.player->maxTempleHP(kMeriel)) << "cut to a dead deity's most";
}

TEST_F(DeityFunctionsTest, ABlessingLostForGoodLeavesItsTaleBehind)
{
    struct Case {
        const char* argument;
        int before;
        int after;
        int famousAfter;  // 0: untouched
    };
    // Learning sets the level to 0 whatever it was, even from 100, and a leading ~ sets it to -10.
    // Only a loss from 200 carries that level over to Famous Event; a loss from 5 does not. Names
    // match with or without the space.
    for (const Case& c : {Case{"RainCall", -10, 0, 0}, Case{"Rain Call", 100, 0, 0}, Case{"~RainCall", 0, -10, 0},
                          Case{"~RainCall", 5, -10, 0}, Case{"~Rain Call", 200, -10, 200}}) {
        SCOPED_TRACE(testing::Message() << c.argument << " at " << c.before);
        G g;
        g.player->setMagic(QStringLiteral("RainCall"), c.before);
        // Starts at -1, a level no case here expects as a result, so an untouched Famous Event can
        // be told from a changed one.
        g.player->setMagic(QStringLiteral("Famous Event"), -1);
        LogCapture log;
        g.call("LearnBlessing", {G::text(c.argument)});
        ASSERT_TRUE(G::wentOn());
        EXPECT_EQ(g.player->blessingLevelNamed(QStringLiteral("RainCall")), c.after);
        EXPECT_EQ(g.player->blessingLevelNamed(QStringLiteral("Famous Event")), c.famousAfter ? c.famousAfter : -1);
        EXPECT_EQ(log.contains(QStringLiteral("lost permanent blessing, switching")), c.famousAfter != 0);
    }
    G g;
    for (const char* unknown : {"Nothing", "~Nothing"}) {
        LogCapture log;
        g.call("LearnBlessing", {G::text(unknown)});
        EXPECT_FALSE(G::wentOn());
        // Both spellings give the same message, so the ~ is removed before the name is looked up.
        EXPECT_TRUE(log.contains(QStringLiteral("Unknown blessing Nothing")));
    }
}

TEST_F(DeityFunctionsTest, ABlessingCanBeAddedWhileALivingDeityHasOneKnownButNotInForce)
{
    const QStringList eslasOwn{QStringLiteral("RainCall"), QStringLiteral("FullGranary"), QStringLiteral("MothersMercy")};
    struct Case {
        const char* what;
        int rainCall;
        bool dead;
        int expected;
    };
    // Level -10 means not known, 0 known but not in force and 100 in force. Only 0 leaves
    // something to add, and the deity's death rules even that out.
    for (const Case& c : {Case{"one known", 0, false, 1}, Case{"none known", -10, false, 0},
                          Case{"the known one in force", 100, false, 0}, Case{"one known of a dead deity", 0, true, 0}}) {
        SCOPED_TRACE(c.what);
        G g;
        // Clears all three of Esla's blessings first, so that RainCall, set after the loop, is the
        // only one that can decide the answer. The order matters because the loop covers RainCall
        // too.
        for (const QString& blessing : eslasOwn) g.player->setMagic(blessing, -10);
        g.player->setMagic(QStringLiteral("RainCall"), c.rainCall);
        if (c.dead) g.player->setDeityDead(kEsla);
        EXPECT_EQ(g.callInteger("CanAddBlessing", {G::n(kEsla)}), c.expected);
        EXPECT_EQ(g.callInteger("CanAddBlessing", {G::deity(kEsla)}), c.expected);
    }
    G g;
    LogCapture log;
    g.call("CanAddBlessing", {G::text("Esla")});
    EXPECT_FALSE(G::wentOn());
    EXPECT_TRUE(log.contains(QStringLiteral("CanAddBlessing(Esla) invalid")));
}

TEST_F(DeityFunctionsTest, ATempleCanBeBuiltOnlyWhereTheClanCanAffordIt)
{
    struct Case {
        const char* what;
        int goods;
        bool dead;
        int expected;
    };
    for (const Case& c : {Case{"rich", 1000, false, 1}, Case{"poor", 0, false, 0}, Case{"rich, the deity dead", 1000, true, 0}}) {
        SCOPED_TRACE(c.what);
        G g;
        // Makes every listed deity unknown before Esla alone is made known again.
        // CanBuildTemple(0) accepts any known deity, and another one could otherwise turn the poor
        // or dead case into a yes.
        for (int deity : g.player->deities(1)) g.player->setDeityKnown(deity, false);
        g.player->setDeityKnown(kEsla, true);
        // Leaves Esla with a blessing that is known but not in force, the state in which
        // CanAddBlessing says yes for a living deity.
        g.player->setMagic(QStringLiteral("RainCall"), 0);
        g.player->setGoods(c.goods);
        if (c.dead) g.player->setDeityDead(kEsla);
        EXPECT_EQ(g.callInteger("CanBuildTemple", {G::n(kEsla)}), c.expected);
        EXPECT_EQ(g.callInteger("CanBuildTemple", {G::n(0)}), c.expected) << "any known deity";
    }
}

TEST_F(DeityFunctionsTest, TheUsualSacrificeGrantsTheNextBlessingFreeOfCost)
{
    struct Case {
        const char* what;
        int rainCall;  // Esla's first blessing
        int after;
    };
    // RainCall goes from known (0) to in force (100). When all three blessings are unknown there
    // is nothing to grant and it stays at -10.
    for (const Case& c : {Case{"a blessing known but not in force", 0, 100}, Case{"none to gain", -10, -10}}) {
        SCOPED_TRACE(c.what);
        G g;
        for (const char* blessing : {"RainCall", "FullGranary", "MothersMercy"}) g.player->setMagic(QLatin1String(blessing), -10);
        g.player->setMagic(QStringLiteral("RainCall"), c.rainCall);
        g.player->setGoods(40);
        g.player->setHerds(300);
        g.call("NormalSacrifice", {G::deity(kEsla)});
        ASSERT_TRUE(G::wentOn());
        // Holds in both cases: the sacrifice is recorded even when it brings no blessing.
        EXPECT_TRUE(g.player->haveRecentlySacrificedTo(kEsla));
        EXPECT_EQ(g.player->levelOfMagic(QStringLiteral("RainCall")), c.after);
        // Goods and herds must match the amounts set before the call, which shows that the
        // sacrifice takes nothing from either.
        EXPECT_EQ(g.player->goods(), 40);
        EXPECT_EQ(g.player->herds(), 300);
    }
}

}  // namespace
