// The names of the sample chapter's world map laid out as a map draws them, a year into a game
// with the clans' names shown, in a frame of the tablet's Map screen's size at zoom 1 and at the
// zoom that fits the whole map: the whole map's layout (MapView::labelLayout), and the labels
// fitted to the part the frame shows (MapView::drawnLabels, which lays out the whole map again
// and is asked at every paint of the map and every placement of a balloon over it). The names
// are shaped before the timing, as the idle passes shape them ahead. The counters give the mean
// and the 95th percentile in milliseconds and the mean's share of a 60 Hz frame (16.7 ms).
#include "UiBenchSupport.h"
#include "map/WorldMap.h"
#include "ui/screens/MapMaker.h"
#include "ui/screens/MapScroller.h"
#include "ui/screens/MapView.h"

#include <QPainter>

#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

// A game a year in, and a map frame of the tablet's Map screen's size over its map.
struct LabelBench {
    QTemporaryDir slot;
    MapScroller scroller;
    MapView* view = nullptr;

    LabelBench()
    {
        StartUiBenchGame(slot.path(), 46);
        LogIntoBenchFolder();
        MapMaker::initializeWithChapter(WorldMap::sharedMap()->dataSetID());
        scroller.resize(690, 734);
        scroller.setContentSize(MapMaker::mapSize());
        view = new MapView(&scroller);
        view->setShowClanNames(true);
        // The names shaped, as the idle passes leave them.
        view->drawnLabels();
    }
    ~LabelBench()
    {
        MapMaker::resetForTesting();
        Game::reset();
    }
};

void Report(benchmark::State& state, const std::vector<double>& ms, qsizetype labels)
{
    const BenchTimes s = MeanAndP95(ms);
    state.counters["mean_ms"] = s.mean;
    state.counters["p95_ms"] = s.p95;
    state.counters["frame_share_pct"] = 100.0 * s.mean / kUiBenchFrameMs;
    state.counters["labels"] = double(labels);
}

// Arg: 1 for zoom 1, 0 for the zoom that shows the whole map.
void SetZoom(LabelBench& bench, const benchmark::State& state)
{
    const QSizeF map = bench.scroller.contentSize();
    const double fit = std::min(bench.scroller.width() / map.width(), bench.scroller.height() / map.height());
    bench.scroller.setMinimumZoomScale(std::min(fit, 1.0));
    bench.scroller.setZoomScale(state.range(0) ? 1.0 : fit);
    bench.scroller.setContentOffset(QPointF(100, 50));
}

// Times `labels` (the names a call lays out) on a map at the benchmark's zoom.
template <typename Labels>
void TimeLabels(benchmark::State& state, Labels labels)
{
    LabelBench bench;
    if (bench.scroller.contentSize().isEmpty()) {
        state.SkipWithError("no map");
        return;
    }
    SetZoom(bench, state);
    std::vector<double> ms;
    qsizetype count = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const QList<MapView::PlacedLabel> laid = labels(*bench.view);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        count = laid.size();
        benchmark::DoNotOptimize(laid.constData());
    }
    Report(state, ms, count);
    state.SetLabel(state.range(0) ? "zoom 1" : "whole map in the frame");
}

void BM_WholeMapsLayout(benchmark::State& state)
{
    TimeLabels(state, [](const MapView& view) { return view.labelLayout({}); });
}

void BM_DrawnLabels(benchmark::State& state)
{
    TimeLabels(state, [](const MapView& view) { return view.drawnLabels(); });
}

// The names' pictures filled as a map first shows at a scale: the whole map's layout drawn into
// a picture at a scale no picture was filled at before (each iteration a little larger), so that
// every name that shows is filled anew, on the main thread and the pool's free threads, as a
// dialog's map fills them at its first paint: the wall time and the main thread's CPU.
void BM_NamesFilledAtANewScale(benchmark::State& state)
{
    LabelBench bench;
    if (bench.scroller.contentSize().isEmpty()) {
        state.SkipWithError("no map");
        return;
    }
    SetZoom(bench, state);
    const QRectF shown = bench.view->shownArea().isEmpty() ? QRectF(QPointF(100, 50), QSizeF(bench.scroller.size())) : bench.view->shownArea();
    std::vector<double> ms, cpu;
    const qint64 filledBefore = MapView::labelPicturesFilled();
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double scale = 1.0 + 0.0137 * ++step;
        QImage picture((shown.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.translate(-shown.topLeft());
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuMilliseconds();
        bench.view->drawAnnotations(p, shown);
        cpu.push_back(ThreadCpuMilliseconds() - cpuStart);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    Report(state, ms, bench.view->drawnLabels().size());
    state.counters["main_thread_cpu_mean_ms"] = MeanAndP95(cpu).mean;
    state.counters["pictures_filled_each"] = double(MapView::labelPicturesFilled() - filledBefore) / double(std::max<size_t>(1, ms.size()));
}

}  // namespace

BENCHMARK(BM_NamesFilledAtANewScale)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_WholeMapsLayout)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_DrawnLabels)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(200);

int main(int argc, char** argv) { return RunUiBenchmarks(argc, argv); }
