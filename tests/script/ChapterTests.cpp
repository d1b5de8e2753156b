// The chapter definition: base chapters, the key table and its refusals, name lists, blessings,
// constants and deltas, initial script values, and the sample chapter in content/.
#include "utilities/BlessingRecord.h"
#include "platform/Bundle.h"
#include "utilities/CVLua.h"
#include "script/Chapter.h"
#include "model/ModelLimits.h"
#include "script/OSL.h"
#include "platform/PropertyList.h"
#include "utilities/RandomSource.h"
#include "utilities/RuntimeHelpers.h"
#include "ScriptTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A chapter bundle in a temporary folder, the main bundle while it lives.
class ChapterBundle {
public:
    // The files go into the folder before it becomes the main bundle, and the Lua state is dropped
    // last, so nothing a former test loaded is carried into this one.
    ChapterBundle()
    {
        // This makes "Kid" the application's own chapter, which is why isCurrentOrTutorial holds
        // for chapterID "Kid" and not for "Other" in the tests below.
        PropertyList::writeFile(m_dir.filePath(QStringLiteral("Info.plist")),
                                QVariantMap{{QStringLiteral("AppChapter"), QStringLiteral("Kid")}});
        WriteFileBytes(m_dir.filePath(QStringLiteral("Strict.lua")), "-- no checks in these tests\n");
        Bundle::setMainBundlePath(m_dir.path());
        CVLua::resetForTesting();  // the first file loaded runs this folder's Strict.lua
    }
    // The body runs before m_dir is destroyed, so the main bundle path is cleared while the folder
    // still exists. Dropping the Lua state makes the next test run the Strict.lua of its own
    // bundle.
    ~ChapterBundle()
    {
        Bundle::setMainBundlePath(QString());
        CVLua::resetForTesting();
    }
    // Gives back the full path, ready for Chapter::initWithURL. Writing a name again replaces the
    // file, which load() relies on when a test loads twice.
    QString write(const QString& name, const QByteArray& lua)
    {
        const QString path = m_dir.filePath(name);
        WriteFileBytes(path, lua);
        return path;
    }

private:
    // QTemporaryDir deletes the folder with its contents on destruction, so paths from write()
    // must not outlive the bundle.
    QTemporaryDir m_dir;
};

// The blessings get indexes in list order: Rain 0, Hearth Guard 1, Oath 2, Ward 3, Fox 4. Hearth
// Guard has no key on purpose, so that its name has to serve as its ID. The deities are a flat
// list of seven values a record, beginning with the deity's number, so a value added or dropped
// shifts all that follow it. Many expectations below rest on these exact entries.
const QByteArray kBaseChapter = R"(
return {
  chapterID = "Base",
  classForGame = "GaldricGame",
  firstYear = 900,
  clanNames = { "Oaks", "Oak folk", "Ashes", "Ash folk" },
  alternateNames2 = {},
  magic = {
    { key = "Rain", name = "Rain Call", deity = 2 },
    { name = "Hearth Guard", deity = 2, sacrifice = true },
    { key = "Oath", name = "Oath Binding", deity = 1 },
    { key = "Ward", name = "Common Ward", deity = 501 },
    { key = "Fox", name = "Fox Cunning", spirit = "Bramble" },
  },
  deities = {
    1, "Varn|Varn the Thunderer", 1, 3, "Storms.", "RuneDeityStorm", 77,
    2, "Esla", 4, 3, "Hearth.", "RuneDeityHearth", 70,
  },
  constants = { shrineCost = 10.7, negative = -3 },
  mapDeltas = { camp = { 12.5, -6 } },
  initialValues = { foodNeededPerTurn = 20, sagaTitle = "A saga" },
}
)";

class ChapterTest : public ::testing::Test {
protected:
    // The log remembers its first error across tests, so it is cleared here; otherwise an error
    // from an earlier test would fail the isNull checks.
    void SetUp() override { Log::resetError(); }
    // Writes the base chapter beside the given one each time, so baseChapter = "Base" can be
    // found, then loads the given text. The file name matters to tests that check the log, since
    // messages begin with it. The result is null when the chapter cannot be loaded.
    std::unique_ptr<Chapter> load(const QByteArray& lua, const QString& name = QStringLiteral("Kid.lua"))
    {
        bundle.write(QStringLiteral("Base.lua"), kBaseChapter);
        return Chapter::initWithURL(bundle.write(name, lua));
    }

