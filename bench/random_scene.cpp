// The random scene over a generated catalogue of 3,000 scenes with mixed tags and conditions:
// the time of one whole choice (the weighted list, the draws and the condition checks), beside
// building the weighted list alone and one condition check, measured in the same run. The
// choice's counter "frame_pct" is its CPU time as a share of one 60 Hz frame (16.7 ms).
#include "BenchMain.h"
#include "platform/Bundle.h"
#include "game/Game.h"
#include "script/OSL.h"
#include "SampleBundle.h"
#include "platform/RunningUnitTests.h"
#include "scenec/SceneAssembler.h"
#include "script/SceneTriggers.h"
#include "script/ScriptManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

constexpr int kScenes = 3000;

// Scene sources: every scene has a condition or is news, tags of every kind the weights read.
QString GeneratedScenes()
{
    QString text;
    for (int i = 0; i < kScenes; ++i) {
        QStringList tags;
        if (i % 7 == 0) tags << QStringLiteral("heavyrotation");
        if (i % 13 == 0) tags << QStringLiteral("superheavyrotation");
        if (i % 5 == 0) tags << QStringLiteral("@early");
        if (i % 11 == 0) tags << QStringLiteral("@disaster");
        if (i % 23 == 0) tags << QStringLiteral("@ridinghigh");
        if (i % 29 == 0) tags << QStringLiteral("wandering");
        const bool news = i % 17 == 0;
        if (news) tags << QStringLiteral("randomscene");
        text += QStringLiteral("scene %1_Bench%2\n").arg(news ? QStringLiteral("news") : QStringLiteral("scene")).arg(i);
        if (!tags.isEmpty()) text += QStringLiteral("tags %1\n").arg(tags.join(QLatin1Char(' ')));
        switch (i % 4) {
        case 0: text += QStringLiteral("condition TRUE\n"); break;
        case 1: text += QStringLiteral("condition benchValue >= %1\n").arg(i % 10); break;
        case 2: text += QStringLiteral("condition benchFlag == 1 OR benchValue > 3\n"); break;
        default: text += QStringLiteral("condition (benchValue * 2) - %1 > 0 AND benchFlag == 0\n").arg(i % 12); break;
        }
        text += QStringLiteral("    Text \"Scene %1.\"\n    benchRuns += 1\n    R\n").arg(i);
    }
    return text;
}

// A copy of the sample chapter's bundle whose scene files hold the sample's scenes and the
// generated ones, with a game of it started.
class BenchGame {
public:
    BenchGame()
    {
        CopyBuiltSampleBundle(m_dir.path());
        QStringList sources = SampleSceneSources();
        const QString generated = m_dir.filePath(QStringLiteral("bench.scene"));
        QFile out(generated);
        if (out.open(QIODevice::WriteOnly)) out.write(GeneratedScenes().toUtf8());
        out.close();
        sources << generated;
        QStringList messages;
        if (!CompileSceneFiles(sources, m_dir.filePath(QStringLiteral("GD-Galdric")), 77, &messages))
            qFatal("%s", qPrintable(messages.join(QLatin1Char('\n'))));
        Bundle::setMainBundlePath(m_dir.path());

        Game::setSeedForNextGame(1);
        game = &Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 0);
        LogIntoBenchFolder();  // each choice logs its line, as in play
        Game::setVariableToInteger(QStringLiteral("benchValue"), 5);
        // A catalogue in play: some scenes wait to repeat, some ran often.
        ScriptManager& scripts = game->scripts();
        for (int i = 0; i < kScenes; ++i) {
            SceneMetadata* scene = scripts.metadataForNameReportError(
                QStringLiteral("%1_Bench%2").arg(i % 17 == 0 ? QStringLiteral("news") : QStringLiteral("scene")).arg(i), false);
            if (i % 4 == 3) scene->noRepeat = 5;
            if (i % 3 == 0) scene->used = 4;
        }
    }
    ~BenchGame()
    {
        Game::reset();
        Bundle::setMainBundlePath(QString());
    }

    Game* game = nullptr;

private:
    QTemporaryDir m_dir;
};

BenchGame& benchGame()
{
    static BenchGame bench;
    return bench;
}

// This thread's CPU time in seconds.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void BM_RandomSceneChoice(benchmark::State& state)
{
    Game& game = *benchGame().game;
    const double start = ThreadCpuSeconds();
    for (auto _ : state) {
        game.setLastRandomScene(QString());
        benchmark::DoNotOptimize(game.randomScene());
    }
    const double perChoice = (ThreadCpuSeconds() - start) / double(state.iterations());
    state.SetLabel("one choice among 3,000 scenes");
    constexpr double kFrameSeconds = 1.0 / 60.0;
    state.counters["frame_pct"] = 100.0 * perChoice / kFrameSeconds;
}

// The list the choice draws from, as the game builds it.
void BM_WeightedListOnly(benchmark::State& state)
{
    Game& game = *benchGame().game;
    RandomSceneWeights weights;
    weights.ridingHigh = true;
    for (auto _ : state) benchmark::DoNotOptimize(RandomScenesAdjusted(game.scripts(), game.osl(), game.year(), weights));
}

void BM_OneConditionCheck(benchmark::State& state)
{
    Game& game = *benchGame().game;
    const QString name = QStringLiteral("scene_Bench3");
    for (auto _ : state) benchmark::DoNotOptimize(CheckConditionForScene(game.scripts(), name, game.osl()));
}

BENCHMARK(BM_RandomSceneChoice)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WeightedListOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneConditionCheck)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("VARNHOL_HOME", QDir::temp().filePath(QStringLiteral("varnhol-bench-home")).toUtf8());
    QCoreApplication app(argc, argv);
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
