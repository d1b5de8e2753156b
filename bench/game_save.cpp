// Saving and loading a whole game of the sample chapter at year 30, beside a raw write and read
// of the very same bytes in the same run. The counters report the file's size.
//
// A save as the game makes it (the snapshot, its saga and "saveInfo.plist" into the slot, one
// unit) goes beside the reference of the guarantee it keeps: each of the same three files
// written whole to a temporary file, synced and renamed over the old one (BM_SlotSaveVsThreeFiles
// runs both in turn in each iteration and gives their ratio). A load goes beside
// the chapter's data that every load reads (the chapter and its rule tables, read afresh), the
// raw read, and a load that reads the chapter's data files afresh as the first load does.
#include "BenchMain.h"
#include "platform/Bundle.h"
#include "game/Game.h"
#include "game/GameSlot.h"
#include "headless/HeadlessSession.h"
#include "map/MapHex.h"
#include "map/WorldMap.h"
#include "model/Clan.h"
#include "model/Lineage.h"
#include "script/OSL.h"
#include "utilities/PersistentObject.h"
#include "platform/RunningUnitTests.h"
#include "script/Chapter.h"
#include "utilities/CVLua.h"
#include "utilities/RuntimeHelpers.h"
#include "utilities/SaveFile.h"
#include "utilities/SaveManager.h"
#include "utilities/SavedGame.h"
#include "platform/PropertyList.h"
#include "platform/AtomicFileSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>
#include <functional>
#include <optional>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The game at year 30, played once for the whole run; its saved file.
QString savedGame()
{
    static QString path;
    if (!path.isEmpty()) return path;
    Game::setSeedForNextGame(30);
    // Started in its folder: the game's messages go to that folder's log, as a player's do.
    Game& game = Game::startWithChapterID(QStringLiteral("Galdric"), folder().path(), QString(), 0);
    HeadlessSession session(game, 30, nullptr);
    session.playYears(30);
    path = QDir(folder().path()).filePath(QStringLiteral("Snapshot.vh"));
    game.saveToURL(path);
    return path;
}

// The slot the save benchmarks write to, its manager, and the files of one save.
SaveManager& slotManager()
{
    static SaveManager manager(folder().path(), QStringLiteral("Galdric"), QStringLiteral("GaldricTrainer"));
    return manager;
}

QString slotFolder() { return QDir(folder().path()).filePath(QStringLiteral("Slot")); }

// The game saves into the slot with the slot's log open, as a player's game does: what putting
// the slot in order logs goes there.
void saveIntoSlot(Game& game)
{
    QDir().mkpath(slotFolder());
    game.setSaveSlot(slotFolder());
    Log::logToFolder(slotFolder());
}

// A load replaces the running game and closes its logs: they are opened again outside the
// timed code, so that the next load's messages are written where a player's would be.
void reopenLogAfterLoad(benchmark::State& state)
{
    state.PauseTiming();
    Log::logToFolder(folder().path());
    state.ResumeTiming();
}

void BM_SlotSave(benchmark::State& state)
{
    savedGame();
    Game& game = Game::sharedGame();
    saveIntoSlot(game);
    QString error;
    for (auto _ : state)
        if (!slotManager().saveGame(game.slotGame(), SaveManager::SaveKind::Snapshot, &error)) state.SkipWithError(qPrintable(error));
    qint64 bytes = 0;
    for (const QFileInfo& file : QDir(slotFolder()).entryInfoList(QDir::Files)) bytes += file.size();
    state.counters["bytes"] = double(bytes);
}

