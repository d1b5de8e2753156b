// A management dialog's opening, as a player's click makes it from the Clan screen, up to the
// end of the work it sets going (its slide, with the durations near zero, and the advice and
// delayed blocks it brings, as the frame budget's steps are timed), in the program's window (the
// game screen inside the scaling view at scale 1), on the tablet and on the phone: each dialog
// of the screen table opened a number of times (closed again untimed), in main-thread CPU.
// Beside the times, what an opening asks of the widgets: the paint events the widgets get, the
// pixels they are asked to paint, and the layouts they redo, per opening; how often the dialog's
// parchment (the sheet it stands on) is painted, on the screen or into a snapshot; and the
// renders into the layers' snapshots and the points they cover. The dialog to open can be
// narrowed with VARNHOL_BENCH_DIALOG (its class name), for a profile of one dialog.
#include "UiBenchSupport.h"
#include "ui/screens/VellumController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/ScreenTable.h"
#include "ui/toolkit/DeviceProfile.h"
#include "ui/toolkit/ViewLayer.h"

#include <QPaintEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace {

// Openings of each dialog: VARNHOL_BENCH_OPENINGS, or 6.
int OpeningsOfEach()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("VARNHOL_BENCH_OPENINGS", &ok);
    return ok && n > 0 ? n : 6;
}

// The timed opening, a function of its own so that a profile can pick out its samples.
[[gnu::noinline]] void OpenDialogAndSettle(GameScreenController& screen, int dialog)
{
    screen.showManagementScreen(dialog, true);
    SettleEventsAndAnimations();
}

double MainThreadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Counts the paint events and layout requests the application's widgets get, the pixels (in
// the widgets' own points) the paints cover, and the paints of a dialog's parchment.
class WidgetWork : public QObject {
public:
    double paints = 0, paintedPoints = 0, layouts = 0, groundPaints = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object->isWidgetType()) {
            if (event->type() == QEvent::Paint) {
                ++paints;
                const auto* vellum = qobject_cast<const VellumController*>(object->parent());
                if (vellum && vellum->sheet() == object) ++groundPaints;
                for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) paintedPoints += double(r.width()) * r.height();
            } else if (event->type() == QEvent::LayoutRequest) {
                ++layouts;
            }
        }
        return false;
    }
};

std::vector<const ScreenInfo*> Dialogs()
{
    const QString only = qEnvironmentVariable("VARNHOL_BENCH_DIALOG");
    std::vector<const ScreenInfo*> rows;
    for (const ScreenInfo& row : ScreenTable::rows()) {
        if (!row.className || row.isManagementScreen || row.transition != transition_Dialog) continue;
        if (!only.isEmpty() && only != QLatin1String(row.className)) continue;
        rows.push_back(&row);
    }
    return rows;
}

struct Openings {
    std::vector<double> cpu;
    double paints = 0, paintedPoints = 0, layouts = 0, groundPaints = 0, renders = 0, renderedPoints = 0;
};

void BM_OpenEachDialog(benchmark::State& state, DeviceLayout layout)
{
    DeviceProfile::setCurrent(layout);
    DurationsNearZero();
    const std::vector<const ScreenInfo*> dialogs = Dialogs();
    std::map<QString, Openings> byDialog;
    std::vector<double> all;
    WidgetWork work;
    for (auto _ : state) {
        state.PauseTiming();
        BenchRound round(505);
        GameScreenController* screen = round.screen;
        qApp->installEventFilter(&work);
        for (int round = 0, rounds = OpeningsOfEach(); round < rounds; ++round)
            for (const ScreenInfo* dialog : dialogs) {
                screen->showManagementScreen(screen_Clan, false);
                SettleUi();
                FinishWhatShowsOnScreen();
                SettleEventsAndAnimations();  // each opening starts where nothing is left under way
                work.paints = work.paintedPoints = work.layouts = work.groundPaints = 0;
                state.ResumeTiming();
                const ViewLayer::Renders rendersBefore = ViewLayer::rendersSoFar();
                const double cpuStart = MainThreadCpuMilliseconds();
                OpenDialogAndSettle(*screen, dialog->screenNumber);
                const double cpu = MainThreadCpuMilliseconds() - cpuStart;
                const ViewLayer::Renders rendersAfter = ViewLayer::rendersSoFar();
                state.PauseTiming();
                Openings& openings = byDialog[QLatin1String(dialog->className)];
                openings.cpu.push_back(cpu);
                openings.paints += work.paints;
                openings.paintedPoints += work.paintedPoints;
                openings.layouts += work.layouts;
                openings.groundPaints += work.groundPaints;
                openings.renders += double(rendersAfter.count - rendersBefore.count);
                openings.renderedPoints += rendersAfter.points - rendersBefore.points;
                all.push_back(cpu);
                FinishWhatShowsOnScreen();
            }
        qApp->removeEventFilter(&work);
        round.window.reset();
        Game::reset();
        state.ResumeTiming();
    }
    for (const auto& [dialog, openings] : byDialog) {
        const std::string name = dialog.toStdString();
        const double n = double(openings.cpu.size());
        state.counters[name + "_mean_cpu_ms"] = MeanAndP95(openings.cpu).mean;
        state.counters[name + "_max_cpu_ms"] = *std::max_element(openings.cpu.begin(), openings.cpu.end());
        state.counters[name + "_paints"] = openings.paints / n;
        state.counters[name + "_painted_kpt"] = openings.paintedPoints / n / 1000;
        state.counters[name + "_layouts"] = openings.layouts / n;
        state.counters[name + "_ground_paints"] = openings.groundPaints / n;
        state.counters[name + "_snapshot_renders"] = openings.renders / n;
        state.counters[name + "_snapshot_kpt"] = openings.renderedPoints / n / 1000;
    }
    if (!all.empty()) {
        state.counters["dialog_p95_cpu_ms"] = MeanAndP95(all).p95;
        state.counters["dialog_max_cpu_ms"] = *std::max_element(all.begin(), all.end());
    }
}

BENCHMARK_CAPTURE(BM_OpenEachDialog, tablet, DeviceLayout::Tablet)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_OpenEachDialog, phone, DeviceLayout::Phone)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return RunUiBenchmarks(argc, argv); }