    // Lives as long as the fixture, so the files and the main bundle path stay in place for all
    // loads of a test and outlast the chapters it holds.
    ChapterBundle bundle;
    LogCapture log;
};

}  // namespace

TEST_F(ChapterTest, AChapterFileIsAppliedOverItsBase)
{
    const auto kid = load(R"(return { baseChapter = "Base", chapterID = "Kid", firstYear = 1120,
                                      clanNames = { "Elms", "Elm folk" } })");
    ASSERT_NE(kid, nullptr);
    EXPECT_EQ(kid->chapterID(), QStringLiteral("Kid"));
    EXPECT_EQ(kid->baseChapter(), QStringLiteral("Base"));
    // With a base chapter the data ID is the base's, not "Kid"; urlForInfo builds its file name
    // from it, hence "Base-Map.lua" below.
    EXPECT_EQ(kid->dataID(), QStringLiteral("Base"));
    EXPECT_EQ(kid->firstYear(), 1120) << "the chapter's own value wins";
    EXPECT_EQ(kid->classForGame(), QStringLiteral("GaldricGame")) << "a key the chapter lacks keeps the base's";
    EXPECT_EQ(kid->magic().size(), 5) << "no magic of its own keeps the base's blessings";
    EXPECT_EQ(kid->clanNames(), QStringList{QStringLiteral("Elms")});
    EXPECT_EQ(kid->clanPluralNames(), QStringList{QStringLiteral("Elm folk")});
    EXPECT_TRUE(kid->isCurrentOrTutorial());

    // Asked before the file exists, this gives an empty path, and the same chapter finds the file
    // once it is written, so a failed lookup must not be remembered.
    EXPECT_TRUE(kid->urlForInfo(QStringLiteral("Map")).isEmpty());
    const QString map = bundle.write(QStringLiteral("Base-Map.lua"), "return {}");
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link, which would make two spellings of one file differ.
    EXPECT_EQ(QFileInfo(kid->urlForInfo(QStringLiteral("Map"))).canonicalFilePath(), QFileInfo(map).canonicalFilePath());

    // This overwrites Kid.lua, so the file name is the same as before; it is chapterID "Other"
    // that makes the chapter not the current one.
    const auto own = load(R"(return { baseChapter = "Base", chapterID = "Other", magic = { { key = "Only" } } })");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->allBlessingNames(), QStringList{QStringLiteral("Only")}) << "its own magic replaces the base's whole";
    EXPECT_FALSE(own->isCurrentOrTutorial());
    EXPECT_TRUE(Log::firstErrorMessage().isNull()) << Log::firstErrorMessage().toStdString();
}

TEST_F(ChapterTest, UnknownAndMistypedKeysAreLoggedAndIgnored)
{
    // Each fault is of another kind: a text for a number, a name that is no key, a list with a
    // wrong element, and a number for a list. Only firstYear is good, and setFirstYear = 5 must
    // not reach it.
    const auto chapter = load(R"(return { chapterID = "Kid", chapterCode = "one", setFirstYear = 5,
                                          firstYear = 1200, imports = { "a", 3 }, clans = 4 })",
                              QStringLiteral("Odd.lua"));
    ASSERT_NE(chapter, nullptr) << "a bad key does not stop the load";
    EXPECT_EQ(chapter->firstYear(), 1200);
    EXPECT_EQ(chapter->chapterCode(), 0);
    // One wrong element refuses the whole list: "a" is a good string, yet it is not kept.
    EXPECT_TRUE(chapter->imports().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Odd.lua: unknown key setFirstYear; ignored")));
    EXPECT_TRUE(log.contains(QStringLiteral("Odd.lua: key chapterCode takes a number")));
    EXPECT_TRUE(log.contains(QStringLiteral("Odd.lua: key imports takes a list of strings")));
    EXPECT_TRUE(log.contains(QStringLiteral("Odd.lua: key clans takes a list")));
}

