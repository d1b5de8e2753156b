// Saved games: a round trip at year 3 and the turns after it, older versions through the
// gates, refused files that leave the running game as it was, a save killed half-way, and the
// save folders wired to the game.
#include "model/Clan.h"
#include "chapters/GaldricGame.h"
#include "model/Nursery.h"
#include "platform/AtomicFile.h"
#include "game/Game.h"
#include "utilities/AchievementsVh.h"
#include "utilities/CVCloud.h"
#include "utilities/CVLua.h"
#include "game/GameSlot.h"
#include "GameTestSupport.h"
#include "headless/HeadlessSession.h"
#include "game/GameTypes.h"
#include "model/Lineage.h"
#include "map/MapHex.h"
#include "map/MapServices.h"
#include "script/OSL.h"
#include "utilities/AdditiveRandom.h"
#include "utilities/RandomSource.h"
#include "game/GameLimits.h"
#include "game/Saga.h"
#include "utilities/SaveFile.h"
#include "utilities/SaveLimits.h"
#include "utilities/SaveManager.h"
#include "script/ScriptManager.h"
#include "SaveTestSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QtEndian>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

constexpr quint32 kChooserSeed = 77;
// The furthest year a player reached in an earlier game: well past a first game's.
constexpr int kReturningPlayersYear = 100;

// Everything the tests compare between two games.
struct GameState {
    QString variables;
    QString queue;
    QString saga;
    QString catalogue;
    QByteArray grid;
    QByteArray clans;
    int lineages = 0;
    quint32 draws = 0;
    int time = 0;
    bool operator==(const GameState&) const = default;
};

void PrintTo(const GameState& s, std::ostream* os)
{
    *os << "time " << s.time << ", draws " << s.draws << ", clans " << s.clans.size() << " bytes, queue "
        << s.queue.toStdString() << ", variables " << qHash(s.variables) << ", saga " << qHash(s.saga) << " ("
        << s.saga.size() << " characters), catalogue " << qHash(s.catalogue) << ", grid " << qHash(s.grid)
        << ", clans " << qHash(s.clans) << ", lineages " << s.lineages;
}

// The player clan's record and the other clans', as the save holds them.
QByteArray clanRecords()
{
    SaveFile file;
    file.openForSaveToMemory(QStringLiteral("clans"));
    Clan::playerClan()->saveTo(file);
    Clan::saveAllTo(file);
    file.close();
    return file.savedBytes();
}

GameState stateOf(Game& game, const QString& folder)
{
    GameState state;
    state.variables = QString::fromUtf8(ReadFileBytes(game.variablesForReport(folder)));
    state.queue = game.queue().description();
    game.saga().finishEntry();
    state.saga = QString::fromUtf8(game.saga().fileContents());
    for (const SceneMetadata& scene : game.scripts().scenes())
        state.catalogue += QStringLiteral("%1 %2 %3 %4\n").arg(scene.name).arg(scene.used).arg(scene.lastRun).arg(scene.noRepeat);
    if (const auto grid = MapHex::grid()) state.grid = grid->stateBytes();
    state.clans = clanRecords();
    state.lineages = Lineage::lineageCount();
    state.draws = RandomDrawCount();
    state.time = game.time();
    return state;
}

class GamePersistenceTest : public SampleGameTest {
protected:
    void SetUp() override { m_manager.setGameLoader(&m_loader); }
    void TearDown() override
    {
        SampleGameTest::TearDown();
        AtomicFileWriter::setFailAfterBytesForTesting(-1);
    }
    Game& start(quint32 seed)
    {
        Game& game = SampleGameTest::start(seed);
        game.setSaveSlot(m_slots.filePath(QStringLiteral("Slot1")));
        QDir().mkpath(game.saveSlot());
        return game;
    }
    // Plays until the year, saving as the game does.
    void playToYear(Game& game, int year)
    {
        HeadlessSession session(game, kChooserSeed, &m_manager);
        ASSERT_TRUE(session.playYears(year - game.year())) << session.error().toStdString();
    }
    // A game of a player who has played before (the first game ever is a gentler one): two
    // games of a test start alike, whatever the first one records.
    Game& startAsAReturningPlayer(quint32 seed) { return startAsAPlayerWhoReached(kReturningPlayersYear, seed); }
    Game& startAsAPlayerWhoReached(int furthestYear, quint32 seed)
    {
        CVCloud& cloud = CVCloud::sharedCloudManager();
        cloud.setCurrentChapter(QStringLiteral("Galdric"));
        cloud.setIntegerForChapterKey(furthestYear, kCloudKeyYear);
        return start(seed);
    }
    Game* loadSnapshot(const QString& slot, QString* error = nullptr)
    {
        SlotGame* loaded = m_manager.loadSnapshotFromDirectory(slot, error, false);
        return loaded ? &static_cast<GameSlot*>(loaded)->game() : nullptr;
    }
    QString snapshotPath(const Game& game) const { return QDir(game.saveSlot()).filePath(QStringLiteral("Snapshot.vh")); }

