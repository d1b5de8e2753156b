/*
 * Tests the chapter catalogue in two ways: built from records made in code, and loaded from Lua
 * files on disk. The first group passes a record list, the app's own chapter and a file name to
 * the constructor, then checks lookups, continuation rules, availability text and logged
 * complaints. The second group writes a temporary bundle, makes it the main one and reads it
 * through the shared manager, or calls the loader directly. The app probe, the main bundle path,
 * the shared catalogue and the Lua state outlive a single test, so a scope object or the fixture
 * puts them back.
 */
#include "platform/Bundle.h"
#include "utilities/CVLua.h"
#include "utilities/ChapterManager.h"
#include "platform/PropertyList.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The tests rely on this order and on the gaps: Trainer has no scheme, Galdric is at index 1, and
// only Morvain has continuesFrom. Both Galdric and Morvain have a scheme and an availability text,
// so the two can be compared.
QVariantList sampleRecords()
{
    return {
        QVariantMap{{"chapterID", "Trainer"}, {"name", "Learning the Ways"}, {"trainer", true}, {"hidden", false}},
        QVariantMap{{"chapterID", "Galdric"},
                    {"name", "Galdric"},
                    {"chapterDesc", "Lead the clan"},
                    {"picture", "chapterGaldric"},
                    {"scheme", "varnhol-galdric"},
                    {"available", "Coming soon"}},
        QVariantMap{{"chapterID", "Morvain"},
                    {"name", "Morvain"},
                    {"scheme", "varnhol-morvain"},
                    {"continuesFrom", QVariantList{"Galdric"}},
                    {"available", "Get it from the shop"}},
    };
}

// Installs an answer for which apps are installed, and removes it again.
class AppProbeScope {
public:
    // The probe is static state of ChapterManager. The destructor installs an empty one instead of
    // the previous one, so scopes must not be nested.
    explicit AppProbeScope(ChapterManager::AppProbe probe) { ChapterManager::setAppProbe(std::move(probe)); }
    ~AppProbeScope() { ChapterManager::setAppProbe({}); }
};

TEST(ChapterManager, KeepsTheCatalogueInTheFilesOrder)
{
    const ChapterManager catalogue(sampleRecords(), "Galdric", "Chapters-Galdric.lua");
    // Stops the test on a wrong size, because the lines below index the list without a check.
    ASSERT_EQ(catalogue.allChapters().size(), 3u);
    EXPECT_EQ(catalogue.allChapters()[0].chapterID(), QStringLiteral("Trainer"));
    EXPECT_EQ(catalogue.allChapters()[1].chapterID(), QStringLiteral("Galdric"));
    EXPECT_EQ(catalogue.allChapters()[2].chapterID(), QStringLiteral("Morvain"));
    EXPECT_TRUE(catalogue.allChapters()[0].trainer());

    const ChapterInfo* galdric = catalogue.infoForChapterID("Galdric");
    ASSERT_NE(galdric, nullptr);
    EXPECT_EQ(galdric->chapterDesc(), QStringLiteral("Lead the clan"));
    EXPECT_EQ(galdric->picture(), QStringLiteral("chapterGaldric"));
    EXPECT_EQ(catalogue.infoForChapterID("Orlmark"), nullptr);
    EXPECT_EQ(catalogue.schemeForChapterID("Morvain"), QStringLiteral("varnhol-morvain"));
    EXPECT_TRUE(catalogue.schemeForChapterID("Orlmark").isEmpty());
}

TEST(ChapterManager, KnowsWhichChapterContinuesWhich)
{
    const ChapterManager catalogue(sampleRecords(), "Galdric", "Chapters-Galdric.lua");
    EXPECT_TRUE(catalogue.canOpenGamesFrom("Galdric", "Morvain"));
    // The link runs one way: Morvain's continuesFrom lists Galdric, so games go from Galdric to
    // Morvain and not back.
    EXPECT_FALSE(catalogue.canOpenGamesFrom("Morvain", "Galdric"));
    EXPECT_FALSE(catalogue.canOpenGamesFrom("Galdric", "Orlmark")) << "a chapter the catalogue lacks";
}

