// The bounds of the Lua data files at their real values: how long each hostile file of the fuzz
// corpus (tests/fuzz/LuaData/hostile-*.lua) runs before a bound stops it, beside the load of the
// sample chapter's largest real data file (GD.lua) in the same run. Each hostile file is run
// once (a few seconds at most: the processor-time bound); the counter "stopped" is 1 when it was
// refused, as it must be.
#include "BenchMain.h"
#include "utilities/CVLua.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <benchmark/benchmark.h>

namespace {

QString corpusFolder() { return QDir(QStringLiteral(VARNHOL_CONTENT_DIR "/../tests/fuzz/LuaData")).absolutePath(); }

// The real data file, read and run afresh each time.
void BM_RealDataFile(benchmark::State& state)
{
    const QString path = QStringLiteral(VARNHOL_CONTENT_DIR "/GD.lua");
    for (auto _ : state) {
        CVLua::forgetLoadedFiles();
        benchmark::DoNotOptimize(CVLua::loadFromURL(path));
    }
}

void RunHostileFile(benchmark::State& state, const QString& path)
{
    bool stopped = false;
    QString reason;
    for (auto _ : state) {
        CVLua::resetForTesting();
        try {
            CVLua::loadFromURL(path);
        } catch (const LuaLoadException& e) {
            stopped = true;
            reason = e.reason();
        }
    }
    state.counters["stopped"] = stopped ? 1 : 0;
    state.SetLabel(qPrintable(reason.mid(path.size() + 2)));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    LogIntoBenchFolder();
    benchmark::RegisterBenchmark("BM_RealDataFile", BM_RealDataFile)->Unit(benchmark::kMillisecond);
    const QDir corpus(corpusFolder());
    for (const QString& name : corpus.entryList({QStringLiteral("hostile-*.lua")}, QDir::Files, QDir::Name)) {
        const QString path = corpus.filePath(name);
        benchmark::RegisterBenchmark(qPrintable(QStringLiteral("BM_Hostile/%1").arg(QFileInfo(name).completeBaseName())),
                                     [path](benchmark::State& state) { RunHostileFile(state, path); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
