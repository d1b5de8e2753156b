// The frame budget of a play-through: two years of a game on the game screen inside the window's
// scaling view, as the program shows it, on the tablet and on the phone; and at each management turn the steps a player's clicks make the main thread take: a switch to the
// next management screen, the opening of the next dialog (closed again untimed), and the turn's
// end with its saves (Sacred Time's end in its season). Scenes, news and battles that fall due are
// played untimed. Each step is timed up to the end of the work it sets going (the slide's end,
// the screen's arrival advice with its balloon placed, the delayed blocks it queues), waited for
// on events, in wall time and in the main thread's CPU time; the counters give, for each kind of step
// and for all, the slowest and the 95th percentile in both, against a 60 Hz frame (16.7 ms), and
// the label names the slowest steps; beside them, how many pictures were decoded on the main
// thread and on the workers. The "pass" counters give, for each kind of step, the longest the main
// thread ran at a time without coming back to its event loop within the step (the click's own
// handling, or one pass of the loop after it): the longest the window is held still. With VARNHOL_BENCH_STEP_LOG naming a file, each timed step
// is written there as a line (its kind, what it was, its start and end on the monotonic clock in
// nanoseconds, its main-thread CPU in ms, its handling and longest loop pass, and the window's
// repaints it made: see WindowPaints, then the start and end of its longest pass): a profile
// recorded on that clock (perf -k mono) can then be cut step by step, and to each step's longest pass.
#include "UiBenchSupport.h"
#include "game/DecodedPictures.h"
#include "ui/screens/VellumController.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/ScreenTable.h"
#include "ui/toolkit/DeviceProfile.h"
#include "ui/toolkit/ViewLayer.h"

#include <QFile>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <malloc.h>
#include <ctime>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kTurns = 22;  // two years

struct WindowPaints;

// The step log asked for by VARNHOL_BENCH_STEP_LOG (none when it is not set).
class StepLog {
public:
    StepLog()
    {
        const QString path = qEnvironmentVariable("VARNHOL_BENCH_STEP_LOG");
        if (path.isEmpty()) return;
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) qWarning("The step log %s cannot be written", qPrintable(path));
    }
    // `handlingMs` and `loopPassMs`, where given: the step's own call alone, and the longest pass of
    // the event loop after it; `paints`, where given: the window's repaints during the step;
    // `longestPass`, where given: when the longer of the two ran.
    void note(const QString& kind, const QString& what, qint64 startNs, qint64 endNs, double cpuMs, double handlingMs = -1,
              double loopPassMs = -1, const WindowPaints* paints = nullptr, const EventLoopPassSpan* longestPass = nullptr);
    bool isOn() const { return m_file.isOpen(); }

private:
    QFile m_file;
};

// The repaints of the game's window (its scaling view's viewport) during a step, counted only
// while the step log is on: how many, their main-thread CPU and the longest, the window's pixels
// they covered (millions), and each in turn ("pixels/ms"); and the renders of views into their
// layers' snapshots meanwhile (how many, and millions of the views' points). Which repaints a
// step makes, and which of them paint the whole window again.
struct WindowPaints : QObject {
    int count = 0;
    double cpuMs = 0, longestMs = 0, pixels = 0;
    QString each;
    quint64 layerRenders = 0;
    double layerPoints = 0;
    ViewLayer::Renders rendersBefore;

    void start()
    {
        count = 0;
        cpuMs = longestMs = pixels = 0;
        each.clear();
        rendersBefore = ViewLayer::rendersSoFar();
    }
    void stop()
    {
        const ViewLayer::Renders now = ViewLayer::rendersSoFar();
        layerRenders = now.count - rendersBefore.count;
        layerPoints = now.points - rendersBefore.points;
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint) return false;
        auto* viewport = static_cast<QWidget*>(watched);
        double covered = 0;
        for (const QRect& rect : static_cast<QPaintEvent*>(event)->region()) covered += double(rect.width()) * rect.height();
        // The viewport's own handling of the paint, timed: the event passed on past this filter.
        const double started = ThreadCpuMilliseconds();
        viewport->removeEventFilter(this);
        QCoreApplication::sendEvent(viewport, event);
        viewport->installEventFilter(this);
        const double taken = ThreadCpuMilliseconds() - started;
        ++count;
        pixels += covered;
        cpuMs += taken;
        longestMs = std::max(longestMs, taken);
        each += QStringLiteral(" %1/%2").arg(covered / 1e6, 0, 'f', 2).arg(taken, 0, 'f', 1);
        return true;
    }
};

