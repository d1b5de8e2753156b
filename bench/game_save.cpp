// Saving and loading a whole game of the sample chapter at year 30, beside a raw write and read
// of the very same bytes in the same run. The counters report the file's size.
#include "BenchMain.h"
#include "platform/Bundle.h"
#include "game/Game.h"
#include "game/HeadlessSession.h"
#include "platform/RunningUnitTests.h"
#include "utilities/SaveFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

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
    Game& game = Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 0);
    game.setSaveSlot(folder().path());
    HeadlessSession session(game, 30, nullptr);
    session.playYears(30);
    path = QDir(folder().path()).filePath(QStringLiteral("Snapshot.vh"));
    game.saveToURL(path);
    return path;
}

void BM_GameSave(benchmark::State& state)
{
    savedGame();
    const QString path = QDir(folder().path()).filePath(QStringLiteral("Bench.vh"));
    for (auto _ : state) benchmark::DoNotOptimize(Game::sharedGame().saveToURL(path));
    state.counters["bytes"] = double(QFileInfo(path).size());
}

void BM_GameLoad(benchmark::State& state)
{
    const QString path = savedGame();
    for (auto _ : state) {
        GameLoadError error;
        Game* game = Game::loadFromSlot(folder().path(), QFileInfo(path).fileName(), &error, false);
        if (!game) state.SkipWithError(qPrintable(error.description));
        benchmark::DoNotOptimize(game);
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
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

BENCHMARK(BM_GameSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWriteSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadSameBytes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qputenv("VARNHOL_HOME", QDir(folder().path()).filePath(QStringLiteral("home")).toLocal8Bit());
    const bool ran = RunBenchmarks(argc, argv);
    Game::reset();
    return ran ? 0 : 1;
}
