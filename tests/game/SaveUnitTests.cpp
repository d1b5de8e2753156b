// A save of a game is one unit: stopped at any step between its files (a kill, a crash), the
// slot loads the last whole save with its own saga, or the one before; the temporary files a
// stop leaves go at the slot's next load or save; a slot holds a game only once it has a save.
#include "game/Game.h"
#include "game/GameCalendar.h"
#include "game/GameSlot.h"
#include "game/GameTypes.h"
#include "headless/HeadlessSession.h"
#include "game/Saga.h"
#include "platform/AtomicFile.h"
#include "platform/AtomicFileSet.h"
#include "utilities/RandomSource.h"
#include "utilities/SaveLimits.h"
#include "utilities/SaveManager.h"
#include "utilities/SavedGame.h"
#include "GameTestSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace SaveUnitTesting {

constexpr quint32 kGameSeed = 41;
constexpr quint32 kChooserSeed = 5;

// What a whole save of a game is: the game's turn, its draws and its saga, and the kept saves
// with their own saga texts.
struct SlotState {
    int time = -1;
    quint32 draws = 0;
    QByteArray saga;
    bool operator==(const SlotState&) const = default;
};

void PrintTo(const SlotState& s, std::ostream* os)
{
    *os << "time " << s.time << ", draws " << s.draws << ", saga of " << s.saga.size() << " bytes";
}

SlotState StateOf(Game& game)
{
    return {game.time(), RandomDrawCount(), game.saga().finishedContents()};
}

QStringList EntriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

class SaveUnitTest : public SampleGameTest {
protected:
    void SetUp() override { m_manager.setGameLoader(&m_loader); }
    void TearDown() override
    {
        AtomicFileSet::setStopAtStepForTesting(-1);
        SampleGameTest::TearDown();
    }
    QString slot() const { return m_slots.filePath(QStringLiteral("Galdric/Slot1")); }
    // A new game in the slot, played and saved for `turns` turns as the headless player does.
    Game& playTurns(int turns)
    {
        QDir(slot()).removeRecursively();
        QDir().mkpath(slot());
        Game::setSeedForNextGame(kGameSeed);
        Game& game = Game::startWithChapterID(QStringLiteral("Galdric"), slot(), QString(), 0);
        game.setSaveSlot(slot());  // under the test runner a new game's slot is the quick-start one
        HeadlessSession session(game, kChooserSeed, &m_manager);
        EXPECT_TRUE(session.playTurns(turns)) << session.error().toStdString();
        return game;
    }
    Game* loadSnapshot(QString* error = nullptr)
    {
        SlotGame* loaded = m_manager.loadSnapshotFromDirectory(slot(), error, false);
        return loaded ? &static_cast<GameSlot*>(loaded)->game() : nullptr;
    }

    QTemporaryDir m_slots;
    GameSlotLoader m_loader;
    SaveManager m_manager{m_slots.path(), QStringLiteral("Galdric"), QStringLiteral("GaldricTrainer")};
};