void StepLog::note(const QString& kind, const QString& what, qint64 startNs, qint64 endNs, double cpuMs, double handlingMs, double loopPassMs,
                   const WindowPaints* paints, const EventLoopPassSpan* longestPass)
{
    if (!m_file.isOpen()) return;
    QTextStream line(&m_file);
    line << kind << '\t' << what << '\t' << startNs << '\t' << endNs << '\t' << cpuMs;
    if (handlingMs >= 0) line << '\t' << handlingMs << '\t' << loopPassMs;
    if (paints)
        line << '\t' << paints->count << '\t' << paints->cpuMs << '\t' << paints->longestMs << '\t' << paints->pixels / 1e6 << '\t'
             << paints->layerRenders << '\t' << paints->layerPoints / 1e6 << '\t' << paints->each.trimmed();
    if (longestPass) line << '\t' << longestPass->startNs << '\t' << longestPass->endNs;
    line << '\n';
}

struct Slowest {
    double ms = 0;
    QString step;
    void note(double taken, const QString& what)
    {
        if (taken > ms) {
            ms = taken;
            step = what;
        }
    }
};

// The steps of one kind: their wall and main-thread CPU times.
struct StepTimes {
    std::vector<double> wall, cpu, pass;
    void note(double ms, double cpuMs, double longestPassMs = -1)
    {
        wall.push_back(ms);
        cpu.push_back(cpuMs);
        if (longestPassMs >= 0) pass.push_back(longestPassMs);
    }
    static double max(const std::vector<double>& times) { return times.empty() ? 0 : *std::max_element(times.begin(), times.end()); }
};

// The management screens and the dialogs of the screen table, in table order.
std::vector<const ScreenInfo*> RowsWhere(bool dialogs)
{
    std::vector<const ScreenInfo*> rows;
    for (const ScreenInfo& row : ScreenTable::rows()) {
        if (!row.className) continue;
        const bool dialog = row.transition == transition_Dialog && !row.isManagementScreen;
        if (dialogs ? dialog : row.isManagementScreen) rows.push_back(&row);
    }
    return rows;
}

