// A clan's religion: blessing levels, temples with their sizes, costs, hit points and the
// blessings they grant and take, myths, the magic areas, and the clan's treasures in its record.
#include "GameTestSupport.h"
#include "game/Game.h"
#include "platform/Bundle.h"
#include "utilities/CVLua.h"
#include "script/Chapter.h"
#include "ModelTestSupport.h"
#include "utilities/RuntimeHelpers.h"
#include "game/TreasureTable.h"

namespace {

// The model world with a chapter of its own; blessings are looked up in it. The rules of temples
// and blessings are shown on a chapter made for them, because the sample chapter cannot show
// every case: each of its gods may hold a temple (Orm below may not), and none of them has a
// blessing without a priority that no temple grants (Idle below). The sample's own temples and
// treasures are played in a started game (SampleChapterReligion, AClansTreasuresTravelInItsRecord
// and the player clan's tests).
class ReligionWorld : public FakeModelWorld {
public:
    const Chapter* chapter() const override { return definition; }
    int indexOfBlessing(const QString& name) const override { return definition->indexOfBlessing(name); }
    QString blessingNameAtIndex(int index) const override
    {
        const QVariantMap* blessing = definition->blessingWithIndex(index);
        return blessing ? blessing->value(QStringLiteral("name")).toString() : QString();
    }
    const Chapter* definition = nullptr;
};

// A computer clan without a chief of its own (no nursery is needed to make one).
class ChieflessClan : public Clan {
public:
    void makeBigCheeseWithGender(int) override {}
};

// A clan that keeps temple hit points and feels concerns, as the player clan does.
class TempleClan : public ChieflessClan {
public:
    int maxTempleHP(int deity) const override
    {
        const int size = templeSizeFor(deity);
        return size == 1 ? 6 : size == 2 ? 10 : size == 3 ? 12 : 0;
    }
    int levelOfConcern(int id) const override { return concerns.value(id); }
    QHash<int, int> concerns;
};

QVariantMap blessing(const char* key, int deity, QVariant priority = {}, bool sacrifice = false)
{
    QVariantMap entry{{QStringLiteral("key"), QLatin1String(key)},
                      {QStringLiteral("name"), QStringLiteral("%1 blessing").arg(QLatin1String(key))},
                      {QStringLiteral("deity"), deity}};
    if (priority.isValid()) entry.insert(QStringLiteral("priority"), priority);
    if (sacrifice) entry.insert(QStringLiteral("sacrifice"), true);
    return entry;
}

class ClanReligionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SeedRandom(5, 0);
        Clan::reset();
        // Deity 1 may hold a great temple, deity 2 a shrine, deity 3 none.
        chapter.setDeities({1, "Varn", 1, 3, "", "RuneVarn", 'M', 2, "Esla", 1, 1, "", "RuneEsla", 'F', 3,
                            "Orm", 1, 0, "", "RuneOrm", 'M'});
        chapter.setMagic({blessing("Oath", 1, 2), blessing("Storm", 1, 1), blessing("Feast", 1, {}, true),
                          blessing("Thunder", 1, 3), blessing("Idle", 1), blessing("Rain", 2, 1),
                          blessing("Stone", 3, 1), blessing("Advice", 501)});
        chapter.setMyths({1, "Zeal of Varn", 1, 3, "MythZeal", 1, 1, "", 1, "", "", "", 0, 0, "",
                          2, "Ash Tree", 0, 2, "MythAsh", 2, 1, "", 2, "", "ritual_Ash", "", 0, 0, "",
                          3, "", -1, 2, "", 1, 1, "", 3, "Hidden Walk", "quest_Walk", "", 0, 0, ""});
        world.definition = &chapter;
        clan = Clan::clanWithName<TempleClan>(QStringLiteral("Calbrin"), QString(),
                                              ClanTemplate(QStringLiteral("ourClan"),
                                                           {{QStringLiteral("goods"), 500}, {QStringLiteral("herds"), 100}}));
        for (int i = 0; i < chapter.magic().size(); ++i) clan->setBlessingLevel(i, 0);
    }
    void TearDown() override
    {
        Clan::reset();
        UnseedRandomForTesting();
    }
    int level(const char* key) { return clan->blessingLevel(chapter.indexOfBlessing(QLatin1String(key))); }
    void setLevel(const char* key, int value) { clan->setBlessingLevel(chapter.indexOfBlessing(QLatin1String(key)), value); }

    Chapter chapter;
    ReligionWorld world;
    TempleClan* clan = nullptr;
};

}  // namespace