// The snapshot's saga is added to, not rewritten: the file stays the one written at the game's
// first save and grows with the game. A saga longer than its save recorded (text added by a save
// that a stop kept from being written) loads as the save's, and the next save goes on from there.
TEST_F(SaveUnitTest, TheSnapshotsSagaGrowsInPlaceAndALongerOneLoadsAsItsSave)
{
    Game& game = playTurns(3);
    const QString sagaPath = QDir(slot()).filePath(QStringLiteral("Snapshot.txt"));
    const auto identity = [&sagaPath] {
        struct stat info {};
        EXPECT_EQ(::stat(QFile::encodeName(sagaPath).constData(), &info), 0);
        return info.st_ino;
    };
    const auto first = identity();
    {
        HeadlessSession session(game, kChooserSeed, &m_manager);
        // Across a year's end, with its kept save and the kept save's own saga.
        for (int turn = 0; turn < 12; ++turn) {
            const QByteArray before = ReadFileBytes(sagaPath);
            ASSERT_TRUE(session.playTurn()) << session.error().toStdString();
            const QByteArray after = ReadFileBytes(sagaPath);
            EXPECT_EQ(after, game.saga().finishedContents());
            EXPECT_TRUE(after.startsWith(before));
            EXPECT_EQ(identity(), first) << "added to in place, turn " << turn;
        }
        ASSERT_GE(session.keptSaves(), 1);
    }
    const SlotState saved = StateOf(game);
    EXPECT_GT(saved.saga.size(), 5);

    {
        QFile saga(sagaPath);
        ASSERT_TRUE(saga.open(QIODevice::Append));
        saga.write("\n\n0099\nText of a save that never was.");
    }
    QString error;
    Game* loaded = loadSnapshot(&error);
    ASSERT_NE(loaded, nullptr) << error.toStdString();
    EXPECT_EQ(StateOf(*loaded), saved) << "the saga is the save's";
    EXPECT_FALSE(loaded->saga().hasYear(99));
    HeadlessSession session(*loaded, kChooserSeed, &m_manager);
    ASSERT_TRUE(session.playTurn()) << session.error().toStdString();
    EXPECT_EQ(ReadFileBytes(sagaPath), loaded->saga().finishedContents()) << "the next save leaves no trace of the text beyond";
}


// Slots as the release before this one wrote them (tests/fixtures/saves/previous-release, made by
// that release's own code, the game seeded 41 and the chooser 5): one as its save after eleven
// turns left it, and one whose twelfth save (the year's, with its kept save) that code stopped
// once the journal, of its older layout, was in place and the snapshot renamed. Each loads as the
// game that release had in hand (its time, its count of draws and its saga, as it reported them),
// the stopped save completed; each then plays on, its saga now added to.
TEST_F(SaveUnitTest, SlotsOfThePreviousReleaseLoadAsItsGameAndPlayOn)
{
    const QByteArray firstSaga = ReadFileBytes(FixturePath(QStringLiteral("saves/previous-release/whole/Snapshot.txt")));
    ASSERT_EQ(firstSaga.size(), 309);
    const struct {
        const char* folder;
        int time;
        quint32 draws;
        qsizetype sagaBytes;
    } cases[] = {{"whole", 20, 6414, 309}, {"stopped", 21, 7087, 511}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        QDir(slot()).removeRecursively();
        QDir().mkpath(slot());
        const QDir fixture(FixturePath(QStringLiteral("saves/previous-release/%1").arg(QLatin1String(c.folder))));
        const QStringList names = fixture.entryList(QDir::Files | QDir::Hidden);
        ASSERT_FALSE(names.isEmpty());
        for (const QString& name : names) ASSERT_TRUE(QFile::copy(fixture.filePath(name), QDir(slot()).filePath(name)));
        const bool stopped = c.time == 21;
        ASSERT_EQ(names.contains(AtomicFileSet::journalFileName()), stopped);

        QString error;
        Game* loaded = loadSnapshot(&error);
        ASSERT_NE(loaded, nullptr) << error.toStdString();
        const SlotState found = StateOf(*loaded);
        EXPECT_EQ(found.time, c.time);
        EXPECT_EQ(found.draws, c.draws);
        EXPECT_EQ(found.saga.size(), c.sagaBytes);
        EXPECT_TRUE(found.saga.startsWith(firstSaga));
        const QString sagaPath = QDir(slot()).filePath(QStringLiteral("Snapshot.txt"));
        EXPECT_EQ(ReadFileBytes(sagaPath), found.saga);
        for (const QString& name : EntriesOf(slot()))
            EXPECT_FALSE(name.endsWith(QStringLiteral(".new")) || name.startsWith(QLatin1Char('.'))) << name.toStdString();
        if (stopped) {
            // The year's kept save, which the stop kept from its place, is there with its saga.
            EXPECT_EQ(ReadFileBytes(QDir(slot()).filePath(QStringLiteral("Save-1.vh"))),
                      ReadFileBytes(QDir(slot()).filePath(QStringLiteral("Snapshot.vh"))));
            EXPECT_EQ(ReadFileBytes(QDir(slot()).filePath(QStringLiteral("Save-1.txt"))), found.saga);
        }

        HeadlessSession session(*loaded, kChooserSeed, &m_manager);
        for (int turn = 0; turn < 3; ++turn) {
            ASSERT_TRUE(session.playTurn()) << session.error().toStdString();
            EXPECT_EQ(ReadFileBytes(sagaPath), loaded->saga().finishedContents()) << turn;
        }
        const SlotState played = StateOf(*loaded);
        EXPECT_GT(played.time, c.time);
        ASSERT_NE(m_manager.loadSnapshotFromDirectory(slot(), &error, false), nullptr) << error.toStdString();
        EXPECT_EQ(StateOf(Game::sharedGame()), played);
    }
}