void BM_PlayThroughStepsAgainstAFrame(benchmark::State& state, DeviceLayout layout)
{
    DeviceProfile::setCurrent(layout);
    DurationsNearZero();
    const std::vector<const ScreenInfo*> screens = RowsWhere(false);
    const std::vector<const ScreenInfo*> dialogs = RowsWhere(true);
    std::map<QString, StepTimes> byKind;
    std::map<QString, StepTimes> byDialog;  // each dialog's openings, by its class
    Slowest overall, overallCpu;
    StepTimes all;
    StepLog log;
    DecodedPictures::shared().forget();
    for (auto _ : state) {
        state.PauseTiming();
        BenchRound round(505);
        Game& game = round.game;
        GameScreenController* screen = round.screen;
        WindowPaints paints;
        if (log.isOn())
            if (auto* view = round.window->window.findChild<ScaledGameView*>()) view->viewport()->installEventFilter(&paints);
        SettleEventsAndAnimations();  // each timed step starts where nothing is left under way
        state.ResumeTiming();
        const auto step = [&](const QString& kind, const QString& what, const std::function<void()>& take, const QString& dialogClass = QString()) {
            const auto start = std::chrono::steady_clock::now();
            const qint64 startNs = MonotonicNanoseconds();
            paints.start();
            const double cpuStart = ThreadCpuMilliseconds();
            take();
            const double handling = ThreadCpuMilliseconds() - cpuStart;  // as a click's handler, one pass of the loop
            const EventLoopPassSpan handlingSpan{startNs, MonotonicNanoseconds()};
            LongestEventLoopPassCpuMs() = 0;
            const auto end = SettleEventsAndAnimations();
            const double cpu = ThreadCpuMilliseconds() - cpuStart;
            const double loopPass = LongestEventLoopPassCpuMs();
            const double longestPass = std::max(handling, loopPass);
            const auto taken = std::chrono::duration_cast<std::chrono::nanoseconds>(end - start);
            const double ms = double(taken.count()) / 1e6;
            paints.stop();
            const EventLoopPassSpan longestSpan = handling >= loopPass ? handlingSpan : LongestEventLoopPassSpan();
            log.note(kind, what, startNs, startNs + taken.count(), cpu, handling, loopPass, &paints, &longestSpan);
            all.note(ms, cpu, longestPass);
            byKind[kind].note(ms, cpu, longestPass);
            overall.note(ms, what);
            overallCpu.note(cpu, what);
            if (!dialogClass.isEmpty()) byDialog[dialogClass].note(ms, cpu);
        };
        size_t nextScreen = 0, nextDialog = 0;
        for (int t = 0; t < kTurns && game.winLose() == 0; ++t) {
            if (game.season() == kSacredTime) {
                step(QStringLiteral("turn"), QStringLiteral("the end of Sacred Time"),
                     [] { GameController::sharedController().advanceFromSacredTime(); });
            } else {
                const ScreenInfo* to = screens[nextScreen++ % screens.size()];
                step(QStringLiteral("switch"), QStringLiteral("a switch to %1").arg(QLatin1String(to->className)),
                     [&] { screen->showManagementScreen(to->screenNumber, true); });
                const ScreenInfo* dialog = dialogs[nextDialog++ % dialogs.size()];
                step(QStringLiteral("dialog"), QStringLiteral("the opening of %1").arg(QLatin1String(dialog->className)),
                     [&] { screen->showManagementScreen(dialog->screenNumber, true); }, QLatin1String(dialog->className));
                state.PauseTiming();
                FinishWhatShowsOnScreen();
                screen->showManagementScreen(screen_Clan, false);
                SettleEventsAndAnimations();
                state.ResumeTiming();
                step(QStringLiteral("turn"), QStringLiteral("a turn's end with its saves"),
                     [] { GameController::sharedController().advanceTurn(); });
            }
            state.PauseTiming();
            FinishWhatShowsOnScreen();
            SettleEventsAndAnimations();  // each timed step starts where nothing is left under way
            state.ResumeTiming();
        }
        state.PauseTiming();
        round.window.reset();
        Game::reset();
        state.ResumeTiming();
    }
    // Per kind of step: the slowest and the 95th percentile, in wall time and main-thread CPU.
    for (const auto& [kind, times] : byKind) {
        const std::string name = kind.toStdString();
        state.counters[name + "_max_ms"] = StepTimes::max(times.wall);
        state.counters[name + "_p95_ms"] = MeanAndP95(times.wall).p95;
        state.counters[name + "_max_cpu_ms"] = StepTimes::max(times.cpu);
        state.counters[name + "_p95_cpu_ms"] = MeanAndP95(times.cpu).p95;
        state.counters[name + "_max_pass_cpu_ms"] = StepTimes::max(times.pass);
        state.counters[name + "_p95_pass_cpu_ms"] = MeanAndP95(times.pass).p95;
    }
    // Each dialog's opening on its own, in main-thread CPU: which one takes the frame.
    for (const auto& [dialog, times] : byDialog) {
        const std::string name = dialog.toStdString();
        state.counters[name + "_max_cpu_ms"] = StepTimes::max(times.cpu);
        state.counters[name + "_mean_cpu_ms"] = MeanAndP95(times.cpu).mean;
    }
    // The pictures decoded over the play, on the main thread and on the workers: a scene's
    // picture decoded on the main thread costs a turn's end 15 to 25 ms.
    const DecodedPictures::Decodings decoded = DecodedPictures::shared().decodings();
    state.counters["pictures_decoded_main"] = decoded.here;
    state.counters["pictures_decoded_workers"] = decoded.elsewhere;
    state.counters["slowest_ms"] = overall.ms;
    state.counters["slowest_cpu_ms"] = overallCpu.ms;
    state.counters["slowest_frames"] = overall.ms / kUiBenchFrameMs;
    state.counters["p95_ms"] = MeanAndP95(all.wall).p95;
    state.counters["p95_cpu_ms"] = MeanAndP95(all.cpu).p95;
    state.counters["p95_pass_cpu_ms"] = MeanAndP95(all.pass).p95;
    state.counters["max_pass_cpu_ms"] = StepTimes::max(all.pass);
    state.counters["frame_ms"] = kUiBenchFrameMs;
    state.SetLabel(QStringLiteral("slowest: %1; by main-thread CPU: %2").arg(overall.step, overallCpu.step).toStdString());
}

