#include "ChapterManager.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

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
    explicit AppProbeScope(ChapterManager::AppProbe probe) { ChapterManager::setAppProbe(std::move(probe)); }
    ~AppProbeScope() { ChapterManager::setAppProbe({}); }
};

TEST(ChapterManager, KeepsTheCatalogueInTheFilesOrder)
{
    const ChapterManager catalogue(sampleRecords(), "Galdric", "Chapters-Galdric.lua");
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
    EXPECT_FALSE(catalogue.canOpenGamesFrom("Morvain", "Galdric"));
    EXPECT_FALSE(catalogue.canOpenGamesFrom("Galdric", "Orlmark")) << "a chapter the catalogue lacks";
}

TEST(ChapterManager, AnotherChaptersAppClearsItsAvailabilityText)
{
    QStringList asked;
    AppProbeScope probe([&](const QString& url) {
        asked.append(url);
        return url.startsWith(QLatin1String("varnhol-"));
    });
    const ChapterManager catalogue(sampleRecords(), "Galdric", "Chapters-Galdric.lua");
    EXPECT_EQ(catalogue.infoForChapterID("Galdric")->available(), QStringLiteral("Coming soon"))
        << "the app's own chapter keeps the file's text";
    EXPECT_TRUE(catalogue.infoForChapterID("Morvain")->available().isEmpty());
    EXPECT_EQ(asked, QStringList{"varnhol-morvain://from/Galdric"});

    EXPECT_TRUE(catalogue.appAvailableForChapterID("Morvain"));
    EXPECT_FALSE(catalogue.appAvailableForChapterID("Trainer")) << "no scheme";
    EXPECT_FALSE(catalogue.appAvailableForChapterID("Orlmark"));
}

TEST(ChapterManager, WithoutAnInstalledAppTheTextStays)
{
    const ChapterManager catalogue(sampleRecords(), "Galdric", "Chapters-Galdric.lua");
    EXPECT_EQ(catalogue.infoForChapterID("Morvain")->available(), QStringLiteral("Get it from the shop"));
    EXPECT_FALSE(catalogue.appAvailableForChapterID("Morvain"));
}

TEST(ChapterManager, BadRecordsAreLoggedWithTheFileAndRecord)
{
    QVariantList records = sampleRecords();
    QVariantMap galdric = records[1].toMap();
    galdric.insert("colour", "red");
    galdric.insert("name", 12);
    records[1] = galdric;
    records.append(QVariantMap{{"name", "No id"}});
    records.append(QStringLiteral("not a record"));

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
    EXPECT_TRUE(info->name().isEmpty()) << "a number is not a name";
    EXPECT_EQ(info->chapterDesc(), QStringLiteral("Lead the clan"));
}

}  // namespace
