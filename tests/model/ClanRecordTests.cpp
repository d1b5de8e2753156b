// A clan's saved record: written and read back whole, the computer clans of the registry in
// their places, and records whose counts or indexes are out of range refused with their name.
#include "ModelTestSupport.h"

namespace {

// Writes clans to a save, empties the registry, reads them back and compares, or spoils the record
// and expects the load to refuse it. The registry is shared state: before a load it is reset and
// the player's clan made again, so the clan under test lands at index 2 and is fetched anew from
// there. A record names its template, and the load looks that name up in the table given as the
// file's info. Older file versions are written by the same code and checked for the fields they
// can hold.
class ClanRecordTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        useFixtureNursery();
        makePlayerClan();
    }

    const QVariantMap hillTemplate = ClanTemplate(QStringLiteral("hill"), {{QStringLiteral("goods"), 90},
                                                                            {QStringLiteral("council"), QStringLiteral("elders")}});
    // Must stay below hillTemplate: members are initialised in the order they are declared, and
    // this table copies that one.
    const QVariantMap info{{QStringLiteral("clans"), QVariantList{hillTemplate}}};

    // Writes the computer clans and reads them back into a registry holding a fresh player clan,
    // as the clans of an earlier chapter when `previousChapter`.
    void roundTripClans(const QVariantMap& fileInfo = {}, bool previousChapter = false)
    {
        roundTrip([](SaveFile& f) { Clan::saveAllTo(f); },
                  [&](SaveFile& f) {
                      // Without the reset the clans just written would still be registered beside
                      // the ones read, and without the player's clan the computer clans would not
                      // land at index 2.
                      Clan::reset();
                      makePlayerClan();
                      if (previousChapter) f.setPreviousChapter(true);
                      Clan::initializeFrom(f);
                  },
                  fileInfo);
    }
};

}  // namespace

TEST_F(ClanRecordTest, AClanReadsBackWhole)
{
    Clan* clan = Clan::clanWithName(QStringLiteral("Hollins"), QStringLiteral("Hollin folk"), hillTemplate);
    clan->setLikesUs(7);
    clan->setWhyRaiding(QStringLiteral("cattle"));
    // Level 200 lies past the 128 levels of older files, so it also shows that the longer range is
    // stored.
    clan->setBlessingLevel(200, 12);
    clan->setSacredTimeMagic(9, 3);
    clan->setEstateSlot(estate_Thralls, health_Unused, 2);
    clan->setEstateSlot(estate_Warriors, health_Wounded, 4);
    clan->setTempleSizeFor(4, 2);
    clan->setTempleHPFor(4, 9);
    clan->setZoneNames(QStringList{QStringLiteral("Redwater"), QStringLiteral("Stag Hill")});
    clan->bigCheese()->setNickname(QStringLiteral("the Grey"));
    clan->setScapegoat(3);

    roundTripClans(info);
    ASSERT_EQ(Clan::clanCount(), 2);
    Clan* back = Clan::clanWithIndex(2);
    EXPECT_EQ(back->name(), QStringLiteral("Hollins"));
    EXPECT_EQ(back->plural(), QStringLiteral("Hollin folk"));
    EXPECT_EQ(back->likesUs(), 7);
    EXPECT_EQ(back->scapegoat(), 3);
    EXPECT_EQ(back->whyRaiding(), QStringLiteral("cattle"));
    EXPECT_EQ(back->goods(), 90);
    EXPECT_EQ(back->council(), QStringLiteral("elders"));
    EXPECT_EQ(back->blessingLevel(200), 12);
    EXPECT_EQ(back->sacredTimeMagic(9), 3);
    EXPECT_EQ(back->thrallsWithHealth(health_Total), 2);
    EXPECT_EQ(back->estateSlot(estate_Warriors, health_Wounded), 4);
    EXPECT_EQ(back->templeSizeFor(4), 2);
    EXPECT_EQ(back->templeHP()->value(4), 9);
    EXPECT_EQ(back->zoneNames(), (QStringList{QStringLiteral("Redwater"), QStringLiteral("Stag Hill")}));
    ASSERT_NE(back->bigCheese(), nullptr);
    EXPECT_EQ(back->bigCheese()->nickname(), QStringLiteral("the Grey"));
    EXPECT_EQ(back->bigCheese()->rep(), 0) << "a chief made without a rating reads back without one";
    // A reader fills a clan with this flag raised, so it has to be down again once the load is
    // over.
    EXPECT_FALSE(back->initializing());
    EXPECT_TRUE(back->isActive());
}

