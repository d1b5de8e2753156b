// The program's start: the time from starting the game program until it reports its main menu
// shown (offscreen, a fresh home folder, the build's sample bundle), beside the headless
// player's whole start on the same bundle (a new game made and saved, no turn played), measured
// in the same run. Both are whole processes, so the times include loading the program and Qt.
#include "BenchMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QProcessEnvironment StartupEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VARNHOL_HOME"), home);
    return env;
}

void BM_GameProgramToMainMenu(benchmark::State& state)
{
    const QString program = QStringLiteral(VARNHOL_BINARY_DIR "/varnhol");
    for (auto _ : state) {
        QTemporaryDir home;
        QProcess process;
        process.setProcessEnvironment(StartupEnvironment(home.path()));
        QElapsedTimer timer;
        timer.start();
        process.start(program, {QStringLiteral("--bundle"), QStringLiteral(VARNHOL_BUILD_CONTENT_DIR), QStringLiteral("--quit-at-menu")});
        QByteArray out;
        double seconds = -1;
        while (seconds < 0 && process.waitForReadyRead(20000)) {
            out += process.readAllStandardOutput();
            if (out.contains("main menu shown")) seconds = timer.nsecsElapsed() / 1e9;
        }
        process.waitForFinished(20000);
        if (seconds < 0) {
            state.SkipWithError("the game program did not show its main menu");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.SetLabel("varnhol --quit-at-menu, offscreen");
}

void BM_HeadlessPlayerStart(benchmark::State& state)
{
    const QString program = QStringLiteral(VARNHOL_BINARY_DIR "/varnhol-play");
    for (auto _ : state) {
        QTemporaryDir home;
        QProcess process;
        process.setProcessEnvironment(StartupEnvironment(home.path()));
        QElapsedTimer timer;
        timer.start();
        process.start(program, {QStringLiteral("--bundle"), QStringLiteral(VARNHOL_BUILD_CONTENT_DIR), QStringLiteral("--turns"),
                                QStringLiteral("0")});
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            state.SkipWithError("the headless player did not start");
            return;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    state.SetLabel("varnhol-play --turns 0");
}

BENCHMARK(BM_GameProgramToMainMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_HeadlessPlayerStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
