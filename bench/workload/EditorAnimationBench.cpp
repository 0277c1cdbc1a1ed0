// The editor left open with its routing diagram and tally animating, on an X server (run it
// under bench's Xvfb: tests/support/with-xvfb build/bench/bench_workload_EditorAnimationBench),
// beside its floors: a bare Qt Quick window of the editor's size, shown over the same seconds.
// Each iteration is one second of the event loop; the counter is the process's processor time
// (every thread: the render thread draws) over that second, in percent of one core. Arg 0 the
// floor, 3 the floor with one small square turning on every frame (the floor of any motion), 4
// the floor with a plain picture of the diagram's size fading on every frame (the floor of
// motion over the diagram's area), 1 the editor shown with the models the CLI lists, 5 the
// editor while they load (its choosers turn spinners), 2 the editor minimized (a window manager
// must be running for the window to be minimized). Where the display's OpenGL is drawn on the
// CPU (LIBGL_ALWAYS_SOFTWARE=1 on Xvfb) the program chooses the software scene graph as the app
// does, and the floors draw with it too; QT_QUICK_BACKEND=rhi keeps OpenGL, for the figure
// before.
#include "../support/FadingPicture.h"
#include "../support/ListedModels.h"
#include "companion/Companion.h"
#include "companion/Workloads.h"
#include "platform/Environment.h"
#include "ui/SoftwareRasterizer.h"
#include "workload/WorkloadEditorController.h"
#include "workload/WorkloadEditorModel.h"
#include "workload/WorkloadWindow.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickView>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>
#include <sys/resource.h>

namespace {

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop for a second of wall time; the processor seconds it took.
double oneSecond() {
    const double before = processorSeconds();
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    return processorSeconds() - before;
}

void Animating(benchmark::State& state) {
    PreviewFixture::Snapshot sample = PreviewFixture::load();
    Companion companion(Companion::PreviewTag{}, sample);
    std::unique_ptr<WorkloadEditorController> editor;
    std::unique_ptr<QQuickView> floor;
    const int shown = int(state.range(0));
    if (shown == 0 || shown == 3 || shown == 4) {
        floor = std::make_unique<QQuickView>();
        floor->resize(680, 700);
        floor->setColor(Qt::black);
        // The floor of any motion: one small square turning on every frame.
        if (shown == 3)
            floor->setSource(QUrl(QStringLiteral("data:text/plain,import QtQuick; Rectangle {"
                                                 " x: 300; y: 300; width: 40; height: 40;"
                                                 " color: 'yellow'; RotationAnimation on rotation"
                                                 " { from: 0; to: 360; duration: 4000;"
                                                 " loops: Animation.Infinite } }")));
        if (shown == 4)
            floor->setSource(
                QUrl(QStringLiteral("data:text/plain,import QtQuick; ") +
                     fadingPicture(QStringLiteral("y: 140; width: 680; height: 220"))));
        floor->show();
    } else {
        // The models the CLI lists, as once they have come, unless they are still loading.
        if (shown != 5)
            listModels(companion.workloads());
        editor = std::make_unique<WorkloadEditorController>(companion, "claude-code", std::nullopt);
        editor->show();
        while (!editor->window().placed() || !editor->window().isExposed())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (shown == 2)
            editor->window().showMinimized();
    }
    oneSecond(); // the first frames and the fade-in
    double used = 0;
    for (auto _ : state)
        used += oneSecond();
    state.counters["cpu_percent"] = used / double(state.iterations()) * 100;
    const char* labels[] = {"floor",         "editor",       "editor minimized",
                            "floor turning", "floor fading", "editor, models loading"};
    state.SetLabel(labels[shown]);
}
BENCHMARK(Animating)->Arg(0)->Arg(3)->Arg(4)->Arg(1)->Arg(5)->Arg(2)->Iterations(10)->Unit(
    benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        EnvironmentLock::set("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    // The floor draws as the editor does.
    SoftwareRasterizer::chooseSceneGraph();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
