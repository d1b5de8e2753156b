/*
 * Drives a SaveManager over real folders on disk and checks what it leaves there: slot folders,
 * saved files, journals, listings and log lines. A fake game supplies the bytes to save and a fake
 * loader records what a load asked for, so the expected contents are known exactly. Saves pass
 * through a journal in the slot folder, and several manager calls that merely look like reads
 * settle that journal first. Many tests therefore depend on whether a file is reached through the
 * manager or by a path built by hand. User defaults, the log and the write-failure limit are
 * shared by the whole process and have to be put back after use.
 */
#include "platform/AtomicFile.h"
#include "platform/AtomicFileSet.h"
#include "utilities/ChapterManager.h"
#include "FakeSlotGame.h"
#include "utilities/Log.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "utilities/SaveManager.h"
#include "TestSupport.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The order of the records fixes the section numbers used below: 0 is Trainer, 1 is Galdric and 2
// is Morvain. Morvain is the one record with continuesFrom, which is what lets its app offer won
// Galdric games.
QVariantList catalogueRecords()
{
    return {
        QVariantMap{{"chapterID", "Trainer"}, {"chapterDesc", "Learn the ways"}, {"trainer", true}},
        QVariantMap{{"chapterID", "Galdric"}, {"chapterDesc", "Lead the clan"}},
        QVariantMap{{"chapterID", "Morvain"}, {"chapterDesc", "Cross the sea"}, {"continuesFrom", QVariantList{"Galdric"}}},
    };
}

// A save root of its own under the test home, emptied for each test, with the sample
// catalogue and a loader that reads fake games back.
class SaveManagerTest : public ::testing::Test {
protected:
    // The manager is built as Galdric's app, with Trainer as the tutorial chapter. The folder is
    // emptied before the test as well as after it, so files left by a run that was cut short
    // cannot take slot numbers or turn up in listings.
    SaveManagerTest()
        : m_root(QDir(DataFolder()).filePath(QStringLiteral("SaveManagerTest"))),
          m_catalogue(catalogueRecords(), "Galdric", "test catalogue"),
          m_manager(m_root, "Galdric", "Trainer"),
          m_loader(m_manager)
    {
        QDir(m_root).removeRecursively();
        QDir().mkpath(m_root);
        m_manager.setCatalogue(&m_catalogue);
        m_manager.setGameLoader(&m_loader);
    }
    // The two defaults keys and the log outlive the fixture. Left in place, trainerCompleted would
    // change the chapter order in a later test, and lastSave would point into a folder that has
    // been removed.
    ~SaveManagerTest() override
    {
        QDir(m_root).removeRecursively();
        UserDefaults::standardUserDefaults().removeObjectForKey("trainerCompleted");
        UserDefaults::standardUserDefaults().removeObjectForKey("lastSave");
        Log::close();
    }

    QString path(const QString& relative) const { return QDir(m_root).filePath(relative); }

    // A slot holding a saved game of `chapter` in `state`, saved at `when`.
    QString makeSlot(const QString& relative, const QString& chapter, int state = 0,
                     const QDateTime& when = QDateTime(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC))
    {
        // The slot folder need not exist, since saving makes it. Stream and saga keep the fake's
        // defaults, so tests can compare a loaded game with a fresh FakeSlotGame.
        FakeSlotGame game;
        game.slot = path(relative);
        game.chapter = chapter;
        game.finalState = state;
        game.saved = when;
        // An ASSERT cannot be used here because it returns without a value, and this helper
        // returns a string. A failed save is recorded and the test goes on.
        EXPECT_TRUE(m_manager.saveGame(game, SaveManager::SaveKind::Snapshot));
        return game.slot;
    }

    static QStringList folderNames(const std::vector<SavedGame>& games)
    {
        QStringList names;
        for (const SavedGame& g : games) names.append(QFileInfo(g.folderURL()).fileName());
        names.sort();
        return names;
    }

    static QStringList entries(const QString& folder)
    {
        // Hidden entries are included so that journals and staged folders, whose names begin with
        // a dot, show up in the comparisons.
        QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // This sort goes by character code, so the dot comes first and capitals come before small
        // letters: .SaveSet.synced, Snapshot.txt, saveInfo.plist. Expected lists have to be
        // written in that order.
        names.sort();
        return names;
    }

    // Members are built in this order and each needs the ones above it: the manager takes m_root,
    // and the loader takes the manager. Reordering them would hand over something not yet built.
    QString m_root;
    ChapterManager m_catalogue;
    SaveManager m_manager;
    FakeSlotGameLoader m_loader;
};

// --- making slots --------------------------------------------------------------------------

TEST_F(SaveManagerTest, ANewGameTakesTheLowestFreeSlot)
{
    EXPECT_EQ(m_manager.makeDirectoryForNewGameWithChapterID("Galdric"), path("Galdric/Slot1"));
    QDir().mkpath(path("Galdric/Slot3"));
    // With Slot1 and Slot3 taken, the gap at 2 is filled first. The call also creates the folder,
    // which is why the same call on the next line moves on to Slot4.
    EXPECT_EQ(m_manager.makeDirectoryForNewGameWithChapterID("Galdric"), path("Galdric/Slot2"));
    EXPECT_EQ(m_manager.makeDirectoryForNewGameWithChapterID("Galdric"), path("Galdric/Slot4"));
    EXPECT_TRUE(QFileInfo(path("Galdric/Slot4")).isDir());
    // Numbers are counted within a chapter, so Galdric's four slots do not affect Morvain.
    EXPECT_EQ(m_manager.makeDirectoryForNewGameWithChapterID("Morvain"), path("Morvain/Slot1"));
}