    QTemporaryDir m_slots;
    QTemporaryDir m_reports;
    GameSlotLoader m_loader;
    SaveManager m_manager{m_slots.path(), QStringLiteral("Galdric"), QStringLiteral("GaldricTrainer")};
};

}  // namespace

TEST_F(GamePersistenceTest, RoundTripAtYearThreeThenOneHundredTurns)
{
    Game& game = start(31);
    playToYear(game, 3);
    const QString slot = game.saveSlot();
    const GameState saved = stateOf(game, m_reports.path());
    EXPECT_TRUE(QFile::exists(snapshotPath(game)));
    EXPECT_TRUE(QFile::exists(QDir(slot).filePath(QStringLiteral("Save-2.vh"))));

    // Straight on for 100 turns.
    {
        HeadlessSession session(game, kChooserSeed, nullptr);
        ASSERT_TRUE(session.playTurns(100));
    }
    const GameState straight = stateOf(game, m_reports.path());

    // The snapshot of year 3 loads as the game was, and plays the same 100 turns.
    QString error;
    Game* loaded = loadSnapshot(slot, &error);
    ASSERT_NE(loaded, nullptr) << error.toStdString();
    EXPECT_EQ(loaded, &Game::sharedGame());
    EXPECT_EQ(stateOf(*loaded, m_reports.path()), saved);
    // The map asks the loaded game about its clans.
    EXPECT_FALSE(MapServices::current().allClans().isEmpty());
    EXPECT_EQ(MapServices::current().allClans(), Clan::allClans());
    {
        HeadlessSession session(*loaded, kChooserSeed, nullptr);
        ASSERT_TRUE(session.playTurns(100));
    }
    EXPECT_EQ(stateOf(*loaded, m_reports.path()), straight);
}

// A load keeps the chapter's data files it has read for the next load: a snapshot loaded with
// every file read afresh and loaded again from the kept tables gives the same game, which plays
// on the same way.
TEST_F(GamePersistenceTest, ASnapshotLoadsAlikeWithTheChaptersDataReadAfreshOrKept)
{
    Game& game = start(33);
    playToYear(game, 2);
    const QString slot = game.saveSlot();
    const GameState saved = stateOf(game, m_reports.path());
    std::optional<GameState> after;
    for (const bool afresh : {true, false}) {
        SCOPED_TRACE(afresh ? "read afresh" : "kept");
        if (afresh) CVLua::forgetLoadedFiles();
        QString error;
        Game* loaded = loadSnapshot(slot, &error);
        ASSERT_NE(loaded, nullptr) << error.toStdString();
        EXPECT_EQ(stateOf(*loaded, m_reports.path()), saved);
        {
            HeadlessSession session(*loaded, kChooserSeed, nullptr);
            ASSERT_TRUE(session.playTurns(30));
        }
        const GameState played = stateOf(*loaded, m_reports.path());
        if (after) EXPECT_EQ(played, *after);
        else after = played;
    }
}

// The whole chapter to its end, straight through and again with a save and a load at every
// Sacred Time: the game goes on from each loaded save exactly as it went on without one, to the
// same end after the same draws, with the same decisions taken.
TEST_F(GamePersistenceTest, TheWholeChapterGoesOnFromEachSacredTimeAsStraightThrough)
{
    constexpr int kYearLimit = 200;
    Game& game = startAsAReturningPlayer(37);
    QStringList straightDecisions;
    {
        HeadlessSession session(game, kChooserSeed, nullptr);
        ASSERT_TRUE(session.playYears(kYearLimit));
        straightDecisions = session.decisions();
    }
    ASSERT_NE(game.winLose(), 0) << "the chapter ends before year " << kYearLimit;
    const int end = game.winLose();
    const GameState straight = stateOf(game, m_reports.path());
    Game::reset();

    Game* current = &startAsAReturningPlayer(37);
    const QString slot = current->saveSlot();
    QStringList decisions;
    int loads = 0;
    while (current->winLose() == 0 && current->year() < kYearLimit) {
        HeadlessSession session(*current, kChooserSeed, &m_manager);
        ASSERT_TRUE(session.playTurn()) << session.error().toStdString();
        decisions += session.decisions();
        if (current->season() != kSacredTime || current->winLose() != 0) continue;
        QString error;
        current = loadSnapshot(slot, &error);
        ASSERT_NE(current, nullptr) << error.toStdString();
        ++loads;
    }
    EXPECT_GT(loads, 0);
    EXPECT_EQ(current->winLose(), end);
    EXPECT_EQ(decisions, straightDecisions);
    EXPECT_EQ(stateOf(*current, m_reports.path()), straight);
}