// A snapshot damaged after it was written is refused with why; the load changes no file of the
// slot, and the year's kept save still loads as the game it kept.
TEST_F(SaveUnitTest, ADamagedSnapshotIsRefusedAndTheKeptSaveStillLoads)
{
    Game& game = playTurns(12);
    // The kept save of the year before the snapshot's: an earlier save.
    const int keptYear = game.year() - 1;
    const int snapshotTime = game.time();
    const QString keptName = QStringLiteral("Save-%1").arg(keptYear);
    ASSERT_TRUE(QFileInfo::exists(QDir(slot()).filePath(keptName + QStringLiteral(".vh"))));
    const QString snapshot = QDir(slot()).filePath(QStringLiteral("Snapshot.vh"));
    // The slot put in order as a load leaves it: the synced journal, which would write the
    // snapshot again, is gone.
    ASSERT_TRUE(m_manager.completeInterruptedSave(slot()));
    ASSERT_FALSE(QFileInfo::exists(QDir(slot()).filePath(AtomicFileSet::syncedJournalFileName())));
    QByteArray damaged = ReadFileBytes(snapshot);
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x10);
    WriteFileBytes(snapshot, damaged);
    Game::reset();
    // The slot as the damage left it, the temporary files a load removes aside.
    QMap<QString, QByteArray> files;
    for (const QString& name : EntriesOf(slot()))
        if (!name.endsWith(QStringLiteral(".new")) && !name.endsWith(QStringLiteral("Log.txt"))) files.insert(name, ReadFileBytes(QDir(slot()).filePath(name)));

    QString error;
    EXPECT_EQ(loadSnapshot(&error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("does not match its checksum: the file is damaged"))) << error.toStdString();
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        EXPECT_EQ(ReadFileBytes(QDir(slot()).filePath(it.key())), it.value()) << it.key().toStdString();

    SlotGame* kept = m_manager.loadGameNamed(keptName, slot(), &error, false, false);
    ASSERT_NE(kept, nullptr) << error.toStdString();
    Game& keptGame = static_cast<GameSlot*>(kept)->game();
    EXPECT_EQ(keptGame.year(), keptYear);
    EXPECT_EQ(keptGame.season(), kSacredTime);
    EXPECT_LT(keptGame.time(), snapshotTime);
    EXPECT_EQ(keptGame.saga().finishedContents(), ReadFileBytes(QDir(slot()).filePath(keptName + QStringLiteral(".txt"))));
}

