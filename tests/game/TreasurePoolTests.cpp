// The treasure table and its pools (loading, draws that hand each find once, merging, use),
// the rulers and the names of the years.
#include "model/Clan.h"
#include "utilities/RandomSource.h"
#include "GameTestSupport.h"
#include "RuleTestSupport.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "script/QueueItem.h"
#include "script/ScriptManager.h"
#include "game/RulerList.h"
#include "utilities/SaveFile.h"
#include "SaveTestSupport.h"
#include "TestSupport.h"
#include "game/TreasureTable.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Name and summary are made from the key, so entries with different keys never clash by accident
// and a test that wants a clash has to override a field. The pool argument is a bit mask: 3 puts
// the treasure in pools 1 and 2, and 0 puts it in none.
QVariantMap definition(int key, int pool, int value = 100, bool quasi = false)
{
    return {{QStringLiteral("key"), key},
            {QStringLiteral("name"), QStringLiteral("Treasure %1").arg(key)},
            {QStringLiteral("summary"), QStringLiteral("treasure %1").arg(key)},
            {QStringLiteral("pool"), pool},
            {QStringLiteral("value"), value},
            {QStringLiteral("quasiTreasure"), quasi}};
}

class TreasurePoolTest : public ::testing::Test {
protected:
    // One bundle serves the whole suite, while SetUp starts a new game for each test, so pools and
    // clans do not carry over between tests.
    static void SetUpTestSuite() { s_bundle = std::make_unique<GameTestBundle>(); }
    static void TearDownTestSuite() { s_bundle.reset(); }
    void SetUp() override
    {
        // The seed applies to the next game started, so it has to be set before startUnitTest. The
        // random source is seeded again afterwards, which gives the draws in a test a fixed
        // starting point whatever the start of the game used up.
        Game::setSeedForNextGame(4242);
        game = &Game::startUnitTest();
        SeedRandom(1234, 0);
    }
    void TearDown() override
    {
        UnseedRandomForTesting();
        Game::reset();
        // Clearing the seed keeps it from reaching a game started by a later test.
        Game::setSeedForNextGame(std::nullopt);
    }

    TreasureTable& table() { return game->treasureTable(); }
    // Each load replaces the definitions and refills the pools, so a test can call it again to
    // start over. The file name is passed only for use in failure messages.
    void load(const QVariantList& entries) { table().loadDefinitions(entries, QStringLiteral("GD-Treasure.lua")); }
    // The plunder pool yields no list at all. The -99 stands in for that case, so it cannot be
    // mistaken for an empty pool by isEmpty or by a comparison with an empty list.
    QList<qint32> pool(int bit) { return table().treasuresInPool(bit).value_or(QList<qint32>{-99}); }

    static inline std::unique_ptr<GameTestBundle> s_bundle;
    Game* game = nullptr;
};

}  // namespace

TEST_F(TreasurePoolTest, SampleTableFillsThePoolsAndKeepsTheFallbackOutOfThem)
{
    ASSERT_TRUE(table().initializeTreasuresAndPool(SampleDataFile(QStringLiteral("Treasure"))));
    ASSERT_NE(table().treasureForKey(3), nullptr);
    for (int bit : {1, 2, 8, 16}) EXPECT_FALSE(pool(bit).contains(3)) << bit;
    EXPECT_EQ(pool(1), (QList<qint32>{1001, 1002, 1010, 1011}));
    // 1002 is listed under both 1 and 2, since one treasure may sit in several pools.
    EXPECT_EQ(pool(2), (QList<qint32>{1002, 1003, 1005, 1008, 1012}));
    EXPECT_EQ(pool(8), (QList<qint32>{1006}));
    EXPECT_EQ(pool(16), (QList<qint32>{1007}));
    EXPECT_EQ(table().treasureForName(QStringLiteral("Raven Banner"))->key(), 1004);
    EXPECT_EQ(table().treasureForName(QStringLiteral("Nothing")), nullptr);
    EXPECT_EQ(table().treasureForKey(77), nullptr);
    EXPECT_NE(table().treasureForKey(1001), table().treasureForKey(1001));  // fresh on every call
}