// The reference's files: the three files of a snapshot as the slot holds them, each with the
// path it is written to (in a folder of its own); their bytes in all in `total`.
QList<QPair<QByteArray, QByteArray>> referenceFiles(qint64& total)
{
    Game& game = Game::sharedGame();
    saveIntoSlot(game);
    slotManager().saveGame(game.slotGame(), SaveManager::SaveKind::Snapshot);
    QList<QPair<QByteArray, QByteArray>> files;  // path, bytes
    total = 0;
    const QDir reference(QDir(folder().path()).filePath(QStringLiteral("Reference")));
    QDir().mkpath(reference.path());
    for (const char* name : {"Snapshot.vh", "Snapshot.txt", "saveInfo.plist"}) {
        QFile file(QDir(slotFolder()).filePath(QString::fromLatin1(name)));
        file.open(QIODevice::ReadOnly);
        files.append({QFile::encodeName(reference.filePath(QString::fromLatin1(name))), file.readAll()});
        total += files.last().second.size();
    }
    return files;
}

// Each file to a temporary file, synced, renamed; false when one could not be.
bool writeReferenceFiles(const QList<QPair<QByteArray, QByteArray>>& files)
{
    for (const auto& [path, bytes] : files) {
        const QByteArray temporary = path + ".tmp";
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() || ::fsync(fd) != 0 ||
            ::close(fd) != 0 || ::rename(temporary.constData(), path.constData()) != 0)
            return false;
    }
    return true;
}

// The reference: the three files of a snapshot, each to a temporary file, synced, renamed.
void BM_ThreeFilesSyncedAndRenamed(benchmark::State& state)
{
    savedGame();
    qint64 total = 0;
    const QList<QPair<QByteArray, QByteArray>> files = referenceFiles(total);
    for (auto _ : state)
        if (!writeReferenceFiles(files)) state.SkipWithError("cannot write the reference files");
    state.counters["bytes"] = double(total);
}

// This thread's CPU time in milliseconds.
double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A save and the reference in turn in each iteration, each timed by the CPU time it takes, so
// that both see the same load of the machine; "save/reference" is their ratio.
void BM_SlotSaveVsThreeFiles(benchmark::State& state)
{
    savedGame();
    Game& game = Game::sharedGame();
    qint64 total = 0;
    const QList<QPair<QByteArray, QByteArray>> files = referenceFiles(total);
    QString error;
    double save = 0;
    double reference = 0;
    for (auto _ : state) {
        const double start = threadCpuMilliseconds();
        if (!slotManager().saveGame(game.slotGame(), SaveManager::SaveKind::Snapshot, &error)) state.SkipWithError(qPrintable(error));
        const double middle = threadCpuMilliseconds();
        if (!writeReferenceFiles(files)) state.SkipWithError("cannot write the reference files");
        reference += threadCpuMilliseconds() - middle;
        save += middle - start;
    }
    const double iterations = double(state.iterations());
    state.counters["save_ms"] = save / iterations;
    state.counters["reference_ms"] = reference / iterations;
    state.counters["save/reference"] = reference > 0 ? save / reference : 0;
    state.counters["bytes"] = double(total);
}

void BM_GameSave(benchmark::State& state)
{
    savedGame();
    const QString path = QDir(folder().path()).filePath(QStringLiteral("Bench.vh"));
    for (auto _ : state) benchmark::DoNotOptimize(Game::sharedGame().saveToURL(path));
    state.counters["bytes"] = double(QFileInfo(path).size());
}

// A turn's save as the headless player writes it between its Sacred Times: a deferred set of the
// snapshot's bytes, "saveInfo.plist" and a few bytes added to the saga, into a slot that already
// holds the synced files. Timed by the thread's CPU time (the writer's work, not the game's); the
// bytes are the year-30 game's, the same every iteration.
void BM_DeferredSetOfATurn(benchmark::State& state)
{
    savedGame();
    const QByteArray stream = Game::sharedGame().saveStreamBytes();
    const QByteArray info = SavedGame::saveInfoBytesForGame(Game::sharedGame().slotGame());
    QTemporaryDir slot;
    const QByteArray saga(20000, 's');
    {
        AtomicFileSet synced(slot.path());
        synced.add(QStringLiteral("Snapshot.vh"), stream);
        synced.add(QStringLiteral("Snapshot.txt"), saga);
        synced.add(QStringLiteral("saveInfo.plist"), info);
        if (!synced.commit()) state.SkipWithError("cannot write the synced set");
    }
    double cpuMs = 0;
    int turn = 0;
    for (auto _ : state) {
        AtomicFileSet set(slot.path());
        set.add(QStringLiteral("Snapshot.vh"), stream);
        set.addToEnd(QStringLiteral("Snapshot.txt"), saga.size(), QByteArray("Year ") + QByteArray::number(++turn));
        set.add(QStringLiteral("saveInfo.plist"), info);
        const double start = threadCpuMilliseconds();
        const bool written = set.commit(nullptr, AtomicFileSet::Durability::Deferred);
        cpuMs += threadCpuMilliseconds() - start;
        if (!written) state.SkipWithError("cannot write the deferred set");
    }
    state.counters["cpu_us"] = cpuMs * 1000 / double(qMax<qint64>(state.iterations(), 1));
    state.counters["bytes"] = double(stream.size() + info.size());
}