TEST_F(SaveUnitTest, AStopBetweenAnyTwoFilesOfASaveLoadsOneWholeSave)
{
    // The first turn whose save is a plain snapshot and the first that keeps the year too.
    int plainTurn = -1;
    int keptTurn = -1;
    {
        Game& game = playTurns(0);
        HeadlessSession session(game, kChooserSeed, &m_manager);
        for (int turn = 1; turn <= 14 && (plainTurn < 0 || keptTurn < 0); ++turn) {
            const int kept = session.keptSaves();
            ASSERT_TRUE(session.playTurn()) << session.error().toStdString();
            // The first save also writes the chooser's settings: the later ones are the usual.
            if (turn < 2) continue;
            if (session.keptSaves() > kept && keptTurn < 0) keptTurn = turn;
            if (session.keptSaves() == kept && plainTurn < 0) plainTurn = turn;
        }
        ASSERT_GT(plainTurn, 0);
        ASSERT_GT(keptTurn, 0);
    }

    // Each session's first save writes its chooser's settings too: 4 files for a snapshot (the
    // stream, the saga, "saveInfo.plist", "Chooser.plist"), 6 with the kept save.
    struct Case {
        const char* what;
        int turn;
        int files;  // the stops are 0 ... files + 1
        bool keeps;
    } cases[] = {
        {"a snapshot", plainTurn, 4, false},
        {"a snapshot with the year's kept save", keptTurn, 6, true},
    };
    for (const Case& c : cases) {
        for (int step = 0; step <= c.files + 1; ++step) {
            SCOPED_TRACE(testing::Message() << c.what << ", stopped at step " << step);
            Game& game = playTurns(c.turn - 1);
            const SlotState before = StateOf(game);

            HeadlessSession session(game, kChooserSeed, &m_manager);
            AtomicFileSet::setStopAtStepForTesting(step);
            EXPECT_FALSE(session.playTurn());
            AtomicFileSet::setStopAtStepForTesting(-1);
            const SlotState after = StateOf(game);
            const int afterYear = game.year();
            ASSERT_NE(after, before);
            if (step >= 1) {
                // One unit holds every file of the save, the kept save and its saga among them.
                const QStringList unit = AtomicFileSet::filesOfLastSet(slot());
                EXPECT_EQ(unit.size(), c.files) << unit.join(QLatin1Char(' ')).toStdString();
                EXPECT_EQ(unit.contains(QStringLiteral("Save-%1.txt").arg(afterYear)), c.keeps);
            }

            QString error;
            Game* loaded = loadSnapshot(&error);
            ASSERT_NE(loaded, nullptr) << error.toStdString();
            const SlotState found = StateOf(*loaded);
            // Before the set's journal is in place the previous save stands; after it, the new one.
            EXPECT_EQ(found, step == 0 ? before : after);
            const SavedGame record(slot());
            EXPECT_EQ(record.time(), loaded->nameForSave()) << "saveInfo.plist describes the same save";
            EXPECT_EQ(record.yearsPlayed(), loaded->year());

            if (c.keeps) {
                const QString keptVh = QDir(slot()).filePath(QStringLiteral("Save-%1.vh").arg(afterYear));
                const QString keptTxt = QDir(slot()).filePath(QStringLiteral("Save-%1.txt").arg(afterYear));
                if (step == 0) {
                    EXPECT_FALSE(QFileInfo::exists(keptVh));
                    EXPECT_FALSE(QFileInfo::exists(keptTxt));
                } else {
                    // The kept save has its saga beside it, the same as the snapshot's.
                    EXPECT_EQ(ReadFileBytes(keptVh), ReadFileBytes(QDir(slot()).filePath(QStringLiteral("Snapshot.vh"))));
                    EXPECT_EQ(ReadFileBytes(keptTxt), after.saga);
                }
            }
            for (const QString& name : EntriesOf(slot())) {
                EXPECT_FALSE(name.endsWith(QStringLiteral(".new")) || name.startsWith(QLatin1Char('.'))) << name.toStdString();
            }
        }
    }
}

