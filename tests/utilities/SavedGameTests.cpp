/*
 * Writes game descriptions into a slot folder and checks what a record built on that folder makes
 * of them, from a full round trip to files that cannot be read. Most tests take the same path: a
 * FakeSlotGame is turned into a map, the map is written as the slot's info file, and then a
 * SavedGame is constructed on the folder and questioned. The file has to be in place before the
 * record is built, so tests with several cases build a new record for each. Pictures for a slot
 * may come from a provider shared by the whole process, which has to be taken out again after use.
 */
#include "FakeSlotGame.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "utilities/SavedGame.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A slot folder under the test home, emptied for each test.
class SavedGameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The last part, Slot1, shows up in expected texts further down (the record's description
        // and the QA note), so renaming the folder breaks those tests.
        m_folder = QDir(DataFolder()).filePath(QStringLiteral("SavedGameTest/Slot1"));
        // Cleared here as well as in TearDown, because a run that ended early would leave its
        // files behind; mkpath then creates the parents too.
        QDir(m_folder).removeRecursively();
        QDir().mkpath(m_folder);
    }
    void TearDown() override { QDir(QDir(DataFolder()).filePath(QStringLiteral("SavedGameTest"))).removeRecursively(); }

    QString infoPath() const { return QDir(m_folder).filePath(SavedGame::saveInfoFileName()); }
    // The ASSERT leaves this helper only, not the test that called it, so after a failed write the
    // test still goes on to build its record.
    void writeInfo(const QVariantMap& info) { ASSERT_TRUE(PropertyList::writeFile(infoPath(), info)); }

    QString m_folder;
};

TEST_F(SavedGameTest, TheDescriptionOfAGameRoundTrips)
{
    FakeSlotGame game;
    game.finalState = -3;
    // Differs from the 3 years the fake game starts with, so a reader that fell back on a default
    // would be noticed.
    game.gameYear = 12;
    writeInfo(SavedGame::saveInfoForGame(game));

    const SavedGame record(m_folder);
    ASSERT_TRUE(record.isReadable()) << record.readError().toStdString();
    EXPECT_EQ(record.chapterID(), game.chapter);
    EXPECT_EQ(record.dataID(), game.data);
    EXPECT_EQ(record.clanName(), game.clan);
    EXPECT_EQ(record.text(), game.clan);
    EXPECT_EQ(record.yearsPlayed(), 12);
    EXPECT_EQ(record.state(), -3);
    EXPECT_EQ(record.time(), game.dateText);
    EXPECT_EQ(record.lastSave(), game.saved);
    // The save date in the file wins here; the folder's own date is used when there is none, as a
    // later test shows.
    EXPECT_EQ(record.dateSaved(), game.saved);
    EXPECT_EQ(record.lastPicture(), game.picture);
    EXPECT_EQ(record.lastPosition(), game.position);
    EXPECT_EQ(record.folderURL(), m_folder);
    EXPECT_TRUE(record.isSave());
    EXPECT_FALSE(record.isStartable());
    EXPECT_EQ(record.description(), QStringLiteral("Slot1/ Clan Lore"));
    // What is read back is what would be written again.
    EXPECT_EQ(record.saveInfoDictionary(), SavedGame::saveInfoForGame(game));
}

TEST_F(SavedGameTest, TheFileUsesTheKeysOfTheSlotDescription)
{
    FakeSlotGame game;
    const QVariantMap info = SavedGame::saveInfoForGame(game);
    // A QVariantMap hands out its keys in sorted order, so the expected list is alphabetical. The
    // comparison is of the whole list: an added key fails as surely as a lost one.
    EXPECT_EQ(QStringList(info.keys()),
              (QStringList{"chapter", "clan", "dataID", "lastPicture", "lastPosition", "lastSave", "state",
                           "time", "years"}));
    EXPECT_EQ(info.value("chapter").toString(), QStringLiteral("Galdric"));
    EXPECT_EQ(info.value("years").toInt(), 3);
}