namespace {

// What a turn leaves that shows a game going its own way: its time, the draws made so far and
// the scenes queued.
struct ContinuedTurn {
    int time = 0;
    quint32 draws = 0;
    QString queue;
    bool operator==(const ContinuedTurn&) const = default;
};

void PrintTo(const ContinuedTurn& t, std::ostream* os)
{
    *os << "time " << t.time << ", draws " << t.draws << ", queue " << t.queue.toStdString();
}

ContinuedTurn continuedTurnOf(const Game& game) { return {game.time(), RandomDrawCount(), game.queue().description()}; }

}  // namespace

// A game stopped after any turn and continued from its snapshot plays on as one played straight
// through: a short game is stopped and loaded again after every one of its turns (in the middle
// of a season as at its end), and after each turn both have made the same draws and queued the
// same scenes; at the end they are the same game.
TEST_F(GamePersistenceTest, AGameStoppedAfterAnyTurnGoesOnAsOnePlayedStraightThrough)
{
    // A first game with one seed for the game and its chooser, as the headless player plays it:
    // stopped in the middle of its sixth year, such a game once went its own way.
    constexpr quint32 kSeed = 50;
    constexpr int kTurns = 90;
    Game& game = startAsAPlayerWhoReached(0, kSeed);
    QList<ContinuedTurn> straight;
    {
        HeadlessSession session(game, kSeed, nullptr);
        while (straight.size() < kTurns && game.winLose() == 0) {
            ASSERT_TRUE(session.playTurn());
            straight.append(continuedTurnOf(game));
        }
    }
    const GameState end = stateOf(game, m_reports.path());
    Game::reset();

    Game* current = &startAsAPlayerWhoReached(0, kSeed);
    const QString slot = current->saveSlot();
    for (qsizetype turn = 0; turn < straight.size(); ++turn) {
        {
            HeadlessSession session(*current, kSeed, &m_manager);
            ASSERT_TRUE(session.playTurn()) << session.error().toStdString();
        }
        // The first turn that went otherwise is the one after the stop that lost something.
        ASSERT_EQ(continuedTurnOf(*current), straight.at(turn)) << "turn " << turn + 1 << " of " << straight.size()
                                                          << ", after a stop at the end of the turn before";
        QString error;
        current = loadSnapshot(slot, &error);
        ASSERT_NE(current, nullptr) << error.toStdString();
    }
    EXPECT_EQ(stateOf(*current, m_reports.path()), end);
}