TEST_F(ChapterTest, ClanCountsNoClanCanHoldAreLoggedWithFileAndKeyAndHeldToTheirRange)
{
    // -2147483649 is one below the lowest int32, so a plain cut to 32 bits would wrap it to
    // 2147483647. The clan's counts are treated otherwise: they are held to the nearest end of
    // their range, and the clan is kept.
    const auto chapter = load(R"(return { chapterID = "Kid", firstYear = -2147483649,
        clans = { { osl = "Hill", horses = 2000000000, goods = -5, herds = "many", commoners = 300,
                    _proto = { warriors = 5000000 } } } })",
                              QStringLiteral("Counts.lua"));
    ASSERT_NE(chapter, nullptr);
    EXPECT_EQ(chapter->firstYear(), 0) << "a number out of an int32's range is left out, not cut to fit";
    EXPECT_TRUE(log.contains(QStringLiteral("Counts.lua: firstYear = -2147483649")));
    // The log counts clans from 1 as Lua does, so clans[1] in the messages is value(0) here.
    const QVariantMap hill = chapter->clans().value(0).toMap();
    // A count over the range becomes the maximum, one under it becomes 0, and a text becomes 0. A
    // missing key would read as 0 too, so the logged line is what shows that goods and herds were
    // examined. Large numbers are logged in short form: 2000000000 as 2e+09.
    const struct {
        const char* key;
        double held;
        const char* logged;
    } cases[] = {{"horses", kMaxClanStore, "Counts.lua: clans[1]: \"horses\" is 2e+09, not 0 to 10000000"},
                 {"goods", 0, "Counts.lua: clans[1]: \"goods\" is -5, not 0 to 10000000"},
                 {"herds", 0, "Counts.lua: clans[1]: \"herds\" is many, not 0 to 10000000"}};
    for (const auto& c : cases) {
        EXPECT_EQ(hill.value(QString::fromLatin1(c.key)).toDouble(), c.held) << c.key;
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.logged))) << c.logged;
    }
    EXPECT_EQ(hill.value(QStringLiteral("commoners")).toDouble(), 300) << "a count in range stays";
    // The check goes down into _proto and names it in the message. 5000000 would pass as a store,
    // whose limit is 10000000, but warriors are people and are held to 1000000, so the limit
    // depends on the key.
    EXPECT_EQ(hill.value(QStringLiteral("_proto")).toMap().value(QStringLiteral("warriors")).toDouble(), kMaxClanPeople);
    EXPECT_TRUE(log.contains(QStringLiteral("Counts.lua: clans[1]._proto: \"warriors\" is 5e+06, not 0 to 1000000")));
}

TEST_F(ChapterTest, UnreadableFilesGiveNoChapter)
{
    EXPECT_EQ(Chapter::initWithURL(bundle.write(QStringLiteral("Broken.lua"), "return {")), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("Error reading Broken.lua")));
    // The file is valid Lua, but it returns a plain list and not a table of keys, so there is no
    // chapter to make.
    EXPECT_EQ(Chapter::initWithURL(bundle.write(QStringLiteral("List.lua"), "return { 1, 2 }")), nullptr);
    // Kid.lua itself reads well here; a base that cannot be found fails the whole load instead of
    // giving a chapter without its base's values.
    EXPECT_EQ(load(R"(return { baseChapter = "Nowhere", chapterID = "Kid" })"), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("Error reading Nowhere.lua")));
    EXPECT_EQ(load(R"(return { baseChapter = "../Base", chapterID = "Kid" })"), nullptr)
        << "a base chapter names a file of the bundle's own folder";
}