TEST_F(TreasurePoolTest, FaultyFilesAndDuplicates)
{
    // A known table is loaded first so that the failed load below can be shown to leave both
    // definitions and pools untouched.
    load({definition(1, 1)});
    {
        LogCapture log;
        EXPECT_FALSE(table().initializeTreasuresAndPool(FixturePath(QStringLiteral("lua/syntax_error.lua"))));
        EXPECT_TRUE(log.contains(QStringLiteral("Error loading syntax_error.lua")));
    }
    EXPECT_EQ(table().allTreasureDefinitions().size(), 1);  // kept as it was
    EXPECT_EQ(pool(1), (QList<qint32>{1}));

    EXPECT_FAILURE_CONTAINS(load({definition(1, 1), definition(1, 2)}), "duplicate treasure key 1");
    // The key differs and only the name is taken over, so the failure can come from the name check
    // alone.
    QVariantMap sameName = definition(2, 0);
    sameName.insert(QStringLiteral("name"), QStringLiteral("Treasure 1"));
    EXPECT_FAILURE_CONTAINS(load({definition(1, 1), sameName}), "duplicate treasure name Treasure 1");
    // A quasi treasure may share its name with another treasure, so the same pair now loads.
    sameName.insert(QStringLiteral("quasiTreasure"), true);
    load({definition(1, 1), sameName});
    EXPECT_EQ(table().allTreasureDefinitions().size(), 2);
    QVariantMap faulty = definition(5, 0);
    // The message gives the position in the list, counted from one, as well as the key: the faulty
    // entry comes second and has key 5.
    faulty.insert(QStringLiteral("fn"), 50);
    EXPECT_FAILURE_CONTAINS(load({definition(1, 1), faulty}), "GD-Treasure.lua: treasure 2 (key 5): valid function");
}

// The definitions built from a treasure file are kept while the file keeps its bytes: another
// table made from it takes the same definitions and fills its own pools; a changed file is built
// again, and a faulty one is refused each time without being kept.
TEST_F(TreasurePoolTest, DefinitionsAreKeptWhileTheFileKeepsItsBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("GD-Treasure.lua"));
    const QByteArray file =
        "return { treasures = { { key = 1001, name = 'Horn', summary = 'a horn', pool = 3, value = 100 },\n"
        "                       { key = 1002, name = 'Cup', summary = 'a cup', pool = 2, value = 50 } } }";
    WriteFileBytes(path, file);
    ASSERT_TRUE(table().initializeTreasuresAndPool(path));
    // This pointer is compared by identity further down, which tells a kept definition from one
    // rebuilt with equal contents.
    const TreasureDefinitionPtr horn = table().treasureDefinitionForKey(1001);
    ASSERT_NE(horn, nullptr);
    table().randomTreasureFromPool(1);  // the first table's pools change; the next starts full
    TreasureTable other;
    ASSERT_TRUE(other.initializeTreasuresAndPool(path));
    EXPECT_EQ(other.treasureDefinitionForKey(1001), horn) << "the kept definition";
    EXPECT_EQ(other.treasuresInPool(1), (QList<qint32>{1001}));
    EXPECT_EQ(other.treasuresInPool(2), (QList<qint32>{1001, 1002}));

    // Horn and Drum have the same length, so the size of the file does not change. Only a
    // comparison that depends on the content itself can notice the edit.
    WriteFileBytes(path, QByteArray(file).replace("'Horn'", "'Drum'"));
    TreasureTable changed;
    ASSERT_TRUE(changed.initializeTreasuresAndPool(path));
    EXPECT_NE(changed.treasureDefinitionForKey(1001), horn);
    EXPECT_EQ(changed.treasureDefinitionForKey(1001)->name(), QStringLiteral("Drum"));

    WriteFileBytes(path, QByteArray(file).replace("key = 1002", "key = 1001"));
    // The second attempt shows that a refused file is checked again: had the first result been
    // kept, the failure would not be repeated.
    for (int attempt = 0; attempt < 2; ++attempt) {
        TreasureTable faulty;
        EXPECT_FAILURE_CONTAINS(faulty.initializeTreasuresAndPool(path), "duplicate treasure key 1001");
    }
}

