// A weight slider dragged across its bar in the editor of a three-benchmark workload: each
// iteration is one drag event (the weights give way and the rows refill) and the next frame the
// software renderer draws, with the diagram and tally animating as they do on screen. The time
// is the frame's work: handling the event, then polishing, synchronizing and rendering the
// window, asked for at once (so the wait for the render loop's next tick is left out). Target:
// every frame within 16 ms.
#include "../support/SoftwareBenchMain.h"
#include "companion/Companion.h"
#include "companion/Workloads.h"
#include "workload/WorkloadEditorController.h"
#include "workload/WorkloadEditorModel.h"
#include "workload/WorkloadWindow.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <functional>

namespace {

QQuickItem* find(QQuickItem* item, const std::function<bool(QQuickItem*)>& test) {
    if (test(item))
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = find(child, test))
            return found;
    return nullptr;
}

void mouse(QWindow& window, QEvent::Type type, QPointF at) {
    QMouseEvent event(type, at, at, window.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &event);
}

void DragFrame(benchmark::State& state) {
    PreviewFixture::Snapshot sample = PreviewFixture::load();
    Companion companion(Companion::PreviewTag{}, sample);
    BenchmarkOptions options;
    options.maxSelections = 3;
    options.data = {{"a", "SWE-bench Verified"}, {"b", "Terminal-Bench"}, {"c", "Aider Polyglot"}};
    companion.workloads().setBenchmarkOptions(options);
    WorkloadDetail detail;
    detail.id = "wl_bench";
    detail.name = "Bench weighted";
    detail.harnessStrategy = "benchmark";
    detail.benchmarks = std::vector<WorkloadDetail::Benchmark>{{"a", 50}, {"b", 30}, {"c", 20}};
    WorkloadEditorController controller(companion, "claude-code", detail);
    WorkloadWindow& window = controller.window();
    controller.show();
    while (!window.placed() || !window.isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    QQuickItem* slider =
        find(window.contentItem(), [](QQuickItem* i) { return i->objectName() == "weightSlider"; });
    if (!slider) {
        state.SkipWithError("no weight slider");
        return;
    }
    const auto at = [&](double fraction) {
        return slider->mapToScene(QPointF(slider->width() * fraction, slider->height() / 2));
    };
    mouse(window, QEvent::MouseButtonPress, at(0.5));
    bool swapped = false;
    QObject::connect(
        &window, &QQuickWindow::afterRendering, &window, [&] { swapped = true; },
        Qt::DirectConnection);
    std::vector<double> times;
    int step = 0;
    for (auto _ : state) {
        // Back and forth across the bar, a step of 5 % each event, so every event moves the
        // weights.
        const int k = step++ % 32;
        const double fraction = state.range(0) ? 0.1 + 0.05 * (k < 16 ? k : 32 - k) + 0.01 : 0.5;
        // What the page does between two frames: the animations' steps and queued updates.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QElapsedTimer clock;
        clock.start();
        swapped = false;
        mouse(window, QEvent::MouseMove, at(fraction));
        QEvent frame(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&window, &frame);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        if (!swapped) {
            state.SkipWithError("no frame drawn");
            return;
        }
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
    }
    mouse(window, QEvent::MouseButtonRelease, at(0.5));
    std::sort(times.begin(), times.end());
    state.counters["p50_ms"] = times[times.size() / 2];
    state.counters["p95_ms"] = times[std::min(times.size() - 1, times.size() * 95 / 100)];
    state.counters["max_ms"] = times.back();
}
// Arg 1 drags; arg 0 holds the slider still, so the frame is the page's animation alone.
BENCHMARK(DragFrame)->Arg(1)->Arg(0)->UseManualTime()->Iterations(300)->Unit(
    benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return softwareBenchMain(argc, argv);
}