TEST_F(ClanRecordTest, EveryCountSurvivesTheRoundTrip)
{
    Clan* clan = Clan::clanWithName(QStringLiteral("Hollins"), QString(), hillTemplate);
    // The numbers are copied out first, because the round trip resets the registry and the old
    // clan must not be read after that. Slots are appended estate by estate, so estate e in state
    // s is found again at e * kHealthSlots + s.
    QList<int> cohorts;
    for (int year = 0; year < kCohortCount; ++year) cohorts.append(clan->cohort(year));
    QList<int> slots;
    for (int e = 0; e < 4; ++e)
        for (int s = 0; s < kHealthSlots; ++s) slots.append(clan->estateSlot(e, s));
    roundTripClans(info);
    Clan* back = Clan::clanWithIndex(2);
    for (int year = 0; year < kCohortCount; ++year) EXPECT_EQ(back->cohort(year), cohorts[year]) << year;
    for (int e = 0; e < 4; ++e)
        for (int s = 0; s < kHealthSlots; ++s) EXPECT_EQ(back->estateSlot(e, s), slots[e * kHealthSlots + s]);
}

TEST_F(ClanRecordTest, AGroupWithoutChiefOrZonesReadsBackWithoutThem)
{
    Clan::clanWithName(QStringLiteral("Ferrymen"), QString(),
                       ClanTemplate(QStringLiteral("ferry"), {{QStringLiteral("clanGroup"), 2}}));
    roundTripClans();
    Clan* back = Clan::clanWithIndex(2);
    EXPECT_TRUE(back->isGroup());
    EXPECT_EQ(back->bigCheese(), nullptr);
    // An absent list and an empty one differ: this group has no zone names at all, while the clan
    // of an earlier chapter in the next test holds an empty list.
    EXPECT_FALSE(back->zoneNames().has_value());
    // The chapter's table has no template of that name any more: the clan keeps its defaults.
    EXPECT_TRUE(back->blueprint().isEmpty());
    EXPECT_EQ(back->council(), QStringLiteral("rulers"));
}

