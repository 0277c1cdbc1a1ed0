// From making the search setup window to its first frame with the page placed (before the fade
// ends), over the preview's fake services; and one frame of the page while a key is checked
// (a keystroke in the other row while the first row's spinner turns). Run it with
// QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software.
#include "resources/Fonts.h"
#include "search/SearchSetupController.h"
#include "search/SearchSetupPreview.h"
#include "search/SearchSetupWindow.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Needs at least one time and leaves the list sorted. Over the 30 openings p50 is index 15 and p95
// index 28; over the 200 checking frames they are 100 and 190.
void percentiles(benchmark::State& state, std::vector<double>& times) {
    std::sort(times.begin(), times.end());
    state.counters["p50_ms"] = times[times.size() / 2];
    state.counters["p95_ms"] = times[std::min(times.size() - 1, times.size() * 95 / 100)];
}

void BM_OpenToFirstPlacedFrame(benchmark::State& state) {
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer clock;
        // Started before the controller is made, so building it counts towards the time.
        clock.start();
        auto controller = std::make_unique<SearchSetupController>(
            true, SearchSetupPreview::services(QStringLiteral("first")), [](const QUrl&) {});
        bool swapped = false;
        QObject::connect(&controller->window(), &QQuickWindow::frameSwapped, &controller->window(),
                         [&] {
                             // Frames swapped before the page is placed do not end the wait.
                             if (controller->window().placed())
                                 swapped = true;
                         });
        controller->show();
        while (!swapped)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
        // Emptied before the window closes, so that closing has no handler to call and the reset
        // below ends the controller.
        controller->onClose = {};
        controller->window().close();
        controller.reset();
        QCoreApplication::processEvents();
    }
    percentiles(state, times);
}

void BM_FrameWhileChecking(benchmark::State& state) {
    // One controller serves all the iterations, so opening it stays out of the frame times.
    SearchSetupController controller(true, SearchSetupPreview::services(QStringLiteral("first")),
                                     [](const QUrl&) {});
    bool swapped = false;
    QObject::connect(&controller.window(), &QQuickWindow::frameSwapped, &controller.window(),
                     [&] { swapped = true; });
    controller.show();
    while (!controller.window().placed())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    std::vector<double> times;
    for (auto _ : state) {
        // Starts a check again when the last one has ended, before the clock runs. The number of
        // samples so far goes into the key, so each restart submits a different one.
        if (!controller.model().checking()) {
            controller.model().edit(VistrelSource::current,
                                    QStringLiteral("vsk_benchmark%1").arg(times.size()));
            controller.model().submit();
        }
        // Cleared just before the keystroke, so a frame swapped earlier cannot end this wait.
        swapped = false;
        QElapsedTimer clock;
        clock.start();
        // The text must differ from the last one for the edit to change the row. Its length runs
        // from 1 to 40 and starts over: sample 0 gives one letter, sample 39 forty, sample 40 one
        // again.
        controller.model().edit(VistrelSource::legacy, QString(int(times.size() % 40) + 1, u'k'));
        while (!swapped)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
    }
    percentiles(state, times);
}

BENCHMARK(BM_OpenToFirstPlacedFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK(BM_FrameWhileChecking)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

// The application comes first, since fonts and windows need it. The benchmark library then reads
// the arguments Qt has left.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    Fonts::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