// What the kept management screens hold while they wait: each management screen shown once (as
// a switch shows it) on the game screen, the Clan screen last and up; then the kept ones let go
// (those waiting go at once). The heap's bytes in use before and after the letting go, and the
// widgets of the screens waiting. Beside it, for scale, the bytes the game screen held when it
// had started, with its layers, HUD and menu and its first screen up.
void BM_KeptScreensHold(benchmark::State& state, DeviceLayout layout)
{
    DeviceProfile::setCurrent(layout);
    const std::vector<const ScreenInfo*> screens = RowsWhere(false);
    const auto heapInUse = [] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SettleUi();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return double(mallinfo2().uordblks);
    };
    double held = 0, widgets = 0, waiting = 0, shell = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir slot;
        StartUiBenchGame(slot.path(), 505);
        const double bare = heapInUse();
        auto window = std::make_unique<BenchWindow>();
        SettleUi();
        FinishWhatShowsOnScreen();
        shell = heapInUse() - bare;
        state.ResumeTiming();
        for (const ScreenInfo* row : screens) {
            window->screen->showManagementScreen(row->screenNumber, false);
            SettleUi();
            FinishWhatShowsOnScreen();
        }
        window->screen->showManagementScreen(screen_Clan, false);
        SettleUi();
        state.PauseTiming();
        waiting = widgets = 0;
        for (const ScreenInfo* row : screens)
            if (BaseController* screen = window->screen->keptScreen(row->screenNumber); screen && screen != window->screen->installedScreen()) {
                ++waiting;
                widgets += double(screen->findChildren<QWidget*>().size()) + 1;
            }
        const double with = heapInUse();
        window->screen->dropKeptScreens();
        held = with - heapInUse();
        window.reset();
        Game::reset();
        state.ResumeTiming();
    }
    state.counters["waiting_screens"] = waiting;
    state.counters["waiting_widgets"] = widgets;
    state.counters["waiting_kib"] = held / 1024;
    state.counters["game_screen_kib"] = shell / 1024;
}

// A switch back to a management screen shown before, as a player's click makes it (animated,
// up to the end of the work it sets going, its arrival advice too), in main-thread CPU: with the screens kept,
// and beside it with them let go before each switch, so that each switch builds its screen anew.
// Every management screen is shown once first; then round them in table order, five times.
void BM_SwitchBackToAScreen(benchmark::State& state, DeviceLayout layout, bool kept)
{
    DeviceProfile::setCurrent(layout);
    DurationsNearZero();
    const std::vector<const ScreenInfo*> screens = RowsWhere(false);
    StepTimes times;
    std::map<QString, StepTimes> byScreen;  // each screen's switches, by its class
    StepLog log;
    for (auto _ : state) {
        state.PauseTiming();
        BenchRound round(505);
        GameScreenController* screen = round.screen;
        for (const ScreenInfo* row : screens) {
            screen->showManagementScreen(row->screenNumber, false);
            SettleUi();
            FinishWhatShowsOnScreen();
        }
        for (int round = 0; round < 5; ++round)
            for (const ScreenInfo* row : screens) {
                if (!kept) {
                    screen->dropKeptScreens();
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                }
                SettleEventsAndAnimations();  // each timed step starts where nothing is left under way
                state.ResumeTiming();
                const auto start = std::chrono::steady_clock::now();
                const qint64 startNs = MonotonicNanoseconds();
                const double cpuStart = ThreadCpuMilliseconds();
                screen->showManagementScreen(row->screenNumber, true);
                const auto end = SettleEventsAndAnimations();
                const double cpu = ThreadCpuMilliseconds() - cpuStart;
                const auto taken = std::chrono::duration_cast<std::chrono::nanoseconds>(end - start);
                const double ms = double(taken.count()) / 1e6;
                log.note(QLatin1String(kept ? "back to a kept screen" : "back to a rebuilt screen"), QLatin1String(row->className), startNs,
                         startNs + taken.count(), cpu);
                times.note(ms, cpu);
                byScreen[QLatin1String(row->className)].note(ms, cpu);
                state.PauseTiming();
                FinishWhatShowsOnScreen();
            }
        round.window.reset();
        Game::reset();
        state.ResumeTiming();
    }
    state.counters["switch_p95_cpu_ms"] = MeanAndP95(times.cpu).p95;
    state.counters["switch_mean_cpu_ms"] = MeanAndP95(times.cpu).mean;
    state.counters["switch_max_cpu_ms"] = StepTimes::max(times.cpu);
    state.counters["switch_p95_ms"] = MeanAndP95(times.wall).p95;
    state.counters["switches"] = double(times.cpu.size());
    for (const auto& [className, screenTimes] : byScreen)
        state.counters[className.toStdString() + "_mean_cpu_ms"] = MeanAndP95(screenTimes.cpu).mean;
}

BENCHMARK_CAPTURE(BM_PlayThroughStepsAgainstAFrame, tablet, DeviceLayout::Tablet)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_PlayThroughStepsAgainstAFrame, phone, DeviceLayout::Phone)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_SwitchBackToAScreen, tablet_kept, DeviceLayout::Tablet, true)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_SwitchBackToAScreen, tablet_rebuilt, DeviceLayout::Tablet, false)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_SwitchBackToAScreen, phone_kept, DeviceLayout::Phone, true)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_SwitchBackToAScreen, phone_rebuilt, DeviceLayout::Phone, false)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_KeptScreensHold, tablet, DeviceLayout::Tablet)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_KeptScreensHold, phone, DeviceLayout::Phone)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return RunUiBenchmarks(argc, argv); }