TEST(ChapterManager, AnotherChaptersAppClearsItsAvailabilityText)
{
    // Declared before the probe, which holds a reference to it. Locals are destroyed in reverse
    // order, so the probe is gone before the list is.
    QStringList asked;
    AppProbeScope probe([&](const QString& url) {
        asked.append(url);
        // Says yes to Galdric's scheme too, so the kept "Coming soon" below shows that the app's
        // own chapter is exempt, not that its app was missing.
        return url.startsWith(QLatin1String("varnhol-"));
    });
    const ChapterManager catalogue(sampleRecords(), "Galdric", "Chapters-Galdric.lua");
    EXPECT_EQ(catalogue.infoForChapterID("Galdric")->available(), QStringLiteral("Coming soon"))
        << "the app's own chapter keeps the file's text";
    EXPECT_TRUE(catalogue.infoForChapterID("Morvain")->available().isEmpty());
    // Compared before the appAvailableForChapterID calls, which may ask again. A single URL means
    // that neither Galdric nor the schemeless Trainer was asked about; its tail names the chapter
    // the request comes from.
    EXPECT_EQ(asked, QStringList{"varnhol-morvain://from/Galdric"});

    EXPECT_TRUE(catalogue.appAvailableForChapterID("Morvain"));
    EXPECT_FALSE(catalogue.appAvailableForChapterID("Trainer")) << "no scheme";
    EXPECT_FALSE(catalogue.appAvailableForChapterID("Orlmark"));
}

TEST(ChapterManager, WithoutAnInstalledAppTheTextStays)
{
    const ChapterManager catalogue(sampleRecords(), "Galdric", "Chapters-Galdric.lua");
    EXPECT_EQ(catalogue.infoForChapterID("Morvain")->available(), QStringLiteral("Get it from the shop"));
    // Morvain does have a scheme, so this false comes from the app not being found.
    EXPECT_FALSE(catalogue.appAvailableForChapterID("Morvain"));
}

TEST(ChapterManager, BadRecordsAreLoggedWithTheFileAndRecord)
{
    QVariantList records = sampleRecords();
    // toMap returns a copy, so the changed map has to be stored back into the list.
    QVariantMap galdric = records[1].toMap();
    galdric.insert("colour", "red");
    galdric.insert("name", 12);
    records[1] = galdric;
    // Messages count records from 1: this one lands at index 3 and is reported as record 4, the
    // string after it as record 5.
    records.append(QVariantMap{{"name", "No id"}});
    records.append(QStringLiteral("not a record"));

    // Must exist before the catalogue is built, since the constructor does the logging.
    LogCapture log;
    const ChapterManager catalogue(records, "Galdric", "Chapters-Galdric.lua");
    ASSERT_EQ(catalogue.allChapters().size(), 3u) << "the records without an id are left out";
    const std::string logged = log.lines().join('\n').toStdString();
    EXPECT_TRUE(log.contains("Chapters-Galdric.lua: chapter record 2: unknown key colour")) << logged;
    EXPECT_TRUE(log.contains("Chapters-Galdric.lua: chapter record 2: key name")) << logged;
    EXPECT_TRUE(log.contains("Chapters-Galdric.lua: chapter record 4 has no chapterID")) << logged;
    EXPECT_TRUE(log.contains("Chapters-Galdric.lua: chapter record 5 is not a table")) << logged;
    const ChapterInfo* info = catalogue.infoForChapterID("Galdric");
    ASSERT_NE(info, nullptr);
    // A value of the wrong type costs only that field; the record stays and its other keys are
    // still read.
    EXPECT_TRUE(info->name().isEmpty()) << "a number is not a name";
    EXPECT_EQ(info->chapterDesc(), QStringLiteral("Lead the clan"));
}

// --- the catalogue file --------------------------------------------------------------------

// Each test reads its files in a fresh Lua state.
class ChapterCatalogueFile : public ::testing::Test {
protected:
    void SetUp() override { CVLua::resetForTesting(); }
    void TearDown() override
    {
        // The shared catalogue is kept between calls, so without these resets the next test could
        // see this one's chapters or a bundle directory that has been deleted.
        CVLua::resetForTesting();
        ChapterManager::reset();
        Bundle::setMainBundlePath(QString());
    }

    // A bundle of the chapter "Galdric" whose catalogue file holds `catalogue`, made the main one.
    void useBundleWithCatalogue(const QByteArray& catalogue)
    {
        // A failed ASSERT here returns from this helper only; the calling test carries on.
        ASSERT_TRUE(m_bundle.isValid());
        // AppChapter decides which catalogue is read: "Galdric" leads to Chapters-Galdric.lua.
        ASSERT_TRUE(PropertyList::writeFile(m_bundle.filePath("Info.plist"),
                                            QVariantMap{{"AppChapter", "Galdric"}, {"TutorialChapter", "Trainer"}}));
        WriteFileBytes(m_bundle.filePath("Strict.lua"), "-- nothing to check\n");
        WriteFileBytes(m_bundle.filePath("Chapters-Galdric.lua"), catalogue);
        Bundle::setMainBundlePath(m_bundle.path());
        // Drops a catalogue loaded earlier, so the next sharedManager call reads the file just
        // written.
        ChapterManager::reset();
    }