// The season's count of raids travels with the save; a save from before it was kept starts the
// count at 0, as loads did then; a count no game can hold is refused.
TEST_F(GamePersistenceTest, TheSeasonsRaidCountTravelsWithTheSave)
{
    auto& game = dynamic_cast<GaldricGame&>(start(21));
    playToYear(game, 1);
    const struct {
        int count;
        bool loads;
    } cases[] = {{0, true}, {3, true}, {2 * kMaxSavedContainerCount, true}, {-1, false}, {2 * kMaxSavedContainerCount + 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        auto& running = dynamic_cast<GaldricGame&>(Game::sharedGame());
        running.setRaidsThisSeason(c.count);
        const QString folder = m_slots.filePath(QStringLiteral("Raids"));
        QDir().mkpath(folder);
        ASSERT_TRUE(running.saveToURL(QDir(folder).filePath(QStringLiteral("Snapshot.vh"))));
        GameLoadError error;
        Game* loaded = Game::loadFromSlot(folder, QStringLiteral("Snapshot.vh"), &error, false);
        if (!c.loads) {
            EXPECT_EQ(loaded, nullptr);
            EXPECT_TRUE(error.description.contains(QStringLiteral("raidsThisSeason %1 out of range").arg(c.count)))
                << error.description.toStdString();
            EXPECT_EQ(&Game::sharedGame(), &running) << "the running game goes on";
            continue;
        }
        ASSERT_NE(loaded, nullptr) << error.description.toStdString();
        EXPECT_EQ(dynamic_cast<GaldricGame&>(*loaded).raidsThisSeason(), c.count);
    }
}

TEST_F(GamePersistenceTest, SavedFileLayout)
{
    Game& game = start(5);
    const QString path = m_slots.filePath(QStringLiteral("layout.vh"));
    ASSERT_TRUE(game.saveToURL(path));
    SaveFile file;
    file.openForLoadFrom(path);
    EXPECT_EQ(file.loadVersion(), kSaveVersion);
    EXPECT_EQ(file.readString(), QStringLiteral("Galdric"));
    EXPECT_EQ(file.readString(), game.summary());
    // The size of the saga written beside the save, so that a saga cut short is known.
    EXPECT_EQ(file.readString(), QStringLiteral("saga %1").arg(game.saga().byteSize()));
    // The closing cookie, then the checksum of every byte before it.
    const QByteArray bytes = ReadFileBytes(path);
    qint32 trailer = 0;
    memcpy(&trailer, bytes.constData() + bytes.size() - 8, 4);
    EXPECT_EQ(trailer, kSaveCookie);
    EXPECT_EQ(Sealed(bytes.chopped(4)), bytes);

    game.setDoNotSave(true);
    const QString none = m_slots.filePath(QStringLiteral("none.vh"));
    EXPECT_TRUE(game.saveToURL(none));
    EXPECT_FALSE(QFile::exists(none));
}

TEST_F(GamePersistenceTest, PropertyListsByVersion)
{
    Game& game = start(5);
    struct Case {
        qint32 version;
        int booleans, ints, strings;
    } cases[] = {{1, 1, 10, 5}, {2, 1, 12, 6}, {3, 3, 12, 6}, {9, 3, 12, 6}, {10, 3, 12, 7}, {17, 3, 12, 7}, {18, 3, 12, 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(game.booleanPropertiesForVersion(c.version).size(), c.booleans) << c.version;
        EXPECT_EQ(game.int32PropertiesForVersion(c.version).size(), c.ints) << c.version;
        EXPECT_EQ(game.stringPropertiesForVersion(c.version).size(), c.strings) << c.version;
    }
    EXPECT_EQ(game.int32PropertiesForVersion(1).first(), QStringLiteral("currentScreen"));
    EXPECT_EQ(game.stringPropertiesForVersion(10).last(), QStringLiteral("defaultClanName"));
}

namespace {

// Writes the running game as a file of an older version: the game record's rows by hand in the
// older layout, every other record in the layout of that version.
QByteArray olderVersionOf(Game& game, qint32 version)
{
    // The record's fixed rows, written by hand in the older layout.
    SaveFile out;
    out.openForSaveToMemory(QStringLiteral("old"), version);
    out.outputString(game.chapterID());
    out.outputString(game.summary());
    out.outputString(QString());
    // Properties for that version, read from the game by name.
    for (const QString& name : game.booleanPropertiesForVersion(version)) out.outputChar(game.valueForKey(name).toBool());
    for (const QString& name : game.int32PropertiesForVersion(version)) out.outputInt32(game.valueForKey(name).toInt());
    for (const QString& name : game.stringPropertiesForVersion(version)) out.outputString(game.valueForKey(name).toString());
    if (version >= 9) {
        out.outputUInt32(game.randomSeed());
        out.outputUInt32(RandomDrawCount());
    }
    out.outputDouble(100.0);
    if (version >= 7) out.outputDouble(200.0);
    game.osl().saveTo(out);
    game.queue().saveTo(out);
    game.rulers().saveTo(out);
    game.scripts().saveTo(out);
    for (int i = 0; i < (version >= 13 ? 5 : 3); ++i) out.outputArray(QList<qint32>(), kInt32Value);
    if (version >= 15) out.outputDictionary(std::nullopt, kStringKey, kInt32Value);
    out.outputInt32(0);
    out.outputInt32(-1);
    // The chapter's own records follow the game's: its two nurseries.
    if (const auto* galdric = dynamic_cast<const GaldricGame*>(&game)) {
        galdric->saskaronNursery()->saveTo(out);
        galdric->melkarinorNursery()->saveTo(out);
        if (version >= GaldricGame::kRaidsThisSeasonSinceVersion) out.outputInt32(galdric->raidsThisSeason());
    }
    game.saveWorldTo(out);
    out.outputInt32(0);  // no battle under way
    out.outputInt32(kSaveCookie);
    out.close();
    return out.savedBytes();
}

}  // namespace

TEST_F(GamePersistenceTest, OlderVersionsLoadThroughTheGates)
{
    Game& game = start(9);
    playToYear(game, 1);
    const int time = game.time();
    const QString variables = QString::fromUtf8(ReadFileBytes(game.variablesForReport(m_reports.path())));
    struct Case {
        qint32 version;
        bool keepsSeed;
        bool hasLastSave;
    } cases[] = {{6, false, false}, {8, false, true}, {12, true, true}, {14, true, true}, {16, true, true}, {17, true, true}};
    for (const Case& c : cases) {
        const QString folder = m_slots.filePath(QStringLiteral("Old%1").arg(c.version));
        QDir().mkpath(folder);
        const quint32 seed = Game::sharedGame().randomSeed();
        // The season's raids were not kept before their version: such a save starts them at 0.
        dynamic_cast<GaldricGame&>(Game::sharedGame()).setRaidsThisSeason(2);
        WriteFileBytes(QDir(folder).filePath(QStringLiteral("Snapshot.vh")), olderVersionOf(Game::sharedGame(), c.version));
        GameLoadError error;
        Game* loaded = Game::loadFromSlot(folder, QStringLiteral("Snapshot.vh"), &error, false);
        ASSERT_NE(loaded, nullptr) << c.version << " " << error.description.toStdString();
        EXPECT_EQ(loaded->time(), time) << c.version;
        EXPECT_EQ(loaded->randomSeed() == seed, c.keepsSeed) << c.version;
        if (!c.keepsSeed) {
            EXPECT_EQ(RandomDrawCount(), 0u) << c.version;
        }
        EXPECT_EQ(loaded->lastSave().isValid(), c.hasLastSave) << c.version;
        EXPECT_EQ(dynamic_cast<GaldricGame&>(*loaded).raidsThisSeason(), 0) << c.version;
        EXPECT_EQ(QString::fromUtf8(ReadFileBytes(loaded->variablesForReport(m_reports.path()))), variables) << c.version;
    }
}

// A game played for centuries has made hundreds of millions of draws and runs past the saga's
// 500 years; its saves load and go on with the same numbers.
TEST_F(GamePersistenceTest, ALongGameLoadsAndContinuesItsRandomSequence)
{
    Game& game = start(17);
    playToYear(game, 1);
    SeedRandom(game.randomSeed(), 60'000'000);
    game.setTime(650 * 11 + 3);
    ASSERT_TRUE(game.saveToURL(snapshotPath(game)));
    const GameState saved = stateOf(game, m_reports.path());
    QList<quint32> next;
    for (int i = 0; i < 5; ++i) next << RandomBelow(1000);

    QString error;
    Game* loaded = loadSnapshot(game.saveSlot(), &error);
    ASSERT_NE(loaded, nullptr) << error.toStdString();
    EXPECT_EQ(stateOf(*loaded, m_reports.path()), saved);
    EXPECT_EQ(RandomDrawCount(), 60'000'000u);
    QList<quint32> again;
    for (int i = 0; i < 5; ++i) again << RandomBelow(1000);
    EXPECT_EQ(again, next);
}

TEST_F(GamePersistenceTest, RefusedFilesLeaveTheRunningGameAsItWas)
{
    Game& game = start(13);
    playToYear(game, 1);
    const QString slot = game.saveSlot();
    const QByteArray good = ReadFileBytes(snapshotPath(game));
    // The damaged files below are sealed with a checksum of their own, so that the reader meets
    // the damage; the checksum itself refuses a file changed after it was written.
    const QByteArray body = Unsealed(good);
    const GameState before = stateOf(game, m_reports.path());

    auto withChapter = [&](const QByteArray& chapter) {
        SaveFile out;
        out.openForSaveToMemory(QStringLiteral("chapter"));
        out.outputString(QString::fromUtf8(chapter));
        out.close();
        QByteArray bytes = Unsealed(out.savedBytes());
        // The rest of the good file after its chapter id.
        const qint32 length = qint32(QByteArrayLiteral("Galdric").size());
        return Sealed(bytes + body.mid(8 + 4 + length));
    };
    QByteArray wrongCookie = body;
    wrongCookie[wrongCookie.size() - 1] = 'x';
    QByteArray changed = good;
    changed[changed.size() / 2] = char(changed[changed.size() / 2] ^ 0x20);
    QByteArray newer = good;
    const qint32 version = kSaveVersion + 1;
    memcpy(newer.data() + 4, &version, 4);
    QByteArray badTime = good;

    struct Case {
        const char* name;
        QByteArray bytes;
        const char* exception;
        const char* description;
    } cases[] = {
        {"truncated", Sealed(body.left(body.size() / 2)), "EndOfFileException", "Unable to read save file: "},
        {"wrong cookie", Sealed(wrongCookie), "CookieException", "Unable to read save file: Unexpected data in file (file format may have changed)."},
        {"bytes after the closing cookie", Sealed(body + QByteArrayLiteral("more")), "CookieException",
         "Unexpected data in file: 4 bytes after the closing cookie"},
        {"changed after it was written", changed, "SaveChecksumException",
         "does not match its checksum: the file is damaged."},
        {"cut short after it was written", good.left(good.size() - 1), "SaveChecksumException",
         "does not match its checksum: the file is damaged."},
        {"too new", newer, "LoadVersionException", "Unable to read save file: Unable to open file, version is too new"},
        {"unknown chapter", withChapter("Elsewhere"), "ChapterLoadException", "Unable to load Chapter"},
        {"chapter as a path", withChapter("../Galdric"), "ChapterLoadException", "Unable to load Chapter"},
        {"not a save", QByteArray("hello"), "OpenForLoadException", "Invalid cookie"},
    };
    for (const Case& c : cases) {
        const QString folder = m_slots.filePath(QStringLiteral("Bad"));
        QDir().mkpath(folder);
        WriteFileBytes(QDir(folder).filePath(QStringLiteral("Snapshot.vh")), c.bytes);
        GameLoadError error;
        EXPECT_EQ(Game::loadFromSlot(folder, QStringLiteral("Snapshot.vh"), &error, false), nullptr) << c.name;
        EXPECT_EQ(error.domain, QStringLiteral("Varnhol"));
        EXPECT_EQ(error.code, 1);
        EXPECT_EQ(error.exceptionName, QString::fromLatin1(c.exception)) << c.name << ": " << error.description.toStdString();
        EXPECT_TRUE(error.description.contains(QString::fromUtf8(c.description))) << c.name << ": " << error.description.toStdString();
        EXPECT_EQ(&Game::sharedGame(), &game) << c.name;
        EXPECT_EQ(stateOf(game, m_reports.path()), before) << c.name;
    }
    EXPECT_EQ(ReadFileBytes(snapshotPath(game)), good);
    EXPECT_EQ(QDir(slot).path(), game.saveSlot());
}

// A saved draw count is replayed only up to what a game of the saved turn can have drawn: at the
// bound the file loads, past it (as far as a damaged file's 0xFFFFFFFF) it is refused at once
// with an error that says so, and the running game stays as it was.
TEST_F(GamePersistenceTest, TheSavedDrawCountIsBoundByTheGamesTurn)
{
    Game& game = start(37);
    playToYear(game, 1);
    const QByteArray good = ReadFileBytes(snapshotPath(game));
    const GameState running = stateOf(game, m_reports.path());
    // The seed and the count follow each other in the game record.
    QByteArray seedAndCount(8, '\0');
    qToLittleEndian(game.randomSeed(), seedAndCount.data());
    qToLittleEndian(RandomDrawCount(), seedAndCount.data() + 4);
    const qsizetype at = good.indexOf(seedAndCount);
    ASSERT_GE(at, 0);
    ASSERT_EQ(good.indexOf(seedAndCount, at + 1), -1);
    const quint64 most = kMaxRandomDrawsAtStart + (quint64(game.time()) + 1) * kMaxRandomDrawsPerTurn;
    ASSERT_LT(most, quint64(0xFFFFFFFFu));
    const auto withCount = [&](quint64 count) {
        QByteArray bytes = Unsealed(good);
        qToLittleEndian(quint32(count), bytes.data() + at + 4);
        return Sealed(bytes);
    };
    const QString folder = m_slots.filePath(QStringLiteral("Counts"));
    QDir().mkpath(folder);

    for (const quint64 count : {most + 1, quint64(0xFFFFFFFFu)}) {
        SCOPED_TRACE(count);
        WriteFileBytes(QDir(folder).filePath(QStringLiteral("Snapshot.vh")), withCount(count));
        GameLoadError error;
        EXPECT_EQ(Game::loadFromSlot(folder, QStringLiteral("Snapshot.vh"), &error, false), nullptr);
        EXPECT_EQ(error.exceptionName, QStringLiteral("GameRecordException"));
        EXPECT_TRUE(error.description.contains(QStringLiteral("random draw count %1 is more than a game at turn %2 can have made (at most %3)")
                                                   .arg(count)
                                                   .arg(game.time())
                                                   .arg(most)))
            << error.description.toStdString();
        EXPECT_EQ(&Game::sharedGame(), &game);
        EXPECT_EQ(stateOf(game, m_reports.path()), running);
    }

    WriteFileBytes(QDir(folder).filePath(QStringLiteral("Snapshot.vh")), withCount(most));
    GameLoadError error;
    Game* loaded = Game::loadFromSlot(folder, QStringLiteral("Snapshot.vh"), &error, false);
    ASSERT_NE(loaded, nullptr) << error.description.toStdString();
    EXPECT_EQ(RandomDrawCount(), quint32(most));
    AdditiveRandom reference(loaded->randomSeed());
    for (quint64 i = 0; i < most; ++i) reference.next();
    EXPECT_EQ(RandomBelow(1u << 31), reference.next()) << "the source goes on from the loaded count";
}

TEST_F(GamePersistenceTest, AQueuedSceneTheChapterLacksIsDroppedOnLoadAndNeverSavedAgain)
{
    Game& game = start(23);
    playToYear(game, 1);
    const QueueItemPtr gone = game.queueScript(QStringLiteral("scene_Feast"), 3);
    ASSERT_NE(gone, nullptr);
    gone->setName(QStringLiteral("scene_Gone"));
    game.queueScript(QStringLiteral("scene_Feast"), 4);
    ASSERT_TRUE(m_manager.saveGame(game.slotGame(), SaveManager::SaveKind::Snapshot));
    ASSERT_TRUE(ReadFileBytes(snapshotPath(game)).contains("scene_Gone"));

    // The load is logged in the slot's log, opened before the game is read.
    const QString slotLog = QDir(game.saveSlot()).filePath(QStringLiteral("debugLog.txt"));
    Game* loaded = loadSnapshot(game.saveSlot());
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->queue().isInQueue(QStringLiteral("scene_Gone")));
    EXPECT_TRUE(loaded->queue().isInQueue(QStringLiteral("scene_Feast"))) << "the chapter's scenes stay queued";
    const QString log = QString::fromUtf8(ReadFileBytes(slotLog));
    EXPECT_TRUE(log.contains(QStringLiteral("Saved queue:")) && log.contains(QStringLiteral("scene_Gone")));
    EXPECT_TRUE(log.contains(QStringLiteral("is not a scene of the chapter; dropped")));

    // Play goes on past the turn the scene was due, and the snapshots no longer name it.
    playToYear(*loaded, 2);
    EXPECT_FALSE(ReadFileBytes(snapshotPath(*loaded)).contains("scene_Gone"));
}

// A saved value marked unchangeable that the game never makes so (a damaged save) would stop play
// at the first store to it: it loads changeable, and the clan constants stay constant.
TEST_F(GamePersistenceTest, OnlyTheClanConstantsComeBackUnchangeable)
{
    Game& game = start(29);
    playToYear(game, 1);
    OSLValue stuck = OSLValue::valueWithInteger(7);
    stuck.makeImmutable();
    game.osl().setObject(OSLValue::shared(stuck), QStringLiteral("result"));
    ASSERT_TRUE(game.osl().objectForKeyedSubscript(QStringLiteral("ourClan"))->isImmutable());
    ASSERT_TRUE(m_manager.saveGame(game.slotGame(), SaveManager::SaveKind::Snapshot));

    // The load is logged in the slot's log, opened before the game is read.
    const QString slotLog = QDir(game.saveSlot()).filePath(QStringLiteral("debugLog.txt"));
    Game* loaded = loadSnapshot(game.saveSlot());
    ASSERT_NE(loaded, nullptr);
    const QStringList unchangeable =
        QString::fromUtf8(ReadFileBytes(slotLog)).split(QLatin1Char('\n')).filter(QStringLiteral("is marked unchangeable"));
    ASSERT_EQ(unchangeable.size(), 1) << unchangeable.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(unchangeable.first().contains(QStringLiteral("Saved variable result ")));
    const OSLValuePtr result = loaded->osl().objectForKeyedSubscript(QStringLiteral("result"));
    EXPECT_FALSE(result->isImmutable());
    EXPECT_EQ(result->integer(), 7);
    EXPECT_TRUE(loaded->osl().objectForKeyedSubscript(QStringLiteral("ourClan"))->isImmutable());
    Game::setVariableToInteger(QStringLiteral("result"), 1);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("result")), 1);
    playToYear(*loaded, 2);
}