TEST_F(SaveUnitTest, TheLeftoversOfAStoppedSaveGoAtTheSlotsNextLoadOrSave)
{
    const QStringList leftovers = {QStringLiteral("saveInfo.plist.a1B2c3"), QStringLiteral("Snapshot.txt.Qx7Lm0"),
                                   QStringLiteral("Save-0.vh.zzZZ99"), QStringLiteral("Snapshot.vh.new"),
                                   QStringLiteral(".SaveSet.new")};
    // Files of the slot that look alike but are no save's temporary files.
    const QStringList kept = {QStringLiteral("notes.txt.abcdef"), QStringLiteral("Snapshot.vh.backup1"),
                              QStringLiteral("Snapshot.vh.old")};
    const auto plant = [&] {
        for (const QString& name : leftovers + kept) WriteFileBytes(QDir(slot()).filePath(name), "left");
    };
    // A save leaves temporary files of its own under this program's names ("<name>.new"),
    // holding a save's bytes; what was planted there is gone all the same.
    const auto check = [&](const char* when) {
        const QStringList entries = EntriesOf(slot());
        for (const QString& name : leftovers)
            EXPECT_FALSE(entries.contains(name) && ReadFileBytes(QDir(slot()).filePath(name)) == "left") << when << ": " << name.toStdString();
        for (const QString& name : kept) EXPECT_TRUE(entries.contains(name)) << when << ": " << name.toStdString();
    };

    Game& game = playTurns(2);
    const SlotState saved = StateOf(game);
    plant();
    QString error;
    Game* loaded = loadSnapshot(&error);
    ASSERT_NE(loaded, nullptr) << error.toStdString();
    EXPECT_EQ(StateOf(*loaded), saved);
    check("after the load");

    // A save by a manager that has not seen the slot yet (a new run of the program).
    plant();
    SaveManager fresh(m_slots.path(), QStringLiteral("Galdric"), QStringLiteral("GaldricTrainer"));
    ASSERT_TRUE(fresh.saveGame(loaded->slotGame(), SaveManager::SaveKind::Snapshot, &error)) << error.toStdString();
    check("after the save");
}

TEST_F(SaveUnitTest, ASlotHoldsAGameOnceItHasASave)
{
    // A slot that a new game stopped before its first save leaves: its logs, nothing saved.
    QDir().mkpath(slot());
    WriteFileBytes(QDir(slot()).filePath(QStringLiteral("debugLog.txt")), "Started a new game\n");
    EXPECT_FALSE(m_manager.holdsSavedGame(slot()));
    EXPECT_FALSE(m_manager.holdsSavedGame(m_slots.filePath(QStringLiteral("Galdric/Slot9"))));

    // The first save stopped once its set was written: the slot holds that save.
    AtomicFileSet::setStopAtStepForTesting(1);
    Game& game = playTurns(0);
    HeadlessSession session(game, kChooserSeed, &m_manager);
    EXPECT_FALSE(session.playTurn());
    AtomicFileSet::setStopAtStepForTesting(-1);
    const SlotState saved = StateOf(game);
    EXPECT_FALSE(QFileInfo::exists(QDir(slot()).filePath(QStringLiteral("Snapshot.vh"))));
    EXPECT_TRUE(m_manager.holdsSavedGame(slot()));
    Game* loaded = loadSnapshot();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(StateOf(*loaded), saved);
}