TEST_F(SaveManagerTest, AChapterIdThatIsNoPlainNameMakesNoFolder)
{
    // A refused id gives an empty result from all three calls instead of an exception. The ids
    // cover the empty name, the two dot entries, paths with a separator and a hidden name.
    for (const char* id : {"", "..", ".", "../Galdric", "a/b", ".hidden"}) {
        EXPECT_TRUE(m_manager.makeDirectoryForNewGameWithChapterID(id).isEmpty()) << id;
        EXPECT_TRUE(m_manager.chapterDirectory(id).isEmpty()) << id;
        EXPECT_TRUE(m_manager.allSavedGamesForChapterID(id).empty()) << id;
    }
    EXPECT_TRUE(entries(m_root).isEmpty());
    // The id ".." would put its first slot beside the save root, where listing the root does not
    // show it, hence the separate check.
    EXPECT_FALSE(QFileInfo::exists(QDir(m_root).filePath("../Slot1")));
}

TEST_F(SaveManagerTest, TheQuickStartSlotIsEmptiedForEachStart)
{
    const QString slot = m_manager.makeDirectoryForQuickstart();
    // Quick start uses the app's own chapter and number 0, below the numbers given to ordinary new
    // games, which start at 1.
    EXPECT_EQ(slot, path("Galdric/Slot0"));
    WriteFileBytes(QDir(slot).filePath("Snapshot.vh"), "old game");
    // The same path comes back although it is in use: this slot is reused, where
    // makeDirectoryForNewGameWithChapterID would look for a free number.
    EXPECT_EQ(m_manager.makeDirectoryForQuickstart(), slot);
    EXPECT_TRUE(entries(slot).isEmpty());
}

// --- saving --------------------------------------------------------------------------------

TEST_F(SaveManagerTest, ASnapshotWritesTheStreamTheSagaAndTheDescription)
{
    FakeSlotGame game;
    game.slot = m_manager.makeDirectoryForNewGameWithChapterID("Galdric");
    QString error;
    ASSERT_TRUE(m_manager.saveGame(game, SaveManager::SaveKind::Snapshot, &error)) << error.toStdString();

    EXPECT_EQ(m_manager.lastSaveName(), QStringLiteral("Snapshot"));
    // Asking the manager for a path settles the slot's journal first. These reads are therefore
    // what removes the journal before the folder is listed at the end.
    EXPECT_EQ(ReadFileBytes(m_manager.snapshotSaveURLForGame(game)), game.stream);
    EXPECT_EQ(ReadFileBytes(m_manager.snapshotSagaURLForGame(game)), game.saga);
    EXPECT_EQ(m_manager.snapshotSaveURLForGame(game), QDir(game.slot).filePath("Snapshot.vh"));
    EXPECT_EQ(m_manager.snapshotSagaURLForGame(game), QDir(game.slot).filePath("Snapshot.txt"));
    EXPECT_EQ(m_manager.snapshotSaveInfoURLForGame(game), QDir(game.slot).filePath("saveInfo.plist"));
    EXPECT_EQ(PropertyList::readFile(m_manager.snapshotSaveInfoURLForGame(game)).toMap(),
              SavedGame::saveInfoForGame(game));
    EXPECT_EQ(game.flushes, 0) << "only a kept save flushes";
    EXPECT_EQ(entries(game.slot), (QStringList{"Snapshot.txt", "Snapshot.vh", "saveInfo.plist"}))
        << "no thumbnail for a game not won; the synced journal gone once the files are read by their paths";
}

TEST_F(SaveManagerTest, AKeptSaveIsNamedByTheYear)
{
    FakeSlotGame game;
    game.slot = m_manager.makeDirectoryForNewGameWithChapterID("Galdric");
    game.gameYear = 7;
    ASSERT_TRUE(m_manager.saveGame(game, SaveManager::SaveKind::Kept));
    EXPECT_EQ(m_manager.lastSaveName(), QStringLiteral("Save-7"));
    EXPECT_EQ(ReadFileBytes(QDir(game.slot).filePath("Save-7.vh")), game.stream);
    EXPECT_EQ(ReadFileBytes(QDir(game.slot).filePath("Save-7.txt")), game.saga);
    EXPECT_EQ(game.flushes, 1);

    // In year 8 the recent save is the kept one of year 7. In year 0 there is no earlier year to
    // offer, so both paths come back empty.
    game.gameYear = 8;
    EXPECT_EQ(m_manager.recentSaveURLForGame(game), QDir(game.slot).filePath("Save-7.vh"));
    EXPECT_EQ(m_manager.recentSagaURLForGame(game), QDir(game.slot).filePath("Save-7.txt"));
    game.gameYear = 0;
    EXPECT_TRUE(m_manager.recentSaveURLForGame(game).isEmpty());
    EXPECT_TRUE(m_manager.recentSagaURLForGame(game).isEmpty());
}