TEST_F(GamePersistenceTest, ASaveKilledHalfWayKeepsThePreviousSnapshot)
{
    Game& game = start(17);
    playToYear(game, 1);
    const QString slot = game.saveSlot();
    const QByteArray previous = ReadFileBytes(snapshotPath(game));
    const GameState saved = stateOf(game, m_reports.path());
    ASSERT_FALSE(previous.isEmpty());

    HeadlessSession more(game, kChooserSeed, nullptr);
    ASSERT_TRUE(more.playTurns(3));
    AtomicFileWriter::setFailAfterBytesForTesting(previous.size() / 2);
    QString why;
    EXPECT_FALSE(m_manager.saveGame(game.slotGame(), SaveManager::SaveKind::Snapshot, &why));
    AtomicFileWriter::setFailAfterBytesForTesting(-1);
    EXPECT_EQ(ReadFileBytes(snapshotPath(game)), previous);

    Game* loaded = loadSnapshot(slot);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(stateOf(*loaded, m_reports.path()), saved);
}

TEST_F(GamePersistenceTest, TheSagaTravelsWithTheSave)
{
    Game& game = start(19);
    playToYear(game, 2);
    game.saga().finishEntry();
    const QByteArray saga = game.saga().fileContents();
    ASSERT_TRUE(saga.startsWith("0000\n"));
    EXPECT_EQ(ReadFileBytes(QDir(game.saveSlot()).filePath(QStringLiteral("Snapshot.txt"))), saga);
    Game* loaded = loadSnapshot(game.saveSlot());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->saga().fileContents(), saga);
}