TEST_F(ClanReligionTest, BlessingLevels)
{
    setLevel("Oath", 7);
    EXPECT_EQ(clan->levelOfMagic(QStringLiteral("Oath")), 100);
    EXPECT_EQ(clan->levelOfMagic(QStringLiteral("Oath blessing")), 100);  // by name as well as key
    EXPECT_TRUE(clan->blessingActive(QStringLiteral("Oath")));
    setLevel("Oath", 0);
    EXPECT_FALSE(clan->blessingActive(QStringLiteral("Oath")));
    EXPECT_TRUE(clan->blessingKnown(QStringLiteral("Oath")));
    clan->setMagic(QStringLiteral("Storm"), -10);
    EXPECT_EQ(clan->levelOfBlessing(*chapter.blessing(QStringLiteral("Storm"))), -10);
    EXPECT_FALSE(clan->blessingKnown(QStringLiteral("Storm")));
    clan->setBlessing(*chapter.blessing(QStringLiteral("Storm")), 200);
    EXPECT_EQ(level("Storm"), 200);
    EXPECT_FALSE(clan->blessingActive(QStringLiteral("Nothing")));
    EXPECT_EQ(FailedAssertion([&] { clan->levelOfMagic(QStringLiteral("Nothing")); }), QStringLiteral("Unknown blessing Nothing"));
    EXPECT_EQ(FailedAssertion([&] { clan->setMagic(QStringLiteral("Nothing"), 1); }), QStringLiteral("Unknown blessing Nothing"));

    setLevel("Rain", 200);
    clan->trackTransientBlessing(QStringLiteral("Rain"), 11);
    EXPECT_EQ(level("Rain"), 200);
    setLevel("Rain", -1);
    clan->trackTransientBlessing(QStringLiteral("Rain"), 11);
    EXPECT_EQ(level("Rain"), 11);
    EXPECT_EQ(clan->blessingsKnownFor(1, true), 4);   // Oath, Storm, Thunder, Idle
    EXPECT_EQ(clan->blessingsKnownFor(1, false), 6);  // the feast and the spirits' own as well
}

TEST_F(ClanReligionTest, TempleStepsGrantAndTakeBlessings)
{
    clan->setTempleSize(1, 1, true);
    EXPECT_EQ(clan->goods(), 490);
    EXPECT_EQ(clan->herds(), 98);
    EXPECT_EQ(level("Storm"), 200);  // the lowest priority of the known, inactive ones
    clan->setTempleSize(2, 1, true);
    EXPECT_EQ(clan->goods(), 440);
    EXPECT_EQ(clan->herds(), 93);
    EXPECT_EQ(level("Oath"), 200);
    clan->setTempleSize(3, 1, false);
    EXPECT_EQ(clan->goods(), 440);
    EXPECT_EQ(level("Thunder"), 200);
    EXPECT_EQ(level("Idle"), 0);  // without a priority it is never granted
    EXPECT_EQ(level("Feast"), 0);  // a sacrifice blessing neither

    clan->setTempleSize(2, 1, true);  // a step down takes the first active one in table order
    EXPECT_EQ(level("Oath"), 0);
    EXPECT_EQ(level("Storm"), 200);
    clan->setTempleSize(1, 1, true);
    EXPECT_EQ(level("Storm"), 0);
    EXPECT_EQ(level("Thunder"), 200);
    clan->setTempleSize(1, 1, true);  // no change, nothing happens
    EXPECT_EQ(level("Thunder"), 200);
    clan->setTempleSize(3, 1, false);
    clan->setTempleSize(1, 1, false);  // from a great temple straight to a shrine: one more
    EXPECT_EQ(level("Oath"), 200);
    EXPECT_EQ(level("Storm"), 200);
    setLevel("Idle", 5);
    clan->setTempleSize(0, 1, false);  // losing it takes every active one
    for (const char* key : {"Oath", "Storm", "Thunder", "Idle"}) EXPECT_EQ(level(key), 0) << key;
    EXPECT_EQ(clan->templeDeities(), QList<int>{1});
    EXPECT_EQ(clan->worshipPointsUsed(), 5);  // a lost temple keeps its entry
}