TEST_F(ChapterTest, NameListsSplitIntoSingularsAndPlurals)
{
    // The lists alternate singular and plural, so they are split in pairs. { "Fords", "Ford folk",
    // "Odd" } gives one pair, and "Odd" is dropped from both lists, which keeps singular and
    // plural at the same index.
    const auto chapter = load(R"(return { chapterID = "Kid", clanNames = { "Oaks", "Oak folk", "Ashes", "Ash folk" },
                                          alternateNames = { "Fords", "Ford folk", "Odd" },
                                          alternatePluralNames2 = { "kept" } })");
    ASSERT_NE(chapter, nullptr);
    EXPECT_EQ(chapter->clanNames(), (QStringList{"Oaks", "Ashes"}));
    EXPECT_EQ(chapter->clanPluralNames(), (QStringList{"Oak folk", "Ash folk"}));
    EXPECT_EQ(chapter->alternateNames(), QStringList{QStringLiteral("Fords")});
    EXPECT_EQ(chapter->alternatePluralNames(), QStringList{QStringLiteral("Ford folk")});
    EXPECT_TRUE(log.contains(QStringLiteral("alternateNames: the last name has no plural")));
    // Splitting fills the plural list from the names list. With no alternateNames2 there is
    // nothing to split, so the plurals the chapter gives outright must survive.
    EXPECT_TRUE(chapter->alternateNames2().isEmpty());
    EXPECT_EQ(chapter->alternatePluralNames2(), QStringList{QStringLiteral("kept")}) << "an empty list is not split";
}

TEST_F(ChapterTest, AtMost255Blessings)
{
    // A chapter file is run as Lua, so the list can be built in a loop; %1 takes the number of
    // blessings.
    const QByteArray blessings = R"(
        local m = {}
        for i = 1, %1 do m[i] = { key = "B" .. i, deity = 1 } end
        return { chapterID = "Kid", magic = m })";
    const auto full = load(QString::fromLatin1(blessings).arg(255).toLatin1());
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->magic().size(), 255);
    // Indexes start at 0, so the last of 255 blessings has index 254.
    EXPECT_EQ(full->indexOfBlessing(QStringLiteral("B255")), 254);
    // One blessing more is an assertion and not a logged refusal; AssertionText catches its text
    // so that the test can go on.
    EXPECT_TRUE(AssertionText([&] { load(QString::fromLatin1(blessings).arg(256).toLatin1()); })
                    .startsWith(QStringLiteral("Too many blessings in magic array")));
}

TEST_F(ChapterTest, Blessings)
{
    const auto chapter = load(R"(return { baseChapter = "Base", chapterID = "Kid" })");
    ASSERT_NE(chapter, nullptr);
    // A blessing is found by its key or by its name: "Rain" is a key, while "Oath Binding" is the
    // name of the one whose key is "Oath".
    EXPECT_EQ(chapter->blessing(QStringLiteral("Rain"))->value(QStringLiteral("name")).toString(), QStringLiteral("Rain Call"));
    EXPECT_EQ(chapter->blessing(QStringLiteral("Oath Binding"))->value(QStringLiteral("key")).toString(), QStringLiteral("Oath"));
    EXPECT_EQ(chapter->indexOfBlessing(QStringLiteral("Hearth Guard")), 1);
    EXPECT_EQ(chapter->indexOfBlessing(QStringLiteral("Nothing")), -1);
    EXPECT_EQ(chapter->blessing(QStringLiteral("Nothing")), nullptr);
    EXPECT_EQ(chapter->blessingWithIndex(-1), nullptr);
    // Five blessings have indexes 0 to 4, so 5 is the first past the end; like -1 it gives null
    // and no assertion.
    EXPECT_EQ(chapter->blessingWithIndex(5), nullptr);
    EXPECT_EQ(chapter->blessingWithIndex(4)->value(QStringLiteral("key")).toString(), QStringLiteral("Fox"));
    EXPECT_EQ(chapter->allBlessingNames(), (QStringList{"Rain", "Hearth Guard", "Oath", "Ward", "Fox"}));

    // Reduces the entries to their IDs, so a whole result with its order can be compared at once.
    auto keys = [](const QList<QVariantMap>& entries) {
        QStringList out;
        for (const QVariantMap& e : entries) out.append(blessingID(e));
        return out;
    };
    EXPECT_EQ(keys(chapter->magicForDeity(2, 3)), QStringList{QStringLiteral("Rain")}) << "sacrifices only on their screen";
    EXPECT_EQ(keys(chapter->magicForDeity(2, Chapter::kSacrificeScreen)), (QStringList{"Rain", "Hearth Guard"}))
        << "presentation 4 leaves out the spirits' blessing";
    // Varn's presentation is 1, so Ward, listed under deity 501, joins its own Oath on this
    // screen. Esla's presentation is 4, which is why Ward is absent from the list above.
    EXPECT_EQ(keys(chapter->magicForDeity(1, Chapter::kSacrificeScreen)), (QStringList{"Oath", "Ward"}));
    EXPECT_EQ(keys(chapter->magicForSpirit(QStringLiteral("Bramble"))), QStringList{QStringLiteral("Fox")});
}

