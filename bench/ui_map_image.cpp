// The world map's picture of the sample chapter at 2x: a full build (the composite of the base
// chart, the explored land hex by hex, the inaccessible and dead hexes and the overlays), and a
// rebuild after one zone changes hands (from the request to the finished picture on the main
// thread, with the main thread's own share: the snapshot it takes). Beside them, in the same run,
// the least any build must do: reading the base chart and drawing it once. The counters give the
// mean and the 95th percentile in milliseconds and the mean's share of a 60 Hz frame (16.7 ms).
#include "BenchMain.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "headless/HeadlessTurnDriver.h"
#include "map/MapServices.h"
#include "map/MapZone.h"
#include "map/WorldMap.h"
#include "model/Clan.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "ui/screens/MapMaker.h"
#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

namespace mapimagebench {

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kScale = 2;

// A game in a fresh slot, a year in: the map explored as a player's would be.
struct BenchGame {
    QTemporaryDir slot;
    Game* game = nullptr;
    BenchGame()
    {
        Game::setSeedForNextGame(46);
        game = &Game::startWithChapterID(QStringLiteral("Galdric"), slot.path(), QString(), 100);
        HeadlessTurnDriver player(*game, 46);
        player.setTakesDecisions(false);
        for (int i = 0; i < 20 && (game->season() == kSacredTime || game->year() < 1); ++i) player.playTurn();
        LogIntoBenchFolder();
        MapMaker::setScreenScale(kScale);
        // The maker of the chapter's pictures, its first build done.
        MapMaker::initializeWithChapter(WorldMap::sharedMap()->dataSetID());
        QElapsedTimer wait;
        wait.start();
        while (MapMaker::isPending() && wait.elapsed() < 30000) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
    }
    ~BenchGame()
    {
        MapMaker::resetForTesting();
        Game::reset();
    }
};

double Ms(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Report(benchmark::State& state, const std::vector<double>& ms, const char* prefix = "build")
{
    const BenchTimes s = MeanAndP95(ms);
    state.counters[std::string(prefix) + "_mean_ms"] = s.mean;
    state.counters[std::string(prefix) + "_p95_ms"] = s.p95;
    state.counters[std::string(prefix) + "_frame_share_pct"] = 100.0 * s.mean / kFrameMs;
}

// The reference: the base chart read from its file and drawn once into a picture of its size.
void BM_ReferenceBaseChartReadAndDrawn(benchmark::State& state)
{
    BenchGame bench;
    const MapLayers layers = MapMaker::layersForCurrentGame();
    if (layers.basePath.isEmpty()) {
        state.SkipWithError("no base chart");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const QImage base(layers.basePath);
        QImage out(base.size(), QImage::Format_RGB32);
        QPainter p(&out);
        p.drawImage(0, 0, base);
        p.end();
        benchmark::DoNotOptimize(out.constBits());
        ms.push_back(Ms(start));
    }
    Report(state, ms);
    state.SetLabel("base chart at 2x, read and drawn");
}

// A full build of the sample chapter's map at 2x, as the worker runs it.
void BM_FullMapBuildAt2x(benchmark::State& state)
{
    BenchGame bench;
    const MapLayers layers = MapMaker::layersForCurrentGame();
    if (layers.scale != kScale) {
        state.SkipWithError("the maker does not build at 2x");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QString error;
        const QImage image = MapComposer::compose(layers, [] { return false; }, &error);
        ms.push_back(Ms(start));
        if (image.isNull()) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    Report(state, ms);
    state.SetLabel("sample chapter's map at 2x, composed");
}

// One zone changes hands (a neighbour annexes another clan's lands, then gives them back) and
// the maker builds again: the time from the request to the picture's arrival on the main
// thread, and the main thread's own share of it (the snapshot of the game it hands the worker).
void BM_RebuildAfterAZoneChangesHands(benchmark::State& state)
{
    BenchGame bench;
    PlayerClan* us = PlayerClan::playerClan();
    Clan* from = nullptr;
    Clan* annexer = nullptr;
    for (Clan* clan : us->clansKnown()) {
        if (clan->mapZones().isEmpty()) continue;
        if (!from) from = clan;
        else if (!annexer) annexer = clan;
    }
    if (!from || !annexer) {
        state.SkipWithError("no two clans with lands");
        return;
    }
    bool rebuilt = false;
    const auto token = NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(kMapRebuiltNotification),
                                                                       [&rebuilt](const Notification&) { rebuilt = true; });
    std::vector<double> latency;
    std::vector<double> snapshot;
    bool annexed = false;
    for (auto _ : state) {
        rebuilt = false;
        const auto start = std::chrono::steady_clock::now();
        if (annexed) annexer->cancelAnnexationFrom(*from);
        else annexer->annexZonesFromPermanently(*from, false);
        annexed = !annexed;
        MapServices::setNeedsRebuild();
        while (!rebuilt && Ms(start) < 30000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (!rebuilt) QThread::usleep(200);
        }
        latency.push_back(Ms(start));
        state.PauseTiming();
        const auto taken = std::chrono::steady_clock::now();
        const MapLayers layers = MapMaker::layersForCurrentGame();
        snapshot.push_back(Ms(taken));
        benchmark::DoNotOptimize(layers.states.constData());
        state.ResumeTiming();
    }
    NotificationCenter::defaultCenter().removeObserver(token);
    if (annexed) annexer->cancelAnnexationFrom(*from);
    Report(state, latency, "rebuild");
    Report(state, snapshot, "main_thread_snapshot");
    state.SetLabel("one zone changes hands, request to picture at 2x");
}

BENCHMARK(BM_ReferenceBaseChartReadAndDrawn)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FullMapBuildAt2x)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_RebuildAfterAZoneChangesHands)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace mapimagebench

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VARNHOL_HOME", QDir::temp().filePath(QStringLiteral("varnhol-bench-home")).toUtf8());
    QApplication app(argc, argv);
    Bundle::setMainBundlePath(QStringLiteral(VARNHOL_BUILD_CONTENT_DIR));
    FontBook::loadFromBundle();
    GameUI::registerDefaults();
    GameUI::loadFromLua();
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