TEST_F(TreasurePoolTest, DrawsFollowThePoolBits)
{
    // Mask 3 is 1 | 2, so key 10 can be found by exploring and by trading, while key 20 can only
    // be plundered.
    load({definition(10, 3), definition(20, 4)});
    EXPECT_EQ(pool(1), (QList<qint32>{10}));
    EXPECT_EQ(pool(2), (QList<qint32>{10}));
    EXPECT_FALSE(table().treasuresInPool(4).has_value());  // the plunder pool is not handed out

    {
        LogCapture log;
        EXPECT_EQ(table().randomTreasureFromPool(2)->key(), 10);
        EXPECT_TRUE(log.contains(QStringLiteral(" (kTradePool key 10)")));
    }
    EXPECT_TRUE(pool(2).isEmpty());
    EXPECT_EQ(pool(1), (QList<qint32>{10}));  // still findable by exploring
    // A request for the trade pool alone does not fall back on exploration, although key 10 is
    // still there. The fallback needs both bits, as in the request for 3 below.
    EXPECT_EQ(table().randomTreasureFromPool(2), nullptr);
    {
        LogCapture log;
        EXPECT_EQ(table().randomTreasureFromPool(3)->key(), 10);  // trade empty: exploration
        EXPECT_TRUE(log.contains(QStringLiteral(" (kExplorationPool key 10)")));
    }
    // 5 is 1 | 4. Exploration has just been emptied, and the plunder pool answers only to a
    // request of exactly 4, so key 20 is still there for the next draw.
    EXPECT_EQ(table().randomTreasureFromPool(5), nullptr);  // not exactly 4
    EXPECT_EQ(table().randomTreasureFromPool(4)->key(), 20);
    EXPECT_EQ(table().randomTreasureFromPool(4), nullptr);
    EXPECT_EQ(table().randomTreasureFromPool(0), nullptr);
}

TEST_F(TreasurePoolTest, EveryFindIsHandedOutOnce)
{
    QVariantList entries;
    // Odd keys get mask 1 and even keys mask 3, so all twelve can be explored and the six even
    // ones can be traded as well.
    for (int key = 1; key <= 12; ++key) entries.append(definition(key, key % 2 ? 1 : 3));
    load(entries);
    QList<int> found;
    while (TreasurePtr treasure = table().randomTreasureFromPool(1)) found.append(treasure->key());
    // The draws come in random order. Once sorted, equality with 1 to 12 proves both that no key
    // is missing and that none came twice.
    std::sort(found.begin(), found.end());
    QList<int> all;
    for (int key = 1; key <= 12; ++key) all.append(key);
    EXPECT_EQ(found, all);
    // The keys that were also tradable left the trade pool only when traded, not when found.
    EXPECT_EQ(pool(2).size(), 6);
    // The loop ends because each draw takes its key out of the pool, until a null pointer comes
    // back.
    while (table().randomTreasureFromPool(2)) {}
    EXPECT_TRUE(pool(2).isEmpty());
}

TEST_F(TreasurePoolTest, PlunderRegaliaAndRelicDrawsLeaveTheOtherPools)
{
    // Key 1 is in exploration, trade and plunder, and key 3 in relics and exploration. Unlike an
    // exploration or trade draw, which empties only its own pool, the draws below must take the
    // key out of the others too.
    load({definition(1, 1 | 2 | 4), definition(2, 8), definition(3, 16 | 1)});
    EXPECT_EQ(table().randomTreasureFromPool(4)->key(), 1);
    EXPECT_TRUE(pool(1).size() == 1 && pool(1).first() == 3);
    EXPECT_TRUE(pool(2).isEmpty());
    EXPECT_EQ(table().randomTreasureFromPool(8)->key(), 2);
    EXPECT_EQ(table().randomTreasureFromPool(16)->key(), 3);
    EXPECT_TRUE(pool(1).isEmpty());
    EXPECT_EQ(table().randomTreasureFromPool(16), nullptr);
}