TEST_F(ChapterTest, ConstantsDeltasAndRecords)
{
    const auto chapter = load(R"(return { baseChapter = "Base", chapterID = "Kid" })");
    ASSERT_NE(chapter, nullptr);
    // 10.7 becomes 10, not 11: a constant is truncated to an integer. The deltas below keep their
    // fractions.
    EXPECT_EQ(chapter->constant(QStringLiteral("shrineCost")), 10);
    EXPECT_EQ(chapter->constant(QStringLiteral("negative")), -3);
    // Asking for a constant that was never defined is an assertion, so callers cannot mistake a
    // misspelt name for a value of 0.
    EXPECT_TRUE(AssertionText([&] { chapter->constant(QStringLiteral("missing")); })
                    .startsWith(QStringLiteral("constant: missing defined")));
    EXPECT_EQ(chapter->deltaFrom(QStringLiteral("camp")), QPointF(12.5, -6));
    EXPECT_TRUE(AssertionText([&] { chapter->deltaFrom(QStringLiteral("nowhere")); })
                    .startsWith(QStringLiteral("deltas from nowhere")));

    // Deities are looked up by the number that opens their record. The text after the bar in
    // "Varn|Varn the Thunderer" is the alternate name, and the third value is the presentation.
    ASSERT_NE(chapter->infoForDeity(1), nullptr);
    EXPECT_EQ(chapter->infoForDeity(1)->alternateName, QStringLiteral("Varn the Thunderer"));
    EXPECT_EQ(chapter->infoForDeity(2)->presentation, 4);
    // Unlike a missing constant or delta, an unknown deity gives null, so callers have to check.
    EXPECT_EQ(chapter->infoForDeity(3), nullptr);
}

TEST_F(ChapterTest, RecordListsWithFaultsKeepTheirGoodRecords)
{
    // A lore record takes three values, so these eight make two whole records and leave "Left" and
    // "over". The second, "Stars", 5, 2, is refused for the number where a text belongs. Records
    // are cut by position, so a refused one does not shift the others.
    const auto chapter = load(R"(return { chapterID = "Kid",
        lore = { "Herbs", "LoreHerbs", 3, "Stars", 5, 2, "Left", "over" },
        knownFor = { { key = "generous", text = "gifts" }, { text = "no key" }, 7 } })");
    ASSERT_NE(chapter, nullptr);
    ASSERT_EQ(chapter->allLore().size(), 1);
    EXPECT_EQ(chapter->allLore().first().name, QStringLiteral("Herbs"));
    EXPECT_TRUE(log.contains(QStringLiteral("lore: 2 values after the last whole record")));
    EXPECT_TRUE(log.contains(QStringLiteral("lore record 2: value 2 should be a text")));
    EXPECT_EQ(chapter->knownFor().size(), 1);
    // The Lua entry gives no value for this event, so the 1 is set by the loader.
    EXPECT_EQ(chapter->infoForEvent(QStringLiteral("generous"))->value, 1);
    EXPECT_TRUE(log.contains(QStringLiteral("knownFor record 2 needs a key and a text")));
    EXPECT_TRUE(log.contains(QStringLiteral("knownFor record 3 needs a key and a text")));
}

TEST_F(ChapterTest, InitialValuesBecomeImmutableGlobals)
{
    const auto chapter = load(R"(return { baseChapter = "Base", chapterID = "Kid" })");
    ASSERT_NE(chapter, nullptr);
    OSL osl;
    chapter->initializeOSLVariables(osl);
    // The call uses the initial values up, so a second call on the same chapter would have none to
    // give.
    EXPECT_TRUE(chapter->initialValues().isEmpty());
    EXPECT_EQ(osl.integerVariable(QStringLiteral("foodNeededPerTurn")), 20);
    EXPECT_EQ(osl.objectForKeyedSubscript(QStringLiteral("sagaTitle"))->string(), QStringLiteral("A saga"));
    // The scene's variables have osl as their parent. Writing through the child must be refused as
    // well, or a script could get round the protection.
    OSL scene(&osl);
    // setVariable takes what it stores from the scene's current value, so the 99 has to be put
    // there first.
    scene.value() = OSLValue::valueWithInteger(99);
    EXPECT_FALSE(AssertionText([&] { scene.setVariable(QStringLiteral("foodNeededPerTurn")); }).isEmpty());
    EXPECT_EQ(osl.integerVariable(QStringLiteral("foodNeededPerTurn")), 20) << "a script cannot change it";
}