// A synced save's journal stands in for its files' syncs while the game goes on; once the saves
// are made durable it goes, and a file changed afterwards by anything else is never written back.
TEST_F(SaveManagerTest, TheSyncedJournalGoesWhenTheSavesAreMadeDurable)
{
    FakeSlotGame game;
    game.slot = m_manager.makeDirectoryForNewGameWithChapterID("Galdric");
    ASSERT_TRUE(m_manager.saveGame(game, SaveManager::SaveKind::Snapshot));
    // The path is put together by hand because the manager's own path calls would settle the
    // journal, and it would be gone before the check.
    const QString journal = QDir(game.slot).filePath(AtomicFileSet::syncedJournalFileName());
    EXPECT_TRUE(QFileInfo::exists(journal));
    QString error;
    ASSERT_TRUE(m_manager.makeSavesDurable(&error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(journal));

    const QString saga = QDir(game.slot).filePath("Snapshot.txt");
    // The edit is made once the journal is gone. Had a journal survived, completing the save would
    // put the old saga back over these bytes.
    WriteFileBytes(saga, game.saga + "\nwritten by hand");
    // Having nothing to complete counts as success.
    EXPECT_TRUE(m_manager.completeInterruptedSave(game.slot));
    EXPECT_EQ(ReadFileBytes(saga), game.saga + "\nwritten by hand");
}

TEST_F(SaveManagerTest, AGameThatMustNotBeSavedWritesNoStream)
{
    FakeSlotGame game;
    game.slot = m_manager.makeDirectoryForNewGameWithChapterID("Galdric");
    game.skipStream = true;
    ASSERT_TRUE(m_manager.saveGame(game, SaveManager::SaveKind::Snapshot));
    // The saga and the description are still written when the stream is skipped. No manager path
    // was asked for since the save, so the synced journal is still in the folder, unlike in the
    // snapshot test above.
    EXPECT_EQ(entries(game.slot), (QStringList{".SaveSet.synced", "Snapshot.txt", "saveInfo.plist"}));
}

TEST_F(SaveManagerTest, AWonGameLeavesAThumbnailWhenTheScreenDrawsOne)
{
    FakeSlotGame game;
    game.slot = m_manager.makeDirectoryForNewGameWithChapterID("Galdric");
    // State 1 stands for a won game throughout these tests; 0 and the negative values do not count
    // as won.
    game.finalState = 1;
    game.thumbnail = QImage(4, 4, QImage::Format_RGB32);
    // A single colour stays the same under scaling, so one pixel is enough to check the picture
    // after 4 x 4 has become 24 x 24.
    game.thumbnail.fill(Qt::green);

    ASSERT_TRUE(m_manager.saveGame(game, SaveManager::SaveKind::Snapshot));
    EXPECT_FALSE(QFileInfo::exists(QDir(game.slot).filePath("Thumbnail.png"))) << "no size given yet";

    // The side has to be set before a save for that save to write a picture. The first save
    // succeeded without one, so a thumbnail that is not written does not fail the save.
    m_manager.setThumbnailSide(24);
    ASSERT_TRUE(m_manager.saveGame(game, SaveManager::SaveKind::Snapshot));
    const QImage written(QDir(game.slot).filePath("Thumbnail.png"));
    EXPECT_EQ(written.size(), QSize(24, 24));
    EXPECT_EQ(written.pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(SavedGame(game.slot).thumbnailOfSize(QSize(24, 24)).pixelColor(0, 0), QColor(Qt::green));
}

TEST_F(SaveManagerTest, AGameWithoutASlotIsAProgrammingError)
{
    FakeSlotGame game;
    // An empty slot throws instead of returning false, which keeps a caller's mistake apart from a
    // disk failure that can be shown to the player.
    EXPECT_THROW(m_manager.saveGame(game, SaveManager::SaveKind::Snapshot), NSInternalInconsistencyException);
}

// The sizes are chosen against the limit of 100 bytes set in the test: in each case one part has
// 200 bytes and goes over it, while the other has 10 and fits.
struct KilledSaveCase {
    const char* what;
    qsizetype streamBytes;
    qsizetype sagaBytes;
};

TEST_F(SaveManagerTest, ASaveKilledHalfWayLeavesThePreviousSaveWhole)
{
    const KilledSaveCase cases[] = {
        {"the stream fails", 200, 10},
        {"the saga fails", 10, 200},
    };
    for (const KilledSaveCase& c : cases) {
        FakeSlotGame game;
        game.slot = path("Galdric/Slot1");
        // Each case starts from an absent folder, so what the case before it left behind cannot
        // pass for the previous save.
        QDir(game.slot).removeRecursively();
        ASSERT_TRUE(m_manager.saveGame(game, SaveManager::SaveKind::Snapshot)) << c.what;
        // Reading through the manager settles the first save's journal. It has to happen before
        // the folder is listed, or the journal would be counted among the entries expected
        // afterwards.
        const QByteArray oldStream = ReadFileBytes(m_manager.snapshotSaveURLForGame(game));
        const QByteArray oldSaga = ReadFileBytes(m_manager.snapshotSagaURLForGame(game));
        const QByteArray oldInfo = ReadFileBytes(m_manager.snapshotSaveInfoURLForGame(game));
        // The slot as reading by paths left it (the synced journal settled). The journal's
        // temporary file, which the failed write was to go into, goes with it.
        QStringList before = entries(game.slot);
        before.removeOne(QStringLiteral(".SaveSet.new"));

        // Stream, saga and date text are all changed, so that old bytes found afterwards show that
        // the failed save replaced nothing.
        game.stream = QByteArray(c.streamBytes, 's');
        game.saga = QByteArray(c.sagaBytes, 'g');
        game.dateText = QStringLiteral("Year 4, Sea Season");
        LogCapture log;
        QString error;
        AtomicFileWriter::setFailAfterBytesForTesting(100);
        const bool saved = m_manager.saveGame(game, SaveManager::SaveKind::Snapshot, &error);
        // The limit holds for the whole process. It is lifted before any check, because the path
        // calls below may write files themselves and because the next case needs a first save that
        // succeeds.
        AtomicFileWriter::setFailAfterBytesForTesting(-1);

        EXPECT_FALSE(saved) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        EXPECT_TRUE(log.contains("Unable to save Snapshot in " + game.slot))
            << c.what << ": " << log.lines().join('\n').toStdString();
        EXPECT_EQ(ReadFileBytes(m_manager.snapshotSaveURLForGame(game)), oldStream) << c.what;
        EXPECT_EQ(ReadFileBytes(m_manager.snapshotSagaURLForGame(game)), oldSaga) << c.what;
        EXPECT_EQ(ReadFileBytes(m_manager.snapshotSaveInfoURLForGame(game)), oldInfo) << c.what;
        EXPECT_EQ(entries(game.slot), before) << c.what << ": no half-written file is left";
    }
}

// Saves written on the writer's thread: each save waits for the one before, so a failure is told
// (logged and handed to its caller) once, before the next save is made; the files are those of
// the last save asked for; a failure known only to the event loop is told there.
TEST_F(SaveManagerTest, BackgroundSavesGoInOrderAndAFailureIsToldOnce)
{
    // A folder cannot be created beneath an ordinary file whatever rights the process has, so this
    // failure is the same on every machine.
    WriteFileBytes(path("Galdric/NotAFolder"), "a file where a slot's folder would go");
    FakeSlotGame refused;
    refused.slot = path("Galdric/NotAFolder/Slot1");
    FakeSlotGame game;
    game.slot = path("Galdric/Slot2");
    QStringList failures;
    // The list is filled and read without a lock. That works as long as the callback runs on this
    // thread, either within a manager call or from the event loop.
    const auto failed = [&failures](const QString& why) { failures.append(why); };
    const LogCapture log;

    // True means here that the save was taken on, not that it was written. The failure arrives
    // later through the callback.
    ASSERT_TRUE(m_manager.saveGameInBackground(refused, {}, failed));
    game.stream = "second";
    // This call first waits for the refused save and reports its failure, so the count is already
    // 1 when it returns. The failure does not stop the new save from being made.
    ASSERT_TRUE(m_manager.saveGameInBackground(game, {}, failed));
    ASSERT_EQ(failures.size(), 1) << "told before the next save was made";
    EXPECT_TRUE(failures[0].contains(QStringLiteral("cannot write"))) << failures[0].toStdString();
    EXPECT_TRUE(log.contains("Unable to save Snapshot in " + refused.slot)) << log.lines().join('\n').toStdString();

    game.stream = "third";
    // The third save is followed at once by the fourth. Were they written out of order, the file
    // could end up holding "third".
    ASSERT_TRUE(m_manager.saveGameInBackground(game, {}, failed));
    game.stream = "fourth";
    SaveManager::SaveRequest both;
    // One request can write both the snapshot and the kept save, so the two files are expected to
    // hold the same bytes. The year is left at the fake's default, which gives the name Save-3.
    both.kept = true;
    ASSERT_TRUE(m_manager.saveGameInBackground(game, both, failed));
    // Without this wait, the reads below would race with the writer's thread.
    m_manager.waitForWrites();
    EXPECT_EQ(ReadFileBytes(m_manager.snapshotSaveURLForGame(game)), QByteArray("fourth"));
    EXPECT_EQ(ReadFileBytes(QDir(game.slot).filePath(QStringLiteral("Save-3.vh"))), QByteArray("fourth"));
    EXPECT_EQ(failures.size(), 1);

    // Nobody waits: the event loop tells it.
    ASSERT_TRUE(m_manager.saveGameInBackground(refused, {}, failed));
    // The wait ends as soon as the second failure arrives. Otherwise it gives up after 500 rounds,
    // which is at least one second of sleep at 2 ms each, so a failure that is never told ends the
    // test instead of hanging it.
    for (int i = 0; i < 500 && failures.size() < 2; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    EXPECT_EQ(failures.size(), 2);
    // A failure already told by the event loop must not be told again by a later wait.
    m_manager.waitForWrites();
    EXPECT_EQ(failures.size(), 2) << "told once";
}

// A save not synced leaves the slot's files as the last synced save wrote them (its journal is
// safe against a kill); makeSavesDurable(), the next synced save or any call that reads the slot
// writes its files, with those of an earlier save not synced that it does not write again.
TEST_F(SaveManagerTest, ASaveNotSyncedIsWrittenByTheNextSyncedSaveOrWhenTheSlotIsRead)
{
    FakeSlotGame game;
    game.slot = m_manager.makeDirectoryForNewGameWithChapterID("Galdric");
    // Both paths are built by hand, since asking the manager for one is itself among the calls
    // under test and would write the waiting files too early.
    const QString stream = QDir(game.slot).filePath("Snapshot.vh");
    const QString chooser = QDir(game.slot).filePath("Chooser.plist");
    // Each entry is a call that has to bring the waiting files to disk. The lambdas hold the game
    // by reference, so the synced save in the second case writes "third", the stream set by the
    // time it runs, and not the stream from when the table was made.
    const struct {
        const char* what;
        std::function<bool()> write;
    } cases[] = {
        {"makeSavesDurable", [&] { return m_manager.makeSavesDurable(); }},
        {"a synced save", [&] { return m_manager.saveGame(game, SaveManager::SaveKind::Snapshot); }},
        {"the slot's listing", [&] { return !m_manager.allSavedGamesForChapterID("Galdric").empty(); }},
        {"a file's path", [&] { return !m_manager.snapshotSaveURLForGame(game).isEmpty(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The text names the case, so bytes left by the case before cannot be taken for this
        // one's.
        game.stream = QByteArray("synced before ") + c.what;
        ASSERT_TRUE(m_manager.saveGame(game, SaveManager::SaveKind::Snapshot));
        // In the first round there is no such file, which is accepted too. The check fails just
        // when an existing file cannot be removed.
        ASSERT_TRUE(QFile::remove(chooser) || !QFileInfo::exists(chooser));

        SaveManager::SaveRequest deferred;
        deferred.synced = false;
        // This adds a file of the caller's to the same set as the save, so it waits in the journal
        // with the stream.
        deferred.alsoWrite.append({QStringLiteral("Chooser.plist"), "<plist/>"});
        game.stream = "second";
        ASSERT_TRUE(m_manager.saveGame(game, deferred));
        // The third save no longer brings the chooser file. Its journal has to take that file over
        // from the second save, or replacing the journal would lose it.
        deferred.alsoWrite.clear();
        game.stream = "third";
        ASSERT_TRUE(m_manager.saveGame(game, deferred));
        EXPECT_EQ(ReadFileBytes(stream), QByteArray("synced before ") + c.what) << "the files wait";
        EXPECT_FALSE(QFileInfo::exists(chooser));
        // This reads the journal directly and does not settle it, so it can show what is waiting:
        // the stream of the third save together with the chooser file of the second.
        const QStringList waiting = AtomicFileSet::filesOfLastSet(game.slot);
        EXPECT_TRUE(waiting.contains("Snapshot.vh") && waiting.contains("Chooser.plist")) << waiting.join(' ').toStdString();

        ASSERT_TRUE(c.write());
        // The newest waiting bytes win: "second" was replaced in the journal and is never seen in
        // the file.
        EXPECT_EQ(ReadFileBytes(stream), QByteArray("third"));
        EXPECT_EQ(ReadFileBytes(chooser), QByteArray("<plist/>")) << "the earlier save's file is written with the later one";
        EXPECT_TRUE(AtomicFileSet::filesOfLastSet(game.slot).isEmpty()) << "no journal stays";
    }
}

// A save not synced whose files cannot be written later is reported then, and its journal stays
// for the slot's next load to complete.
TEST_F(SaveManagerTest, ASaveNotSyncedThatCannotBeWrittenLaterIsReported)
{
    FakeSlotGame game;
    game.slot = m_manager.makeDirectoryForNewGameWithChapterID("Galdric");
    game.stream = "synced";
    ASSERT_TRUE(m_manager.saveGame(game, SaveManager::SaveKind::Snapshot));
    SaveManager::SaveRequest deferred;
    deferred.synced = false;
    // The 500 bytes go into the journal here, before any limit is set. The limit of 100 set
    // further down therefore strikes the later writing of the files and not this save.
    game.stream = QByteArray(500, 'd');
    ASSERT_TRUE(m_manager.saveGame(game, deferred));

    const LogCapture log;
    QString error;
    AtomicFileWriter::setFailAfterBytesForTesting(100);
    const bool written = m_manager.makeSavesDurable(&error);
    AtomicFileWriter::setFailAfterBytesForTesting(-1);
    EXPECT_FALSE(written);
    EXPECT_TRUE(error.contains(QStringLiteral("cannot write"))) << error.toStdString();
    EXPECT_TRUE(log.contains("Unable to save Snapshot in " + game.slot)) << log.lines().join('\n').toStdString();
    // Read by a path built by hand, because the manager's path call might complete the journal and
    // hide that the file still holds the old bytes.
    EXPECT_EQ(ReadFileBytes(QDir(game.slot).filePath("Snapshot.vh")), QByteArray("synced"));
    EXPECT_TRUE(AtomicFileSet::filesOfLastSet(game.slot).contains("Snapshot.vh")) << "the journal stays";
    // True does not mean that the files were written after all. The manager drops a save once its
    // failure has been reported, and the journal on disk is what still holds it.
    EXPECT_TRUE(m_manager.makeSavesDurable()) << "nothing waits any more";
}

// --- loading -------------------------------------------------------------------------------

TEST_F(SaveManagerTest, LoadingASnapshotReadsTheGameAndItsSaga)
{
    const QString slot = makeSlot("Galdric/Slot1", "Galdric");
    QString error;
    SlotGame* game = m_manager.loadSnapshotFromDirectory(slot, &error, true);
    ASSERT_NE(game, nullptr) << error.toStdString();
    EXPECT_EQ(m_loader.loads, QStringList{slot + "|Snapshot.vh"});
    // The last argument of the load reaches the loader as its request to rebuild the map.
    EXPECT_TRUE(m_loader.rebuildMapAsked);
    EXPECT_EQ(m_loader.game.stream, FakeSlotGame().stream);
    EXPECT_EQ(m_loader.game.sagasLoaded, QStringList{QDir(slot).filePath("Snapshot.txt")});
    EXPECT_EQ(m_loader.game.loadedSaga, FakeSlotGame().saga);
    EXPECT_EQ(m_loader.game.patchesQueued, 0) << "no patch scripts under unit tests";
}

TEST_F(SaveManagerTest, ALoadWithLoggingOpensTheSlotsLogs)
{
    const QString slot = makeSlot("Galdric/Slot1", "Galdric");
    ASSERT_NE(m_manager.loadSnapshotFromDirectory(slot, nullptr, false), nullptr);
    // The log has to be flushed before its file is read, or lines still held in memory would not
    // be found.
    Log::flush();
    // The C locale keeps the month's name the same on a machine set to another language. Noon on 1
    // January 2025 would read 01Jan25 12:00, in local time as in the log line.
    const QString begun = QLocale::c().toString(FakeSlotGame().begun.toLocalTime(), "ddMMMyy HH:mm");
    EXPECT_TRUE(ReadFileBytes(QDir(slot).filePath("debugLog.txt"))
                    .contains(QStringLiteral("Loaded Snapshot.vh from Slot1 (begun %1)\n").arg(begun).toUtf8()));

    // An import writes nothing to the logs.
    const QString other = makeSlot("Galdric/Slot2", "Galdric");
    ASSERT_NE(m_manager.loadPreviousFromDirectory(other, nullptr), nullptr);
    EXPECT_FALSE(QFileInfo::exists(QDir(other).filePath("debugLog.txt")));
}

TEST_F(SaveManagerTest, AKeptSaveLoadsByName)
{
    FakeSlotGame game;
    game.slot = m_manager.makeDirectoryForNewGameWithChapterID("Galdric");
    game.gameYear = 5;
    game.stream = "year five";
    ASSERT_TRUE(m_manager.saveGame(game, SaveManager::SaveKind::Kept));
    ASSERT_NE(m_manager.loadGameNamed("Save-5", game.slot, nullptr, false, false), nullptr);
    EXPECT_EQ(m_loader.game.stream, QByteArray("year five"));
    EXPECT_FALSE(m_loader.rebuildMapAsked);
    // A name with a path in it gives no game, so a save cannot be loaded from outside the slot it
    // was asked for.
    EXPECT_EQ(m_manager.loadGameNamed("../Save-5", game.slot, nullptr, false, false), nullptr);
}

TEST_F(SaveManagerTest, AFailedLoadGivesTheLoadersError)
{
    QString error;
    // The slot was never made. The load returns null and passes on an error that names the file it
    // wanted.
    EXPECT_EQ(m_manager.loadSnapshotFromDirectory(path("Galdric/Slot9"), &error, true), nullptr);
    EXPECT_TRUE(error.contains("Snapshot.vh")) << error.toStdString();
}

TEST_F(SaveManagerTest, AnImportReadsNoSagaAndEndsWhateverHappens)
{
    const QString slot = makeSlot("Galdric/Slot1", "Galdric", 1);

    ASSERT_NE(m_manager.loadPreviousFromDirectory(slot, nullptr), nullptr);
    // The flag is true only while the loader runs, so the loader has to note it during the call;
    // by the time the manager is asked below, it is down again.
    EXPECT_TRUE(m_loader.fromPreviousDuringLoad);
    EXPECT_FALSE(m_loader.rebuildMapAsked);
    EXPECT_TRUE(m_loader.game.sagasLoaded.isEmpty());
    EXPECT_FALSE(m_manager.fromPrevious());

    // A failed import does not leave the next load believing it imports.
    m_loader.outcome = FakeSlotGameLoader::Outcome::Fail;
    QString error;
    EXPECT_EQ(m_manager.loadPreviousFromDirectory(slot, &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(m_manager.fromPrevious());

    m_loader.outcome = FakeSlotGameLoader::Outcome::Throw;
    // The exception passes through to the caller, and the flag must still be lowered on the way
    // out. This is the third way for an import to end, after success and an error.
    EXPECT_THROW(m_manager.loadPreviousFromDirectory(slot, nullptr), std::runtime_error);
    EXPECT_FALSE(m_manager.fromPrevious());

    m_loader.outcome = FakeSlotGameLoader::Outcome::Load;
    // An ordinary load after the failed imports shows the effect of a flag left standing: it would
    // be treated as an import and would skip its saga.
    ASSERT_NE(m_manager.loadSnapshotFromDirectory(slot, nullptr, false), nullptr);
    EXPECT_FALSE(m_loader.fromPreviousDuringLoad);
    EXPECT_EQ(m_loader.game.sagasLoaded.size(), 1) << "an ordinary load reads its saga";
}

// --- listing -------------------------------------------------------------------------------

TEST_F(SaveManagerTest, ListingShowsUnreadableSlotsAsUnknownAndLeavesOutOtherChapters)
{
    makeSlot("Galdric/Slot1", "Galdric");
    // The folder lies under Galdric but its description says Morvain. The chapter in the
    // description decides, so the slot is left out and a line is logged.
    makeSlot("Galdric/Slot2", "Morvain");
    QDir().mkpath(path("Galdric/Slot3"));
    // The property list breaks off in the middle, which makes the description unreadable, as
    // opposed to absent as in Slot4.
    WriteFileBytes(path("Galdric/Slot3/saveInfo.plist"), "<plist><dict><key>chapter</key>");
    QDir().mkpath(path("Galdric/Slot4"));  // a new game's slot: its logs, no save yet
    WriteFileBytes(path("Galdric/Slot4/debugLog.txt"), "started\n");
    makeSlot("Galdric/.Slot5", "Galdric");
    WriteFileBytes(path("Galdric/notes.txt"), "not a slot");

    LogCapture log;
    std::vector<SavedGame> games;
    ASSERT_NO_THROW(games = m_manager.allSavedGamesForChapterID("Galdric"));
    QStringList names = folderNames(games);
    names.sort();
    EXPECT_EQ(names, (QStringList{"Slot1", "Slot3", "Slot4"}));
    for (const SavedGame& game : games) {
        const QString name = QFileInfo(game.folderURL()).fileName();
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(game.chapterID().isEmpty(), name != QStringLiteral("Slot1"));
        if (name != QStringLiteral("Slot1")) {
            EXPECT_EQ(game.time(), QStringLiteral("Unknown save"));
        }
    }
    const std::string logged = log.lines().join('\n').toStdString();
    EXPECT_TRUE(log.contains("Saved game " + path("Galdric/Slot2") + " left out: it belongs to chapter Morvain")) << logged;
    EXPECT_TRUE(log.contains("Saved game " + path("Galdric/Slot3") + " cannot be read: ")) << logged;
    EXPECT_FALSE(log.contains("Slot4")) << "a slot without a save yet is no fault: " << logged;
    EXPECT_FALSE(log.contains(".Slot5")) << "hidden entries are passed over quietly";

    // The chooser cannot open an unknown save: only the readable slot and the new-game row.
    const auto rows = m_manager.savedGamesForSection(1, "Galdric");
    // Slot3 and Slot4 are in the full listing but not among these rows, which hold Slot1 and the
    // row for starting a new game.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(QFileInfo(static_cast<const SavedGame&>(*rows[0]).folderURL()).fileName(), QStringLiteral("Slot1"));
    EXPECT_TRUE(rows[1]->isStartable());

    EXPECT_TRUE(m_manager.allSavedGamesForChapterID("Orlmark").empty()) << "no folder lists as empty";
}

TEST_F(SaveManagerTest, TheOwnChaptersSectionListsEveryGameNewestFirst)
{
    const QDateTime jan(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);
    // The dates run against the slot numbers: Slot1 is from the 1st, Slot2 from the 3rd and Slot3
    // from the 2nd. Newest first thus gives 2, 3, 1, which neither name order nor creation order
    // would give.
    makeSlot("Galdric/Slot1", "Galdric", 0, jan);
    makeSlot("Galdric/Slot2", "Galdric", -2, jan.addDays(2));
    makeSlot("Galdric/Slot3", "Galdric", 1, jan.addDays(1));

    const auto rows = m_manager.savedGamesForSection(1, "Galdric");
    ASSERT_EQ(rows.size(), 4u);
    QStringList order;
    // The last row starts a new game and is no SavedGame, so the unchecked cast must stop before
    // it. Adding to i instead of subtracting from the unsigned size also avoids a wrap if the list
    // were empty.
    for (size_t i = 0; i + 1 < rows.size(); ++i)
        order.append(QFileInfo(static_cast<const SavedGame&>(*rows[i]).folderURL()).fileName());
    EXPECT_EQ(order, (QStringList{"Slot2", "Slot3", "Slot1"}));
    EXPECT_TRUE(rows.back()->isStartable());
    EXPECT_EQ(rows.back()->chapterID(), QStringLiteral("Galdric"));
    EXPECT_EQ(rows.back()->text(), QStringLiteral("Lead the clan"));
}

TEST_F(SaveManagerTest, AnotherChaptersSectionListsOnlyTheWonGamesThisAppContinues)
{
    // Of the states 0, 1 and -1, the one that passes is Slot2's 1, a won game. The same three
    // slots would all be listed in Galdric's own app.
    makeSlot("Galdric/Slot1", "Galdric", 0);
    makeSlot("Galdric/Slot2", "Galdric", 1);
    makeSlot("Galdric/Slot3", "Galdric", -1);
    makeSlot("Trainer/Slot1", "Trainer", 0);

    // The app of the chapter that continues from Galdric.
    const auto rows = m_manager.savedGamesForSection(1, "Morvain");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(QFileInfo(static_cast<const SavedGame&>(*rows[0]).folderURL()).fileName(), QStringLiteral("Slot2"));
    EXPECT_TRUE(rows[1]->isStartable());

    // The app of a chapter that continues nothing shows only the new-game row there ...
    SaveManager other(m_root, "Trainer", "Trainer");
    other.setCatalogue(&m_catalogue);
    // Slot2 is won, yet it is not offered here: Trainer has no continuesFrom, so the new-game row
    // stands alone.
    EXPECT_EQ(other.savedGamesForSection(1, "Trainer").size(), 1u);
    // ... and every app shows the tutorial's games.
    const auto tutorial = m_manager.savedGamesForSection(0, "Morvain");
    // The tutorial's game has state 0 and is listed all the same, so the rule about won games does
    // not apply to this section.
    ASSERT_EQ(tutorial.size(), 2u);
    EXPECT_TRUE(tutorial[0]->isSave());

    // Three chapters give the sections 0 to 2, so 3 is the first number out of range. It throws
    // and does not return an empty list.
    EXPECT_THROW(m_manager.savedGamesForSection(3, "Galdric"), NSInternalInconsistencyException);
}

TEST_F(SaveManagerTest, AfterTheTrainerTheTutorialGoesLastUnlessItHasASave)
{
    // The chapters are fetched anew at each call, because their order depends on the defaults key
    // and on the slots present at that moment.
    const auto ids = [&] {
        QStringList out;
        for (const ChapterInfo& info : m_manager.allChapters()) out.append(info.chapterID());
        return out;
    };
    EXPECT_EQ(ids(), (QStringList{"Trainer", "Galdric", "Morvain"}));
    EXPECT_FALSE(m_manager.atLeastOneSavedGame());

    UserDefaults::standardUserDefaults().setBool(true, "trainerCompleted");
    EXPECT_EQ(ids(), (QStringList{"Galdric", "Morvain", "Trainer"}));

    // The completed mark is still set, but a saved tutorial game outweighs it and brings the
    // chapter back to the front.
    makeSlot("Trainer/Slot1", "Trainer");
    EXPECT_EQ(ids(), (QStringList{"Trainer", "Galdric", "Morvain"}));
    EXPECT_TRUE(m_manager.atLeastOneSavedGame());
}

TEST_F(SaveManagerTest, TheLastSaveIsFoundWhileItsFolderExists)
{
    EXPECT_EQ(m_manager.lastSavedGame(), nullptr);
    const QString slot = makeSlot("Galdric/Slot1", "Galdric");
    UserDefaults::standardUserDefaults().setObject(slot, "lastSave");
    EXPECT_EQ(m_manager.directoryOfLastSave(), slot);
    const auto last = m_manager.lastSavedGame();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->chapterID(), QStringLiteral("Galdric"));
    QDir(slot).removeRecursively();
    // The key still holds the path; the folder's absence is what makes the result null.
    EXPECT_EQ(m_manager.lastSavedGame(), nullptr);
}

// --- duplicating, renaming, deleting -------------------------------------------------------

TEST_F(SaveManagerTest, DuplicatingCopiesEveryFileIntoTheNextFreeSlot)
{
    const QString slot = makeSlot("Galdric/Slot1", "Galdric");
    WriteFileBytes(QDir(slot).filePath("debugLog.txt"), "log lines");
    WriteFileBytes(QDir(slot).filePath("scriptLog.txt"), "script lines");
    // The nested file checks that the copy goes down into subfolders. Comparing entries shows just
    // the top level, so this file is also compared by its bytes.
    WriteFileBytes(QDir(slot).filePath("Stats/turns.csv"), "1,2,3");
    makeSlot("Galdric/Slot3", "Galdric");

    ASSERT_TRUE(m_manager.duplicateSavedGame(SavedGame(slot)));
    const QString copy = path("Galdric/Slot2");
    EXPECT_EQ(entries(copy), entries(slot));
    for (const char* name : {"Snapshot.vh", "Snapshot.txt", "saveInfo.plist", "debugLog.txt", "scriptLog.txt",
                             "Stats/turns.csv"}) {
        // Two empty results would count as equal below, so the copy is first checked to hold
        // something.
        EXPECT_FALSE(ReadFileBytes(QDir(copy).filePath(name)).isEmpty()) << name;
        EXPECT_EQ(ReadFileBytes(QDir(copy).filePath(name)), ReadFileBytes(QDir(slot).filePath(name))) << name;
    }
    EXPECT_EQ(entries(path("Galdric")), (QStringList{"Slot1", "Slot2", "Slot3"})) << "nothing staged is left";

    // Slot2 now holds the first copy and Slot3 was taken from the start, so the second copy goes
    // to Slot4.
    ASSERT_TRUE(m_manager.duplicateSavedGame(SavedGame(slot)));
    EXPECT_TRUE(QFileInfo(path("Galdric/Slot4")).isDir());
}

TEST_F(SaveManagerTest, OnlyASlotUnderTheSaveRootIsCopiedOrDeleted)
{
    // The folder's name begins with the save root's own name. A check that merely compared the
    // start of the path as text would wrongly take it for a folder inside the root.
    const QString outside = QDir(DataFolder()).filePath("SaveManagerTest-outside/Slot1");
    QDir().mkpath(outside);
    WriteFileBytes(QDir(outside).filePath("keep.txt"), "keep");
    EXPECT_FALSE(m_manager.duplicateSavedGame(SavedGame(outside)));
    EXPECT_FALSE(m_manager.deleteSavedGame(SavedGame(outside)));
    EXPECT_FALSE(m_manager.renameSavedGame(SavedGame(outside), "Elsewhere"));
    EXPECT_TRUE(QFileInfo::exists(QDir(outside).filePath("keep.txt")));
    // The root itself is no slot either; deleting it would take every chapter's games with it.
    EXPECT_FALSE(m_manager.deleteSavedGame(SavedGame(m_root)));
    EXPECT_TRUE(QFileInfo(m_root).isDir());
    // The fixture removes just its own root, so this folder has to be removed here. The checks
    // above are EXPECTs, which do not leave the test early, so this line is reached even when one
    // fails.
    QDir(QFileInfo(outside).absolutePath()).removeRecursively();
}

TEST_F(SaveManagerTest, RenamingRefusesAnythingButANewPlainName)
{
    const QString slot = makeSlot("Galdric/Slot1", "Galdric");
    makeSlot("Galdric/Slot2", "Galdric");
    // The list ends with a name one character over the limit, a name another slot has, and the
    // slot's own name, which is refused as not new. The null character is added as a QChar because
    // a plain literal would end at it.
    const QString refused[] = {
        "",
        ".",
        "..",
        "../Slot1",
        "a/b",
        "a\\b",
        "/tmp/elsewhere",
        ".hidden",
        "   ",
        "two\nlines",
        QString(QChar(0)) + "x",
        QString(kMaxSlotNameLength + 1, 'x'),
        "Slot2",
        "Slot1",
    };
    for (const QString& name : refused) {
        QString error;
        EXPECT_FALSE(m_manager.renameSavedGame(SavedGame(slot), name, &error)) << name.toStdString();
        EXPECT_FALSE(error.isEmpty()) << name.toStdString();
    }
    // After all the refusals both slots keep their names, and nothing new has appeared beside
    // them.
    EXPECT_EQ(entries(path("Galdric")), (QStringList{"Slot1", "Slot2"}));
    EXPECT_TRUE(QFileInfo::exists(QDir(slot).filePath("Snapshot.vh")));
}

TEST_F(SaveManagerTest, RenamingMovesTheSlotWithinItsChapter)
{
    const QString slot = makeSlot("Galdric/Slot1", "Galdric");
    UserDefaults::standardUserDefaults().setObject(slot, "lastSave");
    // Each rename starts from the result of the one before. A name of exactly the greatest length
    // is accepted, and Slot1 can be taken again at the end because the folder moved away from it
    // in the first step.
    const QString accepted[] = {"Hrafnung saga", "Ørlanth’s year", QString(kMaxSlotNameLength, 'x'), "Slot1"};
    QString current = slot;
    for (const QString& name : accepted) {
        QString error;
        ASSERT_TRUE(m_manager.renameSavedGame(SavedGame(current), name, &error))
            << name.toStdString() << ": " << error.toStdString();
        current = path("Galdric/" + name);
        EXPECT_TRUE(QFileInfo::exists(QDir(current).filePath("Snapshot.vh"))) << name.toStdString();
        EXPECT_EQ(folderNames(m_manager.allSavedGamesForChapterID("Galdric")), QStringList{name});
        // The stored path is rewritten with each rename. Otherwise lastSavedGame would look for a
        // folder that no longer exists and find nothing.
        EXPECT_EQ(m_manager.directoryOfLastSave(), current) << "the last save follows its folder";
    }
}

TEST_F(SaveManagerTest, DeletingRemovesSlotsAndKeepsHiddenEntries)
{
    const QString first = makeSlot("Galdric/Slot1", "Galdric");
    makeSlot("Galdric/Slot2", "Galdric");
    WriteFileBytes(path("Galdric/notes.txt"), "x");
    WriteFileBytes(path("Galdric/.keep"), "x");

    EXPECT_TRUE(m_manager.deleteSavedGame(SavedGame(first)));
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_EQ(folderNames(m_manager.allSavedGamesForChapterID("Galdric")), QStringList{"Slot2"});

    EXPECT_TRUE(m_manager.deleteAllSavedGamesForChapterID("Galdric"));
    // Deleting all takes notes.txt too, although it is no slot; the hidden entry is what stays,
    // and the chapter's folder with it.
    EXPECT_EQ(entries(path("Galdric")), QStringList{".keep"});
    EXPECT_TRUE(m_manager.deleteAllSavedGamesForChapterID("Orlmark")) << "nothing to delete";
    // A refused id reports failure, whereas a valid chapter without a folder counts as done.
    EXPECT_FALSE(m_manager.deleteAllSavedGamesForChapterID("../Galdric"));
}

}  // namespace