TEST_F(TreasurePoolTest, MergingRelicsIntoExploration)
{
    load({definition(1, 1), definition(2, 16), definition(3, 16)});
    // Merging moves the keys: the relics are added to exploration and their own pool ends up
    // empty. That is why a second merge changes nothing and adds no duplicates.
    table().mergePool(16, 1);
    EXPECT_EQ(pool(1), (QList<qint32>{1, 2, 3}));
    EXPECT_TRUE(pool(16).isEmpty());
    table().mergePool(16, 1);
    EXPECT_EQ(pool(1), (QList<qint32>{1, 2, 3}));
    // The direction and the pair both matter: 8 into 1 and 16 into 2 are refused, although each of
    // these pools exists.
    EXPECT_FAILURE_CONTAINS(table().mergePool(8, 1), "mergePool: invalid pool");
    EXPECT_FAILURE_CONTAINS(table().mergePool(16, 2), "mergePool: invalid pool");
}

TEST_F(TreasurePoolTest, CheapTreasuresAndRemovals)
{
    // Key 4 is the cheapest at 10 but belongs to no pool, so it must never be drawn. In trade,
    // only key 2 at 50 is under 100, since key 1 costs 300.
    load({definition(1, 2, 300), definition(2, 2 | 4, 50), definition(3, 1, 40), definition(4, 0, 10, true)});
    TreasurePtr cheap = table().randomTreasureWithValueUnder(100);
    EXPECT_EQ(cheap->key(), 2);
    EXPECT_EQ(pool(2), (QList<qint32>{1}));
    EXPECT_EQ(table().randomTreasureFromPool(4), nullptr);  // left the plunder pool too
    EXPECT_EQ(table().randomTreasureWithValueUnder(100)->key(), 3);  // trade has none: exploration
    EXPECT_EQ(table().randomTreasureWithValueUnder(100), nullptr);
    // Key 1 stayed in trade through the draws with a limit of 100, and its value of 300 is under
    // 301.
    EXPECT_EQ(table().randomTreasureWithValueUnder(301)->key(), 1);

    load({definition(1, 1 | 2 | 4 | 8 | 16), definition(2, 1)});
    table().removeTreasureFromPools(1);
    for (int bit : {1, 2, 8, 16}) EXPECT_FALSE(pool(bit).contains(1)) << bit;
    // The plunder pool cannot be listed, so a draw that comes back empty is the way to see that
    // key 1 has left it.
    EXPECT_EQ(table().randomTreasureFromPool(4), nullptr);
    EXPECT_EQ(pool(1), (QList<qint32>{2}));
}

TEST_F(TreasurePoolTest, UsingATreasureWearsItOut)
{
    QVariantMap salve = definition(7, 0);
    // With two uses, the first use must leave the count at 1, and the second must bring it to 0.
    salve.insert(QStringLiteral("uses"), 2);
    salve.insert(QStringLiteral("broken"), QStringLiteral("<ourClan.name> used the last salve."));
    load({salve, definition(8, 0)});
    PlayerClan* player = PlayerClan::playerClan();
    ASSERT_NE(player, nullptr);
    TreasurePtr jar = table().treasureForKey(7);
    TreasurePtr plain = table().treasureForKey(8);
    player->gainTreasure(jar);
    player->gainTreasure(plain);
    // Both are fetched again from the clan, so that the counts checked below belong to what the
    // clan actually holds.
    jar = player->treasures().treasureForKey(7);
    plain = player->treasures().treasureForKey(8);
    // The queue is filtered by name, so other items in the started game do not affect the count.
    const auto queued = [&] {
        QList<QueueItemPtr> gone;
        for (const QueueItemPtr& item : game->queue().items())
            if (item->name() == QLatin1String("news_TreasureGone")) gone.append(item);
        return gone;
    };
    // This treasure sets no number of uses, so using it costs nothing.
    table().useTreasure(plain);
    EXPECT_EQ(plain->count(), 1);
    table().useTreasure(jar);
    EXPECT_EQ(jar->count(), 1);
    EXPECT_TRUE(queued().isEmpty());
    // The last use does three things at once: the count drops to zero, the news is queued and the
    // clan loses the treasure.
    table().useTreasure(jar);
    EXPECT_EQ(jar->count(), 0);
    ASSERT_EQ(queued().size(), 1);
    const QueueItemPtr gone = queued().first();
    EXPECT_EQ(gone->turnsLeft(), 0);
    EXPECT_EQ(gone->clan(), -1);
    ASSERT_TRUE(gone->value().has_value());
    // The tag in the broken text has been replaced by the name of the clan by the time the value
    // is read here.
    EXPECT_EQ(gone->value()->stringValue(), QStringLiteral("%1 used the last salve.").arg(player->name()));
    EXPECT_FALSE(player->hasTreasure(7));
    EXPECT_TRUE(player->hasTreasure(8));
}

