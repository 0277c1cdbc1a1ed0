// From the search shortcut to the command bar's first frame on screen, over the 10,000-session
// index of the search benchmark (run that first to generate it). Needs an X server: run it
// under tests/support/with-xvfb. "FromToggle" starts at the hot key's handler; "FromKeyPress"
// at the launch of `xdotool key`, so it includes that program's start and the X round trip.
#include "commandbar/CommandBarController.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickView>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

CommandBarController& bar() {
    static CommandBarController* controller = [] {
        // Kept for the process: the bar's refresh may still read into it at exit.
        auto* index = new SessionIndex(QDir::tempPath() + "/corvane-commandbar-bench/sessions.db");
        CommandBarController::Services services;
        services.model.runningKeys = [] {
            return QSet<QString>();
        };
        services.model.record = [](const QString&, const TelemetryFields&, TelemetryLevel) {
        };
        services.model.refreshIndex = [](SessionIndex&) {
        };
        auto* made = new CommandBarController(*index, false, services);
        made->staysOpen = true;
        made->install(true);
        return made;
    }();
    return *controller;
}

void firstFrame(benchmark::State& state, bool fromKeyPress) {
    CommandBarController& controller = bar();
    QQuickView* panel = controller.panel();
    bool swapped = false;
    const QMetaObject::Connection watching =
        QObject::connect(panel, &QQuickWindow::frameSwapped, panel, [&] { swapped = true; });
    std::vector<double> times;
    for (auto _ : state) {
        controller.hide();
        QCoreApplication::processEvents();
        swapped = false;
        QElapsedTimer clock;
        clock.start();
        if (fromKeyPress)
            QProcess::startDetached("xdotool", {"key", "shift+super+k"});
        else
            controller.toggle();
        while (!swapped || !controller.visible())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
    }
    controller.hide();
    QObject::disconnect(watching);
    std::sort(times.begin(), times.end());
    state.counters["p50_ms"] = times[times.size() / 2];
    state.counters["p95_ms"] = times[std::min(times.size() - 1, times.size() * 95 / 100)];
}

void BM_FirstFrameFromToggle(benchmark::State& s) {
    firstFrame(s, false);
}
void BM_FirstFrameFromKeyPress(benchmark::State& s) {
    firstFrame(s, true);
}
BENCHMARK(BM_FirstFrameFromToggle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_FirstFrameFromKeyPress)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