// The saved game's bytes alone, built in memory as every save builds them first.
void BM_GameSaveBytes(benchmark::State& state)
{
    savedGame();
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray bytes = Game::sharedGame().saveStreamBytes();
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.counters["bytes"] = double(size);
}

// Where the saved game's bytes go in a game being played. After each turn (played outside the
// timing) one part of the bytes is built alone and timed by the thread's CPU time, as the save
// after that turn meets it: its records' data no longer in the cache. The parts take turns from
// one turn to the next, the whole stream among them; a game that ends is followed by the next
// seed's. The counters give each part's time a save in microseconds ("variables" is part of
// "gameRecord"), and the share of the whole stream's bytes that the records' property lists
// make (what goes through the classes' property tables; the rest is written from their members).
// And what bytes kept per record from the save before could have spared: each turn (untimed)
// the stream is cut where each persistent record begins, and "unchangedRecordShare" is the share
// of its bytes that lie in pieces equal to the same record's piece a turn before (a piece runs
// from its record's start to the next record's).
void BM_GameSaveBytesAfterATurn(benchmark::State& state)
{
    struct Part {
        const char* name;
        std::function<void(const Game&, SaveFile&)> write;
    };
    const std::array<Part, 7> parts{{
        {"whole", [](const Game& game, SaveFile& file) { const_cast<Game&>(game).writeSaveStream(file); }},
        {"gameRecord", [](const Game& game, SaveFile& file) { game.saveTo(file); }},
        {"variables", [](const Game& game, SaveFile& file) { game.osl().saveTo(file); }},
        {"playerClan", [](const Game&, SaveFile& file) { Clan::playerClan()->saveTo(file); }},
        {"otherClans", [](const Game&, SaveFile& file) { Clan::saveAllTo(file); }},
        {"map", [](const Game&, SaveFile& file) {
             WorldMap::sharedMap()->saveTo(file);
             MapHex::saveTo(file);
         }},
        {"lineages", [](const Game&, SaveFile& file) { Lineage::saveRegistryTo(file); }},
    }};
    std::array<double, parts.size()> cpuMs{};
    std::array<int, parts.size()> saves{};
    double propertyBytes = 0;
    double streamBytes = 0;
    quint32 seed = 40;
    std::unique_ptr<HeadlessSession> session;
    int turn = 0;
    QHash<const PersistentObject*, QByteArray> lastPieces;
    double piecesBytes = 0;
    double unchangedBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!session || Game::sharedGame().winLose() != kContinuing) {
            lastPieces.clear();
            session.reset();
            Game::reset();
            Game::setSeedForNextGame(++seed);
            Game& game = Game::startWithChapterID(QStringLiteral("Galdric"), folder().path(), QString(), 0);
            session = std::make_unique<HeadlessSession>(game, seed, nullptr);
        }
        session->playTurn();
        const Game& game = Game::sharedGame();
        const size_t which = size_t(turn++) % parts.size();
        SaveFile file;
        file.openForSaveToMemory(QStringLiteral("part"));
        state.ResumeTiming();
        const double start = threadCpuMilliseconds();
        parts[which].write(game, file);
        cpuMs[which] += threadCpuMilliseconds() - start;
        ++saves[which];
        state.PauseTiming();
        file.close();
        if (which == 0) {
            streamBytes += double(file.savedBytes().size());
            // The records the stream holds, followed through a build of their own.
            std::vector<const PersistentObject*> records;
            SaveFile followed;
            followed.openForSaveToMemory(QStringLiteral("records"));
            followed.setRecordObserver([&records](const PersistentObject& record) { records.push_back(&record); });
            game.saveTo(followed);
            game.saveWorldTo(followed);
            game.saveBattleTo(followed);
            followed.cancel();
            for (const PersistentObject* record : records) {
                SaveFile properties;
                properties.openForSaveToMemory(QStringLiteral("properties"));
                const qint64 header = properties.position();
                record->savePropertiesTo(properties);
                propertyBytes += double(properties.position() - header);
                properties.cancel();
            }
        }
        // After the timed part, so that it finds the records' data as the save meets it.
        {
            SaveFile cut;
            cut.openForSaveToMemory(QStringLiteral("records"));
            std::vector<std::pair<const PersistentObject*, qint64>> starts;
            cut.setRecordObserver([&](const PersistentObject& record) { starts.emplace_back(&record, cut.position()); });
            game.saveTo(cut);
            game.saveWorldTo(cut);
            game.saveBattleTo(cut);
            cut.close();
            const QByteArray bytes = cut.savedBytes();
            QHash<const PersistentObject*, QByteArray> pieces;
            for (size_t i = 0; i < starts.size(); ++i) {
                const qint64 end = i + 1 < starts.size() ? starts[i + 1].second : qint64(bytes.size());
                const QByteArray piece = bytes.mid(starts[i].second, end - starts[i].second);
                if (!lastPieces.isEmpty()) {
                    piecesBytes += double(piece.size());
                    if (lastPieces.value(starts[i].first) == piece) unchangedBytes += double(piece.size());
                }
                pieces.insert(starts[i].first, piece);
            }
            lastPieces = std::move(pieces);
        }
        state.ResumeTiming();
    }
    for (size_t i = 0; i < parts.size(); ++i)
        state.counters[std::string(parts[i].name) + "_us"] = saves[i] ? cpuMs[i] * 1e3 / saves[i] : 0;
    state.counters["propertyShare"] = streamBytes > 0 ? propertyBytes / streamBytes : 0;
    state.counters["unchangedRecordShare"] = piecesBytes > 0 ? unchangedBytes / piecesBytes : 0;
    session.reset();
    Game::reset();
}