TEST_F(TreasurePoolTest, AClanGainsTreasuresOutOfThePools)
{
    // Nothing in this definition forbids trade, nor in that of 1320. Their keys alone keep them
    // out of it, unlike the heirloom, which carries neverTrade.
    QVariantMap bound = definition(1318, 1);
    QVariantMap heirloom = definition(7, 1);
    heirloom.insert(QStringLiteral("neverTrade"), 1);
    load({definition(5, 3), definition(6, 2), heirloom, bound, definition(1320, 0)});
    Clan clan;
    EXPECT_EQ(clan.randomTreasure(), nullptr);
    EXPECT_EQ(clan.randomTradableTreasure(), nullptr);

    clan.gainTreasure(table().treasureForKey(5));
    clan.gainTreasure(table().treasureForKey(5));
    clan.gainTreasure(table().treasureForKey(7));
    // Key 5 left both pools and key 7 left exploration when the clan gained them, which leaves
    // just 1318 and 6.
    EXPECT_EQ(pool(1), (QList<qint32>{1318}));  // a gained treasure is never found again
    EXPECT_EQ(pool(2), (QList<qint32>{6}));
    // The count is of different treasures and the total is of copies: 5 twice and 7 once make 2
    // and 3.
    EXPECT_EQ(clan.treasureCount(), 2);
    EXPECT_EQ(clan.treasureTotal(), 3);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(clan.randomTradableTreasure()->key(), 5);

    // Never-trade treasures and the two bound ones stay out of trade.
    clan.loseTreasure(table().treasureForKey(5));
    // Two copies of 5 were gained, so it takes two losses before hasTreasure turns false.
    clan.loseTreasure(table().treasureForKey(5));
    clan.gainTreasure(table().treasureForKey(1318));
    clan.gainTreasure(table().treasureForKey(1320));
    EXPECT_EQ(clan.treasureCount(), 3);
    EXPECT_FALSE(clan.hasTreasure(5));
    EXPECT_EQ(clan.randomTradableTreasure(), nullptr);
    QSet<int> drawn;
    // If the odds are even among three treasures, the chance that 60 draws miss a given one is
    // (2/3)^60, about 3 in 100 billion.
    for (int i = 0; i < 60; ++i) drawn.insert(clan.randomTreasure()->key());
    EXPECT_EQ(drawn, (QSet<int>{7, 1318, 1320}));
}

TEST_F(TreasurePoolTest, SavedPoolsRoundTrip)
{
    load({definition(1, 1), definition(2, 2 | 4), definition(3, 8), definition(4, 16)});
    // The relic pool is emptied before saving, so the saved state differs from a freshly loaded
    // table.
    table().randomTreasureFromPool(16);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pools.vh"));
    WriteSaveFile(path, [&](SaveFile& file) { table().savePoolsTo(file); });
    // This refills every pool, relics included. If pool 16 is empty afterwards, that can only come
    // from the saved file.
    load({definition(1, 1), definition(2, 2 | 4), definition(3, 8), definition(4, 16)});
    SaveFile file;
    file.openForLoadFrom(path);
    table().loadPoolsFrom(file);
    file.close();
    EXPECT_EQ(pool(1), (QList<qint32>{1}));
    EXPECT_EQ(pool(2), (QList<qint32>{2}));
    EXPECT_EQ(pool(8), (QList<qint32>{3}));
    EXPECT_TRUE(pool(16).isEmpty());
    // This check comes last because a plunder draw also takes key 2 out of the trade pool.
    EXPECT_EQ(table().randomTreasureFromPool(4)->key(), 2);
}