// A journal that cannot be read, and one whose checksum holds over a snapshot that is no whole
// save (a save damaged before it was journaled): neither replaces the slot's good files; the
// journal is set aside and the slot loads and plays on.
TEST_F(SaveUnitTest, ADamagedJournalIsSetAsideAndTheSlotGoesOnWithItsFiles)
{
    Game& game = playTurns(2);
    const SlotState saved = StateOf(game);
    const QDir folder(slot());
    const QString snapshotName = QStringLiteral("Snapshot.vh");
    const QByteArray snapshot = ReadFileBytes(folder.filePath(snapshotName));
    QByteArray flipped = snapshot;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x10);
    QByteArray oldTrailer = snapshot.chopped(4);  // the layout of a version before the checksum
    oldTrailer[4] = char(kSaveChecksumSinceVersion - 1);

    struct Case {
        const char* name;
        QByteArray snapshot;  // what the journal holds; empty for no journal at all
        const char* why;
    };
    const Case cases[] = {
        {"not a journal", QByteArray(), "not a journal of saved files"},
        {"half a snapshot", snapshot.left(snapshot.size() / 2), "holds a damaged Snapshot.vh: its bytes do not match its checksum"},
        {"one byte changed", flipped, "holds a damaged Snapshot.vh: its bytes do not match its checksum"},
        {"another file's bytes", QByteArray("Qelt this is no save at all"), "holds a damaged Snapshot.vh: its version"},
        {"an older save cut short", oldTrailer.left(oldTrailer.size() - 10), "holds a damaged Snapshot.vh: it does not end as a save"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.snapshot.isEmpty()) {
            WriteFileBytes(folder.filePath(AtomicFileSet::journalFileName()), "not a journal at all");
        } else {
            // A journal whose own checksum holds, left by a stop before any file was replaced.
            AtomicFileSet set(slot());
            set.add(snapshotName, c.snapshot);
            AtomicFileSet::setStopAtStepForTesting(1);
            EXPECT_FALSE(set.commit());
            AtomicFileSet::setStopAtStepForTesting(-1);
        }
        const QByteArray journal = ReadFileBytes(folder.filePath(AtomicFileSet::journalFileName()));

        const LogCapture log;
        QString error;
        Game* loaded = loadSnapshot(&error);
        ASSERT_NE(loaded, nullptr) << error.toStdString();
        EXPECT_EQ(StateOf(*loaded), saved);
        EXPECT_EQ(ReadFileBytes(folder.filePath(snapshotName)), snapshot) << "the slot's snapshot is kept";
        EXPECT_TRUE(log.contains(QStringLiteral("Unable to complete the interrupted save in %1: ").arg(slot())))
            << log.lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.why))) << log.lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(AtomicFileSet::journalFileName())));
        const QString aside = folder.filePath(AtomicFileSet::journalFileName() + QStringLiteral("-unreadable"));
        EXPECT_EQ(ReadFileBytes(aside), journal);
        QFile::remove(aside);
    }

    Game* loaded = loadSnapshot();
    ASSERT_NE(loaded, nullptr);
    HeadlessSession session(*loaded, kChooserSeed, &m_manager);
    EXPECT_TRUE(session.playTurn()) << session.error().toStdString();
}

// The headless player's snapshots: each turn's is written against a kill (its journal) and the
// slot's files wait, the year's kept save writes them all, and so does the session's end; a
// failure then is reported, and the slot still loads as the last turn left it.
TEST_F(SaveUnitTest, DeferredSnapshotsReachTheFilesWithTheKeptSaveAndAtTheEnd)
{
    Game& game = playTurns(1);
    const QString snapshot = QDir(slot()).filePath(QStringLiteral("Snapshot.vh"));
    HeadlessSession session(game, kChooserSeed, &m_manager);
    session.setSnapshotsDeferred(true);
    int waited = 0;
    int kept = 0;
    for (int turn = 0; turn < 12; ++turn) {
        const QByteArray before = ReadFileBytes(snapshot);
        const int keptBefore = session.keptSaves();
        ASSERT_TRUE(session.playTurn()) << session.error().toStdString();
        if (session.keptSaves() > keptBefore) {
            ++kept;
            EXPECT_TRUE(AtomicFileSet::filesOfLastSet(slot()).isEmpty()) << "turn " << turn;
            EXPECT_EQ(ReadFileBytes(snapshot), ReadFileBytes(QDir(slot()).filePath(QStringLiteral("Save-%1.vh").arg(game.year()))));
            EXPECT_EQ(ReadFileBytes(QDir(slot()).filePath(QStringLiteral("Snapshot.txt"))), game.saga().finishedContents());
        } else {
            ++waited;
            EXPECT_EQ(ReadFileBytes(snapshot), before) << "turn " << turn;
            EXPECT_TRUE(AtomicFileSet::filesOfLastSet(slot()).contains(QStringLiteral("Snapshot.vh"))) << "turn " << turn;
        }
    }
    ASSERT_GT(kept, 0);
    ASSERT_GT(waited, 0);
    while (!AtomicFileSet::filesOfLastSet(slot()).contains(QStringLiteral("Snapshot.vh")))
        ASSERT_TRUE(session.playTurn()) << session.error().toStdString();
    const SlotState last = StateOf(game);

    AtomicFileWriter::setFailAfterBytesForTesting(100);
    EXPECT_FALSE(session.finish());
    AtomicFileWriter::setFailAfterBytesForTesting(-1);
    EXPECT_TRUE(session.error().startsWith(QStringLiteral("Unable to save the snapshot: "))) << session.error().toStdString();
    QString error;
    Game* loaded = loadSnapshot(&error);
    ASSERT_NE(loaded, nullptr) << error.toStdString();
    EXPECT_EQ(StateOf(*loaded), last);

    SlotState finished;
    {
        HeadlessSession again(*loaded, kChooserSeed, &m_manager);
        again.setSnapshotsDeferred(true);
        ASSERT_TRUE(again.playTurn()) << again.error().toStdString();
        ASSERT_TRUE(again.finish()) << again.error().toStdString();
        EXPECT_TRUE(AtomicFileSet::filesOfLastSet(slot()).isEmpty());
        finished = StateOf(*loaded);
    }
    loaded = loadSnapshot(&error);
    ASSERT_NE(loaded, nullptr) << error.toStdString();
    EXPECT_EQ(StateOf(*loaded), finished);
}