// This test has no fixture, so it sets the main bundle and the Lua state itself and must put both
// back at its end.
TEST(SampleChapter, LoadsFromContent)
{
    CVLua::resetForTesting();  // so the content's own "Strict.lua" runs first
    Bundle::setMainBundlePath(QStringLiteral(VARNHOL_CONTENT_DIR));
    Log::resetError();
    const auto chapter = Chapter::initWithURL(BundleResourceURL(AppChapterID(), Chapter::extension()));
    ASSERT_NE(chapter, nullptr);
    EXPECT_TRUE(Log::firstErrorMessage().isNull()) << Log::firstErrorMessage().toStdString();
    EXPECT_EQ(chapter->chapterID(), QStringLiteral("Galdric"));
    EXPECT_EQ(chapter->dataID(), QStringLiteral("GD"));
    EXPECT_EQ(chapter->chapterCode(), 1);
    EXPECT_EQ(chapter->classForGame(), QStringLiteral("GaldricGame"));
    EXPECT_TRUE(chapter->isCurrentOrTutorial());
    EXPECT_FALSE(chapter->isTrainer());
    EXPECT_FALSE(chapter->firstScript().isEmpty());
    // Singular and plural belong together by index, so the two lists must have the same length.
    EXPECT_EQ(chapter->clanNames().size(), chapter->clanPluralNames().size());
    EXPECT_GE(chapter->allDeities().size(), 3);
    EXPECT_GE(chapter->allSpirits().size(), 2);
    EXPECT_GE(chapter->allMyths().size(), 2);
    EXPECT_GE(chapter->allLore().size(), 2);
    EXPECT_GE(chapter->magic().size(), 4);
    EXPECT_LE(chapter->magic().size(), Chapter::kMaxBlessings);
    for (const DeityInfo& d : chapter->allDeities()) EXPECT_FALSE(d.name.isEmpty());
    for (const QVariantMap& b : chapter->magic()) EXPECT_FALSE(blessingID(b).isEmpty());

    // The seed makes the pick repeatable. A myth worth learning is one whose default knowledge is
    // not already its deepest, so the two must differ for whichever is picked.
    SeedRandom(7, 0);
    const MythInfo& worth = chapter->randomMythWorthLearning();
    EXPECT_NE(worth.defaultKnowledge, worth.deepestKnowledge);
    // Without this the tests that run later would go on drawing from the seeded sequence.
    UnseedRandomForTesting();

    OSL osl;
    // Checked before the chapter sets its variables: a new OSL already holds the paragraph sign as
    // two line breaks.
    EXPECT_EQ(osl.objectForKeyedSubscript(QStringLiteral("¶"))->string(), QStringLiteral("\n\n"));
    chapter->initializeOSLVariables(osl);
    EXPECT_EQ(osl.integerVariable(QStringLiteral("foodNeededPerTurn")), 20) << "the game start asserts these";
    EXPECT_EQ(osl.integerVariable(QStringLiteral("foodProducedPerTurn")), 10);

    const auto trainer = Chapter::initWithURL(BundleResourceURL(TutorialChapterID(), Chapter::extension()));
    ASSERT_NE(trainer, nullptr);
    EXPECT_TRUE(trainer->isTrainer());
    EXPECT_TRUE(trainer->isCurrentOrTutorial());
    EXPECT_EQ(trainer->dataID(), QStringLiteral("GD"));
    EXPECT_EQ(trainer->allDeities().size(), chapter->allDeities().size());
    // The error was last cleared before the first load, so this covers both chapters and the calls
    // between them.
    EXPECT_TRUE(Log::firstErrorMessage().isNull()) << Log::firstErrorMessage().toStdString();
    Bundle::setMainBundlePath(QString());
    CVLua::resetForTesting();
}