// --- Rulers and year names -------------------------------------------------------------------------

// The scene whose use shows the dawn picture in the final year's section.
const char kDawnScene[] = R"(
scene end_17Dawn
trigger named
    Text "The sun rises on the last year."
    R
)";

// Rulers of a started game: two persons of the player clan, whose indices stand where a test
// names a ruler.
class RulerTest : public ::testing::Test {
protected:
    // The bundle includes the dawn scene because SagaPictures looks up its metadata by name and
    // marks it as used.
    static void SetUpTestSuite() { s_bundle = std::make_unique<GameTestBundle>(QString::fromUtf8(kDawnScene)); }
    static void TearDownTestSuite() { s_bundle.reset(); }
    void SetUp() override
    {
        Game::setSeedForNextGame(4242);
        game = &Game::startUnitTest();
        Clan* player = Clan::playerClanIfAny();
        ASSERT_NE(player, nullptr);
        // Indices may have gaps, so the loop scans upwards: the first person found becomes ulfa,
        // the second berrin, and then it stops.
        for (int index = 1; index < 200 && !berrin; ++index)
            if (Person* person = player->findPerson(index)) (ulfa ? berrin : ulfa) = person;
        // Checking berrin is enough, since it is filled only after ulfa.
        ASSERT_NE(berrin, nullptr);
        game->setTime(0);
    }
    void TearDown() override
    {
        Game::reset();
        Game::setSeedForNextGame(std::nullopt);
    }
    // Year `year` of the game, in its first season.
    void setYear(int year) { game->setTime(year * 12); }

    static inline std::unique_ptr<GameTestBundle> s_bundle;
    Game* game = nullptr;
    Person* ulfa = nullptr;
    Person* berrin = nullptr;
    // The tests work on this list of their own and pass it the years directly. The game supplies
    // the current year, the year style and the variables.
    RulerList rulers;
};

TEST_F(RulerTest, RulersByOfficeYear)
{
    rulers.changeRuler(ulfa->index(), 1);
    rulers.changeRuler(berrin->index(), 6);
    // No one ruled before year 1, so the answer is -1. A ruler then holds every year up to the one
    // before the next change, and the last one holds all later years.
    EXPECT_EQ(rulers.rulerInYear(0), -1);
    EXPECT_EQ(rulers.rulerInYear(1), ulfa->index());
    EXPECT_EQ(rulers.rulerInYear(5), ulfa->index());
    EXPECT_EQ(rulers.rulerInYear(6), berrin->index());
    EXPECT_EQ(rulers.rulerInYear(40), berrin->index());
    EXPECT_EQ(rulers.rulerCount(), 2);
    // Rulers are numbered from one here, in order of taking office.
    EXPECT_EQ(rulers.yearRulerGainedOffice(1), 1);
    EXPECT_EQ(rulers.yearRulerGainedOffice(2), 6);
    EXPECT_EQ(rulers.yearCurrentRulerGainedOffice(), 6);
    EXPECT_EQ(rulers.nameOfRulerInYear(7), berrin->name());
    EXPECT_EQ(rulers.nameOfRulerInYear(0), QString());

    // An index of -1 means no ruler, and the list stays as it was.
    rulers.changeRuler(-1, 9);
    EXPECT_EQ(rulers.rulerCount(), 2);
    rulers.changeRuler(7, 0);  // a first council clears the list
    EXPECT_EQ(rulers.rulerCount(), 1);
    EXPECT_EQ(rulers.rulerInYear(0), 7);
    EXPECT_EQ(RulerList().yearCurrentRulerGainedOffice(), 0);
    // The change in year 0 left a single ruler, so asking for the second is out of range.
    EXPECT_FAILURE_CONTAINS(rulers.yearRulerGainedOffice(2), "yearRulerGainedOffice");
}