// Every save writes "saveInfo.plist" straight from the game: the bytes of the property list of
// the game's description, whatever the game holds.
TEST_F(SavedGameTest, TheFileIsThePropertyListOfTheDescription)
{
    const struct {
        const char* what;
        // Edits a freshly made game in place; the first case leaves it untouched.
        std::function<void(FakeSlotGame&)> change;
    } cases[] = {
        {"a game as it plays", [](FakeSlotGame&) {}},
        {"no data set, picture or save date", [](FakeSlotGame& g) { g.data.clear(); g.picture.clear(); g.saved = QDateTime(); }},
        {"a lost game of many years", [](FakeSlotGame& g) { g.finalState = -3; g.gameYear = 512; g.position = -1; }},
        {"a name XML escapes", [](FakeSlotGame& g) { g.clan = QStringLiteral("Wolves & <Ravens> \"of\" the Fen"); }},
        {"letters beyond ASCII", [](FakeSlotGame& g) { g.clan = QStringLiteral("Ørlanthi"); g.dateText = QStringLiteral("Été"); }},
        {"a character beyond the first plane", [](FakeSlotGame& g) { g.clan = QString::fromUtf8("Horse \xf0\x9f\x90\x8e"); }},
        {"a control character", [](FakeSlotGame& g) { g.dateText = QStringLiteral("1125,\tSea"); }},
        {"a save date in local time", [](FakeSlotGame& g) { g.saved = QDateTime(QDate(2026, 7, 1), QTime(23, 59, 59), Qt::LocalTime); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case so that a change, such as a cleared save date, does not carry
        // over to the next.
        FakeSlotGame game;
        c.change(game);
        // Compares bytes, not parsed values: two files that read back the same but differ in
        // escaping, key order or white space would fail here.
        EXPECT_EQ(SavedGame::saveInfoBytesForGame(game), PropertyList::toXml(SavedGame::saveInfoForGame(game)));
    }
}

TEST_F(SavedGameTest, OptionalValuesAreLeftOutWhenTheGameHasNone)
{
    FakeSlotGame game;
    game.data.clear();
    game.picture.clear();
    game.saved = QDateTime();
    const QVariantMap info = SavedGame::saveInfoForGame(game);
    // A missing value means a missing key, not a key with an empty value; the record below relies
    // on that for its fallbacks.
    EXPECT_FALSE(info.contains("dataID"));
    EXPECT_FALSE(info.contains("lastPicture"));
    EXPECT_FALSE(info.contains("lastSave"));
    writeInfo(info);

    const SavedGame record(m_folder);
    ASSERT_TRUE(record.isReadable());
    EXPECT_EQ(record.dataID(), QStringLiteral("Galdric")) << "no data set: the chapter's own";
    EXPECT_FALSE(record.lastSave().isValid());
    // Without a save date the row is dated by the folder.
    EXPECT_EQ(record.dateSaved(), QFileInfo(m_folder).lastModified());
}

TEST_F(SavedGameTest, UnknownKeysAndWrongValuesAreLoggedAndIgnored)
{
    FakeSlotGame game;
    QVariantMap info = SavedGame::saveInfoForGame(game);
    // Two different troubles in one file: a key the record does not know, and a known key whose
    // value is text where a number belongs.
    info.insert("difficulty", 3);
    info.insert("years", QStringLiteral("seven"));
    writeInfo(info);

    // Set up before the record, so that the messages logged while the file is read are caught.
    LogCapture log;
    const SavedGame record(m_folder);
    ASSERT_TRUE(record.isReadable());
    EXPECT_TRUE(log.contains(infoPath() + ": unknown key difficulty")) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(log.contains(infoPath() + ": key years")) << log.lines().join('\n').toStdString();
    // The refused value becomes 0; it does not keep the 3 years the game had.
    EXPECT_EQ(record.yearsPlayed(), 0);
    EXPECT_EQ(record.clanName(), game.clan) << "the other keys still apply";
}

TEST_F(SavedGameTest, AnEndStateOrNumberTheGameCannotHaveIsLoggedWithFileAndKey)
{
    FakeSlotGame game;
    // End states run from -8 to 1, both included. The cases stand on either side of the limits: -8
    // is kept, while -9 and 2 are logged and read as 0.
    const struct {
        const char* key;
        // Held as a QVariant so that a case can carry a boolean. Plain conversion would turn true
        // into 1, which is the state of a won game, so the type has to be checked before the
        // value.
        QVariant value;
        // With a bad state the years are still the game's own: refusing one key does not affect
        // the other.
        int state, years;  // what the record holds after reading
        const char* logged;  // nullptr: nothing logged
    } cases[] = {
        {"state", -7, -7, game.year(), nullptr},  // a loss: every end state from -8 to 1 is one
        {"state", -8, -8, game.year(), nullptr},
        {"state", -9, 0, game.year(), ": key state is -9, not an end state (-8 to 1)"},
        {"state", 2, 0, game.year(), ": key state is 2, not an end state (-8 to 1)"},
        {"state", true, 0, game.year(), ": key state takes a number, not a boolean"},
        {"years", false, 0, 0, ": key years takes a number, not a boolean"},
    };
    for (const auto& c : cases) {
        QVariantMap info = SavedGame::saveInfoForGame(game);
        // Replaces the value the game gave for this key, since a map holds one value per key; the
        // rest of the description stays valid.
        info.insert(QString::fromLatin1(c.key), c.value);
        writeInfo(info);
        LogCapture log;
        const SavedGame record(m_folder);
        ASSERT_TRUE(record.isReadable()) << c.key;
        EXPECT_EQ(record.state(), c.state) << c.key << " " << c.value.toString().toStdString();
        EXPECT_EQ(record.yearsPlayed(), c.years) << c.key;
        // The message must name the file and the key. For a valid value the log is searched for
        // the file's path alone, so lines about other things do no harm.
        if (c.logged) EXPECT_TRUE(log.contains(infoPath() + QString::fromLatin1(c.logged))) << log.lines().join('\n').toStdString();
        else EXPECT_TRUE(log.lines().filter(infoPath()).isEmpty()) << log.lines().join('\n').toStdString();
    }
}

// One way for the info file to be unusable, from absent to well formed but lacking its chapter.
struct UnreadableCase {
    const char* what;
    QByteArray contents;  // empty: no file at all
};

TEST_F(SavedGameTest, AnUnreadableDescriptionGivesAnUnknownSave)
{
    // The last case parses well and even has a clan and years, but without a chapter it counts as
    // unreadable, and the clan it names is not handed out either.
    const UnreadableCase cases[] = {
        {"missing", QByteArray()},
        {"not a property list", "this is not xml"},
        {"truncated", PropertyList::toXml(QVariantMap{{"chapter", "Galdric"}}).left(60)},
        {"not a dictionary", PropertyList::toXml(QVariantList{1, 2})},
        {"no chapter", PropertyList::toXml(QVariantMap{{"clan", "Hrafnung"}, {"years", 4}})},
    };
    for (const UnreadableCase& c : cases) {
        // Without this the result would depend on the order of the cases, as a file left by an
        // earlier one could stand in for a missing one.
        QFile::remove(infoPath());
        if (!c.contents.isEmpty()) WriteFileBytes(infoPath(), c.contents);
        const SavedGame record(m_folder);
        EXPECT_FALSE(record.isReadable()) << c.what;
        EXPECT_FALSE(record.readError().isEmpty()) << c.what;
        // The time text doubles as the label of a save that cannot be read, while the folder stays
        // known so that the row still points at its slot.
        EXPECT_EQ(record.time(), QStringLiteral("Unknown save")) << c.what;
        EXPECT_TRUE(record.chapterID().isEmpty()) << c.what;
        EXPECT_TRUE(record.clanName().isEmpty()) << c.what << ": the rest stays empty";
        EXPECT_EQ(record.folderURL(), m_folder) << c.what;
    }
}

// A final state and the app it is shown in, with the caption and QA note they should give.
struct CaptionCase {
    int state;
    const char* appChapter;
    bool qa;
    const char* text;
    const char* qaNote;
};

TEST_F(SavedGameTest, TheCaptionNamesTheOutcomeAndTheDate)
{
    FakeSlotGame game;
    // State 0 reads "Last played", 1 reads "Won", and a negative one "Lost", tried at both ends
    // with -1 and -8. The first line appears when the app's chapter is the record's own, Galdric,
    // and drops out for Morvain. The QA note is the folder's name after a space, and empty when
    // the flag is off.
    const CaptionCase cases[] = {
        {0, "Galdric", false, "Clan Lore\nLast played: 14 Mar", ""},
        {1, "Galdric", false, "Clan Lore\nWon: 14 Mar", ""},
        {-1, "Galdric", false, "Clan Lore\nLost: 14 Mar", ""},
        {-8, "Galdric", false, "Clan Lore\nLost: 14 Mar", ""},
        {1, "Morvain", false, "Won: 14 Mar", ""},
        {0, "Morvain", true, "Last played: 14 Mar", " Slot1"},
    };
    for (const CaptionCase& c : cases) {
        game.finalState = c.state;
        writeInfo(SavedGame::saveInfoForGame(game));
        // The date is handed in as finished text, so the expected captions depend on neither the
        // clock nor the locale.
        const SavedGameDetails details =
            SavedGame(m_folder).detailsWithDate(QStringLiteral("14 Mar"), QString::fromLatin1(c.appChapter), c.qa);
        EXPECT_EQ(details.text, QString::fromUtf8(c.text)) << c.state << " " << c.appChapter;
        EXPECT_EQ(details.qaNote, QString::fromUtf8(c.qaNote)) << c.state << " " << c.appChapter;
    }
}

TEST_F(SavedGameTest, AWonGameShowsItsThumbnailElseTheScenePicture)
{
    QStringList asked;
    // The lambda holds references to locals of this test but is stored beyond any one record, so
    // it has to be replaced before the test returns.
    BaseSavedGame::setSceneThumbnailProvider(
        [&](const QString& picture, const QString& dataID, int position, const QSize& size) {
            // Notes picture, data set, position and width, as in "intro09 GD 2 40".
            asked.append(QStringLiteral("%1 %2 %3 %4").arg(picture, dataID).arg(position).arg(size.width()));
            QImage scene(size, QImage::Format_RGB32);
            scene.fill(Qt::blue);
            return scene;
        });
    // Red stands for the slot's own file and blue for the provider, so a single pixel tells which
    // of them supplied the picture.
    QImage won(8, 8, QImage::Format_RGB32);
    won.fill(Qt::red);
    const QString thumbnailPath = QDir(m_folder).filePath(SavedGame::thumbnailFileName());

    FakeSlotGame game;
    game.finalState = 1;
    writeInfo(SavedGame::saveInfoForGame(game));
    ASSERT_TRUE(won.save(thumbnailPath, "PNG"));
    EXPECT_EQ(SavedGame(m_folder).thumbnailOfSize(QSize(40, 40)).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(asked.isEmpty());

    // A won game whose picture file is gone, and a game still played, use the scene picture.
    QFile::remove(thumbnailPath);
    EXPECT_EQ(SavedGame(m_folder).thumbnailOfSize(QSize(40, 40)).pixelColor(0, 0), QColor(Qt::blue));
    game.finalState = 0;
    writeInfo(SavedGame::saveInfoForGame(game));
    // The file is put back on purpose: the game is no longer won, so the scene picture is used
    // although a thumbnail lies in the folder.
    ASSERT_TRUE(won.save(thumbnailPath, "PNG"));
    EXPECT_EQ(SavedGame(m_folder).thumbnailOfSize(QSize(40, 40)).pixelColor(0, 0), QColor(Qt::blue));
    // One request came from the won game without a file, the other from the game in play; the
    // first picture, read from the file, asked for nothing.
    EXPECT_EQ(asked, (QStringList{"intro09 GD 2 40", "intro09 GD 2 40"}));

    BaseSavedGame::setSceneThumbnailProvider({});
    // With no provider and a game still in play there is no source left, and the result is a null
    // image, not an error.
    EXPECT_TRUE(SavedGame(m_folder).thumbnailOfSize(QSize(40, 40)).isNull());
}

TEST(StartableGame, IsTheNewGameRowOfAChapter)
{
    const ChapterInfo info(QVariantMap{{"chapterID", "Galdric"}, {"chapterDesc", "Lead the clan"}}, "Galdric");
    const StartableGame row(info);
    EXPECT_FALSE(row.isSave());
    EXPECT_TRUE(row.isStartable());
    EXPECT_EQ(row.chapterID(), QStringLiteral("Galdric"));
    EXPECT_EQ(row.text(), QStringLiteral("Lead the clan"));
    EXPECT_EQ(row.info().chapterID(), QStringLiteral("Galdric"));
    EXPECT_TRUE(row.detailsWithDate("today", "Galdric", false).text.isEmpty());

    // A chapter row needs a chapter, so an empty ChapterInfo is refused by throwing. The braces
    // matter: with parentheses the statement would be parsed as a declaration and construct
    // nothing.
    EXPECT_THROW(StartableGame{ChapterInfo()}, NSInternalInconsistencyException);
}

}  // namespace