    // Googletest builds a new fixture for each test, so each gets its own directory, deleted with
    // the fixture.
    QTemporaryDir m_bundle;
};

TEST_F(ChapterCatalogueFile, TheSampleChapterIsInTheCatalogue)
{
    const QString path = QDir(QStringLiteral(VARNHOL_CONTENT_DIR)).filePath("Chapters-Galdric.lua");
    LogCapture log;
    const auto catalogue = ChapterManager::loadFromFile(path, "Galdric");
    ASSERT_EQ(catalogue->allChapters().size(), 3u);
    // The second chapter continues the sample chapter's games.
    EXPECT_TRUE(catalogue->canOpenGamesFrom("Galdric", "Hearthfall"));
    EXPECT_FALSE(catalogue->canOpenGamesFrom("Hearthfall", "Galdric"));
    const ChapterInfo* galdric = catalogue->infoForChapterID("Galdric");
    ASSERT_NE(galdric, nullptr);
    EXPECT_EQ(galdric->name(), QStringLiteral("The Saga of the Galdrings"));
    EXPECT_FALSE(galdric->chapterDesc().isEmpty());
    EXPECT_FALSE(galdric->hidden());
    EXPECT_FALSE(galdric->trainer());
    // The tutorial that the bundle names comes first.
    const ChapterInfo& tutorial = catalogue->allChapters().front();
    // The expected id is read from the bundle's own property list, so it is not fixed here.
    EXPECT_EQ(tutorial.chapterID(), Bundle(QStringLiteral(VARNHOL_CONTENT_DIR))
                                        .objectForInfoDictionaryKey("TutorialChapter")
                                        .toString());
    EXPECT_TRUE(tutorial.trainer());
    EXPECT_FALSE(log.contains("Chapters-Galdric.lua:")) << "every key of the sample is a known one";
}

TEST_F(ChapterCatalogueFile, TheSharedCatalogueReadsTheAppChaptersFile)
{
    // Works on a copy in the temporary bundle, because the test overwrites the file further down.
    useBundleWithCatalogue(ReadFileBytes(QDir(QStringLiteral(VARNHOL_CONTENT_DIR)).filePath("Chapters-Galdric.lua")));
    EXPECT_EQ(ChapterManager::catalogueFilePath("Galdric"), QDir(m_bundle.path()).filePath("Chapters-Galdric.lua"));
    ASSERT_EQ(ChapterManager::sharedManager().allChapters().size(), 3u);
    EXPECT_EQ(ChapterManager::sharedManager().allChapters().back().chapterID(), QStringLiteral("Hearthfall"));

    // It stays until reset, then reads the file again.
    WriteFileBytes(m_bundle.filePath("Chapters-Galdric.lua"), "return { { chapterID = \"Galdric\" } }\n");
    // The file now holds one record, yet the count is still 3 because the loaded catalogue is
    // reused.
    EXPECT_EQ(ChapterManager::sharedManager().allChapters().size(), 3u);
    ChapterManager::reset();
    EXPECT_EQ(ChapterManager::sharedManager().allChapters().size(), 1u);
}

TEST_F(ChapterCatalogueFile, ABrokenOrMissingCatalogueIsLoggedAndEmpty)
{
    struct Case {
        const char* what;
        QByteArray file;  // empty: no file
        const char* logged;
    };
    // The third case does return a table, but its record sits under a string key, so it is no
    // list.
    const Case cases[] = {
        {"syntax error", "return { { chapterID = ", "Chapters-Galdric.lua"},
        {"not a table", "return 12", "Chapters-Galdric.lua"},
        {"records by name", "return { galdric = { chapterID = \"Galdric\" } }", "not a list of chapter records"},
        {"missing", QByteArray(), "No chapter catalogue Chapters-Galdric.lua"},
    };
    for (const Case& c : cases) {
        useBundleWithCatalogue(c.file);
        // The helper has already written an empty file. Removing it now is early enough, as
        // loading waits for the sharedManager call below.
        if (c.file.isEmpty()) QFile::remove(m_bundle.filePath("Chapters-Galdric.lua"));
        // A new capture for each case, so a message from an earlier case cannot satisfy this one.
        LogCapture log;
        EXPECT_TRUE(ChapterManager::sharedManager().allChapters().empty()) << c.what;
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.logged))) << c.what << ": " << log.lines().join('\n').toStdString();
    }
    // The loader itself raises its exception for the caller that reads a file directly.
    EXPECT_THROW(ChapterManager::loadFromFile(m_bundle.filePath("Chapters-Missing.lua"), "Galdric"), LuaLoadException);
}

}  // namespace