TEST_F(GamePersistenceTest, AHeadlessSessionKeepsItsChooserWithTheSlot)
{
    Game& game = start(23);
    EXPECT_FALSE(HeadlessSession::chooserSettingsIn(game.saveSlot()).has_value());
    HeadlessSession session(game, 4242, &m_manager);
    session.setAnswersFirst(true);
    ASSERT_TRUE(session.playTurns(2)) << session.error().toStdString();
    const auto kept = HeadlessSession::chooserSettingsIn(game.saveSlot());
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->seed, 4242u);
    EXPECT_TRUE(kept->answersFirst());

    WriteFileBytes(QDir(game.saveSlot()).filePath(HeadlessSession::chooserFileName()), "not a list");
    EXPECT_FALSE(HeadlessSession::chooserSettingsIn(game.saveSlot()).has_value());
}

TEST_F(GamePersistenceTest, AHeadlessSessionSignsInAndRecordsTheAchievementsOfATurn)
{
    AchievementsVh::setEnabledUnderTests(true);
    Game& game = start(29);
    AchievementsVh& achievements = AchievementsVh::sharedManager();
    HeadlessSession session(game, kChooserSeed, nullptr);
    EXPECT_TRUE(achievements.isAuthenticated());
    // Reached during the turn; no event loop runs while headless play goes on.
    achievements.reportChapterAchievement(QStringLiteral("Explored"), 30);
    ASSERT_TRUE(session.playTurn());
    EXPECT_FALSE(achievements.toReport().has_value());
    EXPECT_EQ(achievements.store().progress().value(QStringLiteral("Explored.Galdric")), 30);
    AchievementsVh::setEnabledUnderTests(false);
}