TEST_F(ClanReligionTest, TheNextBlessingWhenNoneIsKnown)
{
    for (const char* key : {"Oath", "Storm", "Thunder"}) setLevel(key, -1);
    setLevel("Storm", -10);
    EXPECT_EQ(clan->nextBlessingFor(1, false), QString());
    EXPECT_EQ(clan->nextBlessingFor(1, true), QStringLiteral("Storm"));  // hidden ones too
    setLevel("Storm", 200);
    setLevel("Oath", 30);  // active for a while: read as 100
    EXPECT_EQ(clan->nextBlessingFor(1, true), QStringLiteral("Oath"));
    clan->setTempleSize(1, 1, false);
    EXPECT_EQ(level("Oath"), 200);
    clan->setTempleSize(2, 1, false);
    EXPECT_EQ(level("Thunder"), 200);
    EXPECT_EQ(FailedAssertion([&] { clan->setTempleSize(3, 1, false); }),
              QStringLiteral("there is a blessing for 1 great temple"));
    EXPECT_EQ(FailedAssertion([&] { clan->nextBlessingFor(9, true); }), QStringLiteral("[game validDeity: aDeity]"));
    EXPECT_EQ(FailedAssertion([&] { clan->templeSize(9); }), QStringLiteral("templeSize: 9 deity not valid"));
}

TEST_F(ClanReligionTest, WhetherATempleCanBeImproved)
{
    EXPECT_EQ(clan->canImproveTemple(3), 0);  // no temples at all, however rich
    EXPECT_EQ(clan->canImproveTemple(1), 1);
    clan->setGoods(9);
    EXPECT_EQ(clan->canImproveTemple(1), -1);
    clan->setGoods(500);
    clan->setTempleSize(1, 2, false);
    EXPECT_EQ(clan->canImproveTemple(2), 0);  // already at its largest
    for (const char* key : {"Oath", "Storm", "Thunder", "Idle"}) setLevel(key, -1);
    EXPECT_EQ(clan->canImproveTemple(1), -3);
    setLevel("Idle", 0);
    EXPECT_EQ(clan->canImproveTemple(1), 1);
    clan->setGoods(49);
    clan->setTempleSize(1, 1, false);  // Idle has no priority: the unknown Storm is granted
    EXPECT_EQ(clan->canImproveTemple(1), -1);
    clan->setGoods(500);
    for (int deity = 100; deity < 109; ++deity) clan->setTempleSizeFor(deity, 0);  // eleven entries: 55 used
    EXPECT_EQ(clan->worshipPointsUsed(), 55);
    EXPECT_EQ(clan->canImproveTemple(1), -2);
}

TEST_F(ClanReligionTest, LargestTempleAndHitPoints)
{
    clan->setTempleSize(1, 2, false);
    clan->setTempleSize(2, 1, false);
    clan->setTempleSizeFor(3, 4);
    EXPECT_EQ(clan->largestTemple(), 2);
    EXPECT_EQ(FailedAssertion([&] { clan->templeHitPoints(1); }), QStringLiteral("templeHP(1) has been instantiated for Calbrin"));
    clan->setTempleHitPoints(25, 1);
    EXPECT_EQ(clan->templeHitPoints(1), 10);
    EXPECT_EQ(clan->templeHitPoints(2), 0);
    clan->setTempleHitPoints(-3, 1);
    EXPECT_EQ(clan->templeHitPoints(1), 0);
    EXPECT_EQ(clan->templeSize(1), 0);
    EXPECT_EQ(level("Storm"), 0);
    EXPECT_EQ(level("Oath"), 0);

    Clan* other = Clan::clanWithName<ChieflessClan>(QStringLiteral("Corlings"), QString(), ClanTemplate(QStringLiteral("corlings")));
    EXPECT_EQ(FailedAssertion([&] { other->maxTempleHP(1); }), QStringLiteral("maxTempleHP: for NPC"));
    EXPECT_EQ(other->worshipPoints(), 55);
}

TEST_F(ClanReligionTest, Myths)
{
    EXPECT_EQ(clan->mythKnowledge(1), 1);
    EXPECT_EQ(clan->mythKnowledge(3), -1);
    EXPECT_TRUE(clan->canLearnMyth(1));
    EXPECT_FALSE(clan->canLearnMyth(3));  // hidden until the clan holds level 1
    EXPECT_EQ(clan->mythsLearnable(), (QList<int>{2, 1}));  // by sort name: "Ash Tree", "Zeal of Varn"
    EXPECT_EQ(clan->mythsNotKnown(), QList<int>{2});
    EXPECT_EQ(clan->mythsKnownPerformable(false), QList<int>{1});
    EXPECT_EQ(clan->mythsKnownPerformable(true), QList<int>{});
    clan->setMythKnowledgeTable({{2, 2}, {3, 1}});
    EXPECT_TRUE(clan->canLearnMyth(3));
    EXPECT_FALSE(clan->canLearnMyth(2));
    EXPECT_EQ(clan->mythsKnownPerformable(true), (QList<int>{2, 3}));  // "Hidden Walk" sorts by its quest
    EXPECT_EQ(clan->mythsLearnable(), (QList<int>{1}));
}