TEST_F(ClanRecordTest, AnEarlierChaptersZonesAreNotKept)
{
    Clan* clan = Clan::clanWithName(QStringLiteral("Hollins"), QString(), hillTemplate);
    clan->setZoneNames(QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    roundTripClans({}, true);
    EXPECT_EQ(Clan::clanWithIndex(2)->zoneNames(), QStringList());
}

TEST_F(ClanRecordTest, ACorruptClanIsRefusedWithItsName)
{
    // One way to spoil a clan before it is saved. The setters and the writer let the bad value
    // through; the check comes on loading. The reason is a fragment that the message must contain.
    struct Case {
        const char* what;
        std::function<void(Clan&)> corrupt;
        const char* reason;
    };
    // Some cases go one past the most allowed. Their texts tie kMaxClanPeople to 1000000 and
    // kMaxClanStore to 10000000, so a change to either limit means changing the text here.
    const Case cases[] = {
        {"cohort", [](Clan& c) { c.setCohort(4, -3); }, "cohort 4 counts -3"},
        // Counts no play makes, whose sums would overflow a clan's population and drift.
        {"cohort near the int32 limit", [](Clan& c) { c.setCohort(2, 2147483000); }, "cohort 2 counts 2147483000"},
        {"cohort one past the most", [](Clan& c) { c.setCohort(0, kMaxClanPeople + 1); }, "cohort 0 counts 1000001"},
        {"estate near the int32 limit", [](Clan& c) { c.setEstateSlot(estate_Commoners, health_Healthy, 2147483647); },
         "estate_Commoners in health state 0 count 2147483647"},
        {"goods near the int32 limit", [](Clan& c) { c.setGoods(2147483600); }, "goods 2147483600 out of range"},
        {"horses one past the most", [](Clan& c) { c.setHorses(kMaxClanStore + 1); }, "horses 10000001 out of range"},
        {"estate", [](Clan& c) { c.setEstateSlot(estate_Thralls, health_Sick, -1); }, "estate_Thralls in health state 2"},
        {"index", [](Clan& c) { c.setIndex(9); }, "index 9 is not its place 2"},
        {"group", [](Clan& c) { c.setClanGroup(7); }, "clanGroup 7 out of range"},
        {"chief", [](Clan& c) { c.bigCheese()->setClan(5); }, "its chief is person 1 of clan 5"},
        {"chief's seat", [](Clan& c) { c.bigCheese()->setRingPosition(12); }, "ringPosition 12 out of range"},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty registry, so the spoiled clan of the case before is gone
        // and this one is again the second, the place that the index case names.
        Clan::reset();
        makePlayerClan();
        Clan* clan = Clan::clanWithName(QStringLiteral("Hollins"), QString(), hillTemplate);
        c.corrupt(*clan);
        const QString path = QDir::temp().filePath(QStringLiteral("corrupt-clan.vh"));
        WriteSaveFile(path, [&](SaveFile& file) { Clan::saveAllTo(file); });
        Clan::reset();
        makePlayerClan();
        SaveFile file;
        file.openForLoadFrom(path);
        const QString reason = FailureOf<SavedRecordException>([&] { Clan::initializeFrom(file); }, QString());
        // The refused load leaves the file open, and some platforms do not delete an open file, so
        // it is closed before the removal.
        file.close();
        QFile::remove(path);
        EXPECT_TRUE(reason.contains(QStringLiteral("Saved clan"))) << c.what << ": " << reason.toStdString();
        EXPECT_TRUE(reason.contains(QLatin1String(c.reason))) << c.what << ": " << reason.toStdString();
    }
}

TEST_F(ClanRecordTest, ABadZoneCountIsRefusedBeforeAnyNameIsRead)
{
    Clan::clanWithName(QStringLiteral("Hollins"), QString(), hillTemplate);
    const QString path = QDir::temp().filePath(QStringLiteral("zones-clan.vh"));
    WriteSaveFile(path, [&](SaveFile& file) { Clan::saveAllTo(file); });
    // The zone count follows the count of clans, the property block and the blocks of counts.
    QByteArray bytes = Unsealed(ReadFileBytes(path));
    const QString probePath = QDir::temp().filePath(QStringLiteral("probe-clan.vh"));
    WriteSaveFile(probePath, [&](SaveFile& file) { Clan::clanWithIndex(2)->savePropertiesTo(file); });
    // The property block's length comes from the probe, which holds nothing else, so no property
    // needs listing here. The blocks between take 4 bytes a number. A block added or resized ahead
    // of the zones must be added to this sum, or the -5 lands in another field.
    const qsizetype zoneAt = Unsealed(ReadFileBytes(probePath)).size() + 4 /* the count of clans */ +
                             4 * (kBlessingCount + kCohortCount + 4 + 4 + kSacredTimeMagicSlots + 4 + 4);
    QFile::remove(probePath);
    const qint32 bad = -5;
    // Four bytes replace four, so nothing after them shifts. They are written in the machine's own
    // byte order.
    bytes.replace(zoneAt, 4, reinterpret_cast<const char*>(&bad), 4);
    WriteFileBytes(path, Sealed(bytes));
    Clan::reset();
    makePlayerClan();
    SaveFile file;
    file.openForLoadFrom(path);
    const QString reason = FailureOf<SavedRecordException>([&] { Clan::initializeFrom(file); });
    EXPECT_TRUE(reason.contains(QStringLiteral("zone count -5"))) << reason.toStdString();
    file.close();
    QFile::remove(path);
}

TEST_F(ClanRecordTest, OlderFilesHoldWhatTheirVersionHad)
{
    // Version 16 keeps 128 blessing levels; 11 has no scapegoat and no temple hit points; 6 no
    // reason for raiding; 3 no visits.
    const struct {
        qint32 version;
        bool scapegoat;
        bool templeHP;
        bool whyRaiding;
        bool visits;
    } cases[] = {
        {17, true, true, true, true},  {16, true, true, true, true},    {12, true, true, true, true},
        {11, false, false, true, true}, {7, false, false, true, true}, {6, false, false, false, true},
        {4, false, false, false, true}, {3, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        Clan::reset();
        makePlayerClan();
        Clan* clan = Clan::clanWithName(QStringLiteral("Hollins"), QString(), hillTemplate);
        clan->setScapegoat(3);
        clan->setTempleSizeFor(4, 2);
        clan->setTempleHPFor(4, 9);
        clan->setWhyRaiding(QStringLiteral("cattle"));
        // Set as a reader sets them: no visit is news to the chapter.
        clan->setInitializing(true);
        clan->setValueForKey(5, QStringLiteral("visitsByCaravan"));
        clan->setValueForKey(6, QStringLiteral("visitsByEmissary"));
        clan->setInitializing(false);
        clan->setBlessingLevel(100, 7);
        clan->setBlessingLevel(200, 12);
        SaveFile out;
        // The writer follows the version given here, so old records are made in memory and no
        // sample files are needed.
        out.openForSaveToMemory(QStringLiteral("old clan"), c.version);
        Clan::saveAllTo(out);
        out.close();

        Clan::reset();
        makePlayerClan();
        SaveFile in;
        in.openForLoadFromBytes(out.savedBytes(), QStringLiteral("old clan"));
        in.setInfo(info);
        Clan::initializeFrom(in);
        // Reader and writer must leave out the same fields. A field written but not read could
        // still give the right values below, yet it would show here as leftover bytes.
        EXPECT_EQ(in.bytesLeft(), 0) << "the reader takes what the writer wrote";
        in.close();
        const Clan* back = Clan::clanWithIndex(2);
        // A field the file does not hold falls back to its default: 0 here, no value for templeHP,
        // an empty string for whyRaiding.
        EXPECT_EQ(back->scapegoat(), c.scapegoat ? 3 : 0);
        EXPECT_EQ(back->templeHP().has_value(), c.templeHP);
        EXPECT_EQ(back->templeSizeFor(4), 2);
        EXPECT_EQ(back->whyRaiding(), c.whyRaiding ? QStringLiteral("cattle") : QString());
        EXPECT_EQ(back->valueForKey(QStringLiteral("visitsByCaravan")).toInt(), c.visits ? 5 : 0);
        EXPECT_EQ(back->valueForKey(QStringLiteral("visitsByEmissary")).toInt(), c.visits ? 6 : 0);
        // Within the first 128 levels, so each version carries it; level 200 is the one that tells
        // them apart.
        EXPECT_EQ(back->blessingLevel(100), 7);
        EXPECT_EQ(back->blessingLevel(200), c.version >= kFullBlessingsSinceVersion ? 12 : -1)
            << "levels past 128 are not in older files";
    }
}

// The record names the clan's template as its blueprint gives it now: a blueprint replaced after
// the clan was made (or the template a load found) is the one the next save names.
TEST_F(ClanRecordTest, TheRecordNamesTheBlueprintTheClanHoldsNow)
{
    // Three ways to carry a name besides a filled osl: directly as templateName, in the prototype
    // under _proto, and as templateName behind an empty osl. The goods differ in each template, so
    // a wrong match would fail the blueprint comparison.
    QVariantMap named{{QStringLiteral("templateName"), QStringLiteral("marsh")}, {QStringLiteral("goods"), 30}};
    QVariantMap inherited{{QStringLiteral("goods"), 50}, {QStringLiteral("_proto"), QVariantMap{{QStringLiteral("templateName"), QStringLiteral("fen")}}}};
    QVariantMap emptyOsl = ClanTemplate(QString(), {{QStringLiteral("templateName"), QStringLiteral("moor")}, {QStringLiteral("goods"), 70}});
    const QVariantMap sea = ClanTemplate(QStringLiteral("sea"), {{QStringLiteral("goods"), 10}});
    // Holds hill as well: if the record still named the template the clan was made with, the load
    // would find that one and the blueprint check would fail.
    const QVariantMap fileInfo{{QStringLiteral("clans"), QVariantList{hillTemplate, named, inherited, emptyOsl, sea}}};
    const struct {
        const char* what;
        QVariantMap blueprint;
        const char* name;
    } cases[] = {
        {"its osl", sea, "sea"},
        {"its templateName", named, "marsh"},
        {"its prototype's templateName", inherited, "fen"},
        {"an empty osl", emptyOsl, "moor"},
        {"none", QVariantMap(), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Clan::reset();
        makePlayerClan();
        Clan* clan = Clan::clanWithName(QStringLiteral("Hollins"), QString(), hillTemplate);
        EXPECT_EQ(clan->templateName(), QStringLiteral("hill"));
        // Replaced after creation, so a name remembered from clanWithName would be out of date
        // from here on.
        clan->setBlueprint(c.blueprint);
        EXPECT_EQ(clan->templateName(), c.name ? QString::fromLatin1(c.name) : QString());
        EXPECT_EQ(clan->valueForKey(QStringLiteral("templateName")).toString(), clan->templateName());
        if (!c.name) continue;  // a record naming no template loads the first that names none
        roundTripClans(fileInfo);
        ASSERT_EQ(Clan::clanCount(), 2);
        const Clan* back = Clan::clanWithIndex(2);
        EXPECT_EQ(back->blueprint(), c.blueprint);
        EXPECT_EQ(back->templateName(), QString::fromLatin1(c.name));
    }
}