// The slot's "saveInfo.plist" bytes alone, as every save builds them beside the saved game's.
void BM_SaveInfoBytes(benchmark::State& state)
{
    savedGame();
    const GameSlot slot(Game::sharedGame());
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray bytes = SavedGame::saveInfoBytesForGame(slot);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.counters["bytes"] = double(size);
}

// The same bytes through the record's map, the property list's general way: the peer of the above.
void BM_SaveInfoBytesThroughMap(benchmark::State& state)
{
    savedGame();
    const GameSlot slot(Game::sharedGame());
    for (auto _ : state) benchmark::DoNotOptimize(PropertyList::toXml(SavedGame::saveInfoForGame(slot)));
}

// "saveInfo.plist" written file after file as a game's saves write it: the save's date a second
// later every eighth save (a headless game saves many times a second) and the game's time every
// other save (two turns a season). Argument 0: a new writer for each file, every entry written
// anew; 1: one writer kept from file to file (as every save's is), an entry written alike in the
// file before taken from it.
void BM_SaveInfoFileAfterFile(benchmark::State& state)
{
    savedGame();
    const GameSlot slot(Game::sharedGame());
    const QVariantMap record = SavedGame::saveInfoForGame(slot);
    const QDateTime date = QDateTime::currentDateTimeUtc();
    std::vector<QVariantMap> files;
    for (int i = 0; i < 16; ++i) {
        QVariantMap file = record;
        file.insert(QStringLiteral("lastSave"), date.addSecs(i / 8).addMSecs(i % 8));
        file.insert(QStringLiteral("time"), QStringLiteral("%1, Sea Season (%2)").arg(1125 + i / 8).arg(i / 2 % 4));
        files.push_back(std::move(file));
    }
    const bool kept = state.range(0) == 1;
    PropertyList::DictionaryWriter keptWriter;
    size_t i = 0;
    for (auto _ : state) {
        const QVariantMap& file = files[i++ % files.size()];
        std::optional<PropertyList::DictionaryWriter> fresh;
        PropertyList::DictionaryWriter& writer = kept ? keptWriter : fresh.emplace();
        for (auto it = file.begin(); it != file.end(); ++it) writer.add(it.key(), it.value());
        benchmark::DoNotOptimize(writer.bytes());
    }
}