TEST_F(ClanReligionTest, MagicAreasLessTheirConcernsPlusTreasures)
{
    TreasureTable table;
    table.loadDefinitions(
        {QVariantMap{{QStringLiteral("key"), 5}, {QStringLiteral("name"), QStringLiteral("Compass")},
                     {QStringLiteral("summary"), QStringLiteral("a compass")},
                     {QStringLiteral("modifiers"), QVariantMap{{QStringLiteral("exploringMagic"), 2},
                                                               {QStringLiteral("ANY"), 5}}}}},
        QStringLiteral("GD-Treasure.lua"));
    for (int slot = 1; slot <= 10; ++slot) clan->setSacredTimeMagic(slot, slot * 10);
    clan->concerns = {{615, 1}, {304, 3}, {402, 4}, {502, 2}};
    clan->treasures().addTreasure(table.treasureForKey(5));
    EXPECT_EQ(clan->fieldsMagic(), 9);
    EXPECT_EQ(clan->pasturesMagic(), 20);
    EXPECT_EQ(clan->wildsMagic(), 30);
    EXPECT_EQ(clan->craftsMagic(), 40);
    EXPECT_EQ(clan->harmonyMagic(), 50);
    EXPECT_EQ(clan->healthMagic(), 60);
    EXPECT_EQ(clan->exploringMagic(), 69);  // 70 - 3 + 2, the "ANY" bonus is for tests only
    EXPECT_EQ(clan->ritualMagic(), 80);
    EXPECT_EQ(clan->diplomacyMagic(), 86);
    EXPECT_EQ(clan->warMagic(), 98);
    EXPECT_FALSE(FailedAssertion([&] { clan->sacredTimeMagic(11); }).isEmpty());
}

// A clan's treasures are saved with its record and come back from the game's table.
TEST_F(SampleGameTest, AClansTreasuresTravelInItsRecord)
{
    Game& game = start(5);
    Clan* neighbours = Clan::clanWithIndex(2);
    ASSERT_FALSE(neighbours->hasTreasure(1005));
    neighbours->treasures().addTreasure(game.treasureTable().treasureForKey(1001));
    neighbours->treasures().addTreasure(game.treasureTable().treasureForKey(1005));
    const int before = neighbours->treasures().uniqueTreasures();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Snapshot.vh"));
    ASSERT_TRUE(game.saveToURL(path));
    GameLoadError error;
    Game* loaded = Game::loadFromSlot(dir.path(), QStringLiteral("Snapshot.vh"), &error, false);
    ASSERT_NE(loaded, nullptr) << error.description.toStdString();
    const Clan* back = Clan::clanWithIndex(2);
    EXPECT_EQ(back->treasures().uniqueTreasures(), before);
    ASSERT_TRUE(back->hasTreasure(1001));
    EXPECT_EQ(back->treasures().treasureForKey(1005)->count(), 3);
    EXPECT_EQ(back->treasures().treasureForKey(1005)->definition(), loaded->treasureTable().treasureDefinitionForKey(1005));
}

TEST(SampleChapterReligion, EveryTempleDeityHasABlessingForEachSize)
{
    CVLua::resetForTesting();
    Bundle::setMainBundlePath(QStringLiteral(VARNHOL_CONTENT_DIR));
    const auto sample = Chapter::initWithURL(BundleResourceURL(AppChapterID(), Chapter::extension()));
    Bundle::setMainBundlePath(QString());
    ASSERT_NE(sample, nullptr);
    SeedRandom(9, 0);
    Clan::reset();
    ReligionWorld world;
    world.definition = sample.get();
    TempleClan* clan = Clan::clanWithName<TempleClan>(QStringLiteral("Galdrings"), QString(), ClanTemplate(QStringLiteral("ourClan")));
    for (int i = 0; i < sample->magic().size(); ++i) clan->setBlessingLevel(i, 0);
    int templeDeities = 0;
    for (const DeityInfo& deity : sample->allDeities()) {
        if (deity.maxSize == 0) continue;
        ++templeDeities;
        for (int size = 1; size <= deity.maxSize; ++size) {
            EXPECT_TRUE(FailedAssertion([&] { clan->setTempleSize(size, deity.number, false); }).isEmpty())
                << deity.name.toStdString() << " size " << size;
        }
        int granted = 0;
        for (const QVariantMap& blessing : sample->magicForDeity(deity.number, 2))
            granted += clan->levelOfBlessing(blessing) == 200;
        EXPECT_EQ(granted, deity.maxSize) << deity.name.toStdString();
    }
    EXPECT_GE(templeDeities, 2);
    Clan::reset();
    UnseedRandomForTesting();
}