TEST_F(RulerTest, YearNamesInBothStyles)
{
    rulers.changeRuler(ulfa->index(), 1);
    rulers.changeRuler(berrin->index(), 6);
    setYear(9);
    // Year 0 has a fixed name in both styles, even though no ruler was in office.
    EXPECT_EQ(rulers.nameOfYear(0), QStringLiteral("Ancient Lore"));
    // The counted style adds 1120 to the year, so year 8 becomes 1128.
    EXPECT_EQ(rulers.nameOfYear(8), QStringLiteral("1128"));
    EXPECT_EQ(rulers.yearName(), QStringLiteral("1129"));
    // A value of 1 switches from counted years to years of rule.
    game->chapter().setValueForKey(1, QStringLiteral("seasonYearStyle"));
    EXPECT_EQ(rulers.nameOfYear(0), QStringLiteral("Ancient Lore"));
    // The first year in office counts as 1: year 8 under a ruler since year 6 is 8 - 6 + 1 = 3.
    EXPECT_EQ(rulers.nameOfYear(8), berrin->name() + QStringLiteral(" 3"));
    EXPECT_EQ(rulers.nameOfYear(6), berrin->name() + QStringLiteral(" 1"));
    EXPECT_EQ(rulers.nameOfYear(5), ulfa->name() + QStringLiteral(" 5"));
    EXPECT_EQ(rulers.yearName(), berrin->name() + QStringLiteral(" 4"));
    setYear(0);
    // yearName does not look for the ruler of the current year: 0 - 6 + 1 gives -5. nameOfYear(0)
    // would return the fixed name instead.
    EXPECT_EQ(rulers.yearName(), berrin->name() + QStringLiteral(" -5"));  // always the latest ruler
    EXPECT_EQ(RulerList().nameOfYear(4), QStringLiteral("1124"));  // no ruler yet: counted
}

TEST_F(RulerTest, SagaPictures)
{
    rulers.changeRuler(ulfa->index(), 1);
    rulers.changeRuler(berrin->index(), 6);
    Game::setVariableToInteger(QStringLiteral("skyQuake"), 3);
    Game::setVariableToInteger(QStringLiteral("starFall"), 3);
    Game::setVariableToInteger(QStringLiteral("makerYear"), 8);
    Game::setVariableToInteger(QStringLiteral("finalYear"), 10);
    // Sections are numbered like the rulers, so section 0 has no ruler and no picture. For the
    // others, the second argument is added to the year in which that ruler took office.
    EXPECT_EQ(rulers.sagaImageForSection(0, 2), QString());
    EXPECT_EQ(rulers.sagaImageForSection(1, 2), QStringLiteral("CraterSaga"));  // year 3, the first rule
    EXPECT_EQ(rulers.sagaImageForSection(2, 2), QStringLiteral("ChaosSaga"));   // 6 + 2
    // Section 2 starts in year 6, so an offset of 5 reaches year 11, past the 10 held in
    // finalYear. The picture still waits until the dawn scene has been used.
    EXPECT_EQ(rulers.sagaImageForSection(2, 5), QString());                      // final year, dawn unseen
    // The scene is marked as used directly, without being played, and the same call then returns
    // the picture.
    game->scripts().metadataForName(QStringLiteral("end_17Dawn"))->used = 1;
    EXPECT_EQ(rulers.sagaImageForSection(2, 5), QStringLiteral("RuneDeity_Fire_"));
    EXPECT_EQ(rulers.sagaImageForSection(2, 3), QString());                      // year 9
}

TEST_F(RulerTest, SavedRulersRoundTrip)
{
    rulers.changeRuler(ulfa->index(), 1);
    rulers.changeRuler(berrin->index(), 6);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rulers.vh"));
    WriteSaveFile(path, [&](SaveFile& file) { rulers.saveTo(file); });
    SaveFile file;
    file.openForLoadFrom(path);
    RulerList loaded;
    // The target already holds a different ruler, so equality afterwards proves that loading
    // replaces the list instead of adding to it.
    loaded.changeRuler(9, 4);
    loaded.loadFrom(file);
    EXPECT_EQ(loaded.rulers(), rulers.rulers());
}