void BM_GameLoad(benchmark::State& state)
{
    const QString path = savedGame();
    for (auto _ : state) {
        GameLoadError error;
        Game* game = Game::loadFromSlot(folder().path(), QFileInfo(path).fileName(), &error, false);
        if (!game) state.SkipWithError(qPrintable(error.description));
        benchmark::DoNotOptimize(game);
        reopenLogAfterLoad(state);
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}

// A load as the first of the process makes it: every data file of the chapter read and run
// afresh.
void BM_GameLoadDataReadAfresh(benchmark::State& state)
{
    const QString path = savedGame();
    for (auto _ : state) {
        CVLua::forgetLoadedFiles();
        GameLoadError error;
        Game* game = Game::loadFromSlot(folder().path(), QFileInfo(path).fileName(), &error, false);
        if (!game) state.SkipWithError(qPrintable(error.description));
        benchmark::DoNotOptimize(game);
        reopenLogAfterLoad(state);
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}

// The chapter's data that every load reads before the file's records: the chapter itself and
// its rule tables, with the data files read and run afresh each time.
void BM_ChapterData(benchmark::State& state)
{
    savedGame();
    for (auto _ : state) {
        CVLua::forgetLoadedFiles();
        std::unique_ptr<Chapter> chapter = Chapter::initWithURL(BundleResourceURL(QStringLiteral("Galdric"), Chapter::extension()));
        if (!chapter) state.SkipWithError("no chapter");
        Game::loadRuleTablesOf(*chapter);
        benchmark::DoNotOptimize(chapter);
    }
}

void BM_RawWriteSameBytes(benchmark::State& state)
{
    QFile source(savedGame());
    source.open(QIODevice::ReadOnly);
    const QByteArray bytes = source.readAll();
    const QByteArray path = QDir(folder().path()).filePath(QStringLiteral("raw.bin")).toLocal8Bit();
    for (auto _ : state) {
        FILE* out = std::fopen(path.constData(), "wb");
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
        std::fclose(out);
    }
    state.counters["bytes"] = double(bytes.size());
}

void BM_RawReadSameBytes(benchmark::State& state)
{
    const QByteArray path = savedGame().toLocal8Bit();
    QByteArray buffer(qsizetype(QFileInfo(savedGame()).size()), Qt::Uninitialized);
    for (auto _ : state) {
        FILE* in = std::fopen(path.constData(), "rb");
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, size_t(buffer.size()), in));
        std::fclose(in);
    }
    state.counters["bytes"] = double(buffer.size());
}

}  // namespace

BENCHMARK(BM_SlotSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreeFilesSyncedAndRenamed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlotSaveVsThreeFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameSaveBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeferredSetOfATurn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveInfoBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveInfoBytesThroughMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveInfoFileAfterFile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChapterData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameLoadDataReadAfresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWriteSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadSameBytes)->Unit(benchmark::kMillisecond);
// Last: it plays games of its own in place of the year-30 game the others share.
BENCHMARK(BM_GameSaveBytesAfterATurn)->Unit(benchmark::kMicrosecond)->Iterations(7 * 60);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qputenv("VARNHOL_HOME", QDir(folder().path()).filePath(QStringLiteral("home")).toLocal8Bit());
    const bool ran = RunBenchmarks(argc, argv);
    Game::reset();
    return ran ? 0 : 1;
}