// The files a game's saves leave in its slot, by name: every file but the logs. In a saved game
// the two dates it holds (the game's start and the save's own time, side by side) and the
// checksum that ends it are blanked: they are all that two plays of one game at other times do
// not share (and the record's date of the save). The temporary files a save leaves for the next to write into ("<name>.new", the
// journal's) hold some earlier save's bytes, dates and all: only their names are kept.
QMap<QString, QByteArray> SavedFilesIn(const QString& folder, const QDateTime& started)
{
    const double seconds = double(started.toMSecsSinceEpoch()) / 1000.0 - 978307200.0;
    const QByteArray startDate = QByteArray(reinterpret_cast<const char*>(&seconds), sizeof seconds);
    QMap<QString, QByteArray> files;
    for (const QString& name : EntriesOf(folder)) {
        if (name.endsWith(QStringLiteral(".log"))) continue;
        if (name.startsWith(QLatin1Char('.')) || name.endsWith(QStringLiteral(".new"))) {
            files.insert(name, QByteArray());
            continue;
        }
        QByteArray bytes = ReadFileBytes(QDir(folder).filePath(name));
        if (name.endsWith(QStringLiteral(".vh"))) {
            const qsizetype at = bytes.indexOf(startDate);
            EXPECT_GE(at, 0) << name.toStdString() << " holds the game's start";
            if (at >= 0) bytes.replace(at, 2 * sizeof seconds, QByteArray(2 * sizeof seconds, '\0'));
            bytes.replace(bytes.size() - 4, 4, QByteArray(4, '\0'));
        }
        // The record names the time of the save too.
        if (name.endsWith(QStringLiteral(".plist")))
            bytes = QString::fromUtf8(bytes).replace(QRegularExpression(QStringLiteral("<date>[^<]*</date>")), QStringLiteral("<date/>")).toUtf8();
        files.insert(name, bytes);
    }
    return files;
}