TEST_F(GamePersistenceTest, ASagaThatCannotBeReadIsSetAsideAndNeverOverwritten)
{
    Game& game = start(29);
    playToYear(game, 2);
    const QString slot = game.saveSlot();
    const QString sagaPath = QDir(slot).filePath(QStringLiteral("Snapshot.txt"));
    const QByteArray story = ReadFileBytes(sagaPath);
    ASSERT_TRUE(story.startsWith("0000\n"));
    QByteArray changedFirstByte = story;
    changedFirstByte[0] = '9';
    ASSERT_GT(story.size(), 100);
    const struct {
        const char* what;
        QByteArray bytes;
        QString why;
    } cases[] = {// Still a saga's beginning, but the save wrote more beside it. (First: each case plays and
                 // saves on with a new saga.)
                 {"cut to 100 bytes", story.left(100),
                  QStringLiteral("is cut short (100 of the %1 bytes saved with the game)").arg(story.size())},
                 {"UTF-16",
                  QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(QString::fromUtf8(story).utf16()), story.size() * 2),
                  QStringLiteral("is not a saga file")},
                 {"a changed first byte", changedFirstByte, QStringLiteral("is not a saga file")}};
    for (const auto& c : cases) {
        WriteFileBytes(sagaPath, c.bytes);
        Game* loaded = loadSnapshot(slot);
        ASSERT_NE(loaded, nullptr) << c.what << ": the game itself loads";
        const QString aside = QDir(slot).filePath(QStringLiteral("Snapshot-unreadable.txt"));
        EXPECT_EQ(ReadFileBytes(aside), c.bytes) << c.what;
        // The game goes on with a new saga, not with what was left of the old one.
        EXPECT_FALSE(loaded->saga().fileContents().startsWith(story.left(100))) << c.what;
        // A loaded game logs into its slot's debug log.
        EXPECT_TRUE(QString::fromUtf8(ReadFileBytes(QDir(slot).filePath(QStringLiteral("debugLog.txt"))))
                        .contains(c.why + QStringLiteral("; it is kept as Snapshot-unreadable.txt")))
            << c.what;

        // Play and save on: the new saga takes the file's place, the old one stays aside.
        playToYear(*loaded, loaded->year() + 1);
        EXPECT_TRUE(ReadFileBytes(sagaPath).startsWith("0000\n")) << c.what;
        EXPECT_EQ(ReadFileBytes(aside), c.bytes) << c.what;
        QFile::remove(aside);
    }

    // A saga that is not there at all: one line says so.
    QFile::remove(sagaPath);
    ASSERT_NE(loadSnapshot(slot), nullptr);
    const QString log = QString::fromUtf8(ReadFileBytes(QDir(slot).filePath(QStringLiteral("debugLog.txt"))));
    EXPECT_TRUE(log.contains(QStringLiteral("Unable to read the saga %1: there is no such file; the game goes on with a new saga").arg(sagaPath)))
        << log.right(2000).toStdString();
    EXPECT_EQ(log.count(sagaPath + QStringLiteral(" not found")), 0);
}

// A save records the size of the saga written beside it: the saga it goes with is checked
// against it, and a game of the same saga saved again records it again.
TEST_F(GamePersistenceTest, ASaveRecordsTheSizeOfItsSaga)
{
    Game& game = start(31);
    playToYear(game, 2);
    const QString slot = game.saveSlot();
    const QByteArray saga = ReadFileBytes(QDir(slot).filePath(QStringLiteral("Snapshot.txt")));
    Game* loaded = loadSnapshot(slot);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->sagaBytesAtSave(), saga.size());
    EXPECT_EQ(loaded->saga().fileContents(), saga);
}