// Saves whose files the writer's thread writes while the next turn plays leave, save by save, the
// files that saves written before each turn ends leave: each waits for the one before, so every
// year's kept save and the last snapshot are those of their own turn.
TEST_F(SaveUnitTest, SavesWrittenInTheBackgroundLeaveTheFilesOfSavesWrittenAtOnce)
{
    const auto play = [this](const QString& folder, bool inBackground) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        Game::setSeedForNextGame(kGameSeed);
        Game& game = Game::startWithChapterID(QStringLiteral("Galdric"), folder, QString(), 0);
        game.setSaveSlot(folder);
        HeadlessSession session(game, kChooserSeed, &m_manager);
        session.setSnapshotsDeferred(true);
        session.setSavesInBackground(inBackground);
        // Across two years' ends at least, each with its kept save.
        EXPECT_TRUE(session.playTurns(25)) << session.error().toStdString();
        EXPECT_GE(session.keptSaves(), 2);
        EXPECT_TRUE(session.finish()) << session.error().toStdString();
        const std::pair<SlotState, QDateTime> played{StateOf(game), game.started()};
        Game::reset();
        return played;
    };
    const QString atOnce = m_slots.filePath(QStringLiteral("Galdric/Slot2"));
    const auto [playedAtOnce, startedAtOnce] = play(atOnce, false);
    const auto [playedInBackground, startedInBackground] = play(slot(), true);
    EXPECT_EQ(playedInBackground, playedAtOnce) << "the same game";

    const QMap<QString, QByteArray> expected = SavedFilesIn(atOnce, startedAtOnce);
    const QMap<QString, QByteArray> written = SavedFilesIn(slot(), startedInBackground);
    EXPECT_EQ(written.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_TRUE(written.value(it.key()) == it.value()) << it.key().toStdString() << " differs";
    EXPECT_TRUE(expected.contains(QStringLiteral("Save-1.vh")) && expected.contains(QStringLiteral("Save-2.vh")));

    QString error;
    Game* loaded = loadSnapshot(&error);
    ASSERT_NE(loaded, nullptr) << error.toStdString();
    EXPECT_EQ(loaded->time(), playedInBackground.time);
    EXPECT_EQ(loaded->saga().finishedContents(), playedInBackground.saga);
}

// A save whose files fail on the writer's thread ends the game at the next save, or at the
// session's end when it was the last, with the error a save written at once gives; nothing is
// written after it, and the slot loads as the save before left it.
TEST_F(SaveUnitTest, ASaveThatFailsInTheBackgroundEndsTheGameAndKeepsTheSaveBefore)
{
    const struct {
        const char* what;
        bool learnedAtTheNextTurn;
    } cases[] = {{"told at the next turn", true}, {"told at the end", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(slot()).removeRecursively();
        QDir().mkpath(slot());
        Game::setSeedForNextGame(kGameSeed);
        Game& game = Game::startWithChapterID(QStringLiteral("Galdric"), slot(), QString(), 0);
        game.setSaveSlot(slot());
        SlotState before;
        {
            HeadlessSession session(game, kChooserSeed, &m_manager);
            session.setSnapshotsDeferred(true);
            session.setSavesInBackground(true);
            ASSERT_TRUE(session.playTurns(3)) << session.error().toStdString();
            before = StateOf(game);

            const LogCapture log;
            // The last save's write is done before writes begin to fail, so that the next one fails.
            m_manager.waitForSaveInBackground();
            AtomicFileWriter::setFailAfterBytesForTesting(100);
            EXPECT_TRUE(session.playTurn()) << "its write is under way";
            const int saves = session.snapshotsSaved();
            if (c.learnedAtTheNextTurn) {
                EXPECT_FALSE(session.playTurn());
                EXPECT_EQ(session.snapshotsSaved(), saves) << "nothing is written after the failed save";
            }
            EXPECT_FALSE(session.finish());
            AtomicFileWriter::setFailAfterBytesForTesting(-1);
            EXPECT_TRUE(session.error().startsWith(QStringLiteral("Unable to save the snapshot: "))) << session.error().toStdString();
            EXPECT_TRUE(session.error().contains(QStringLiteral("cannot write"))) << session.error().toStdString();
            EXPECT_TRUE(log.contains("Unable to save Snapshot in " + slot())) << log.lines().join(QLatin1Char('\n')).toStdString();
        }
        QString error;
        Game* loaded = loadSnapshot(&error);
        ASSERT_NE(loaded, nullptr) << error.toStdString();
        EXPECT_EQ(StateOf(*loaded), before);
        Game::reset();
    }
}

}  // namespace SaveUnitTesting
