// The editor's animated frames on the software renderer, offscreen, with the route clock moved
// by one sixtieth of a second for each frame, beside its floor: a window of the editor's size
// fading a picture of the diagram's size, drawn the same way. Each iteration is one frame drawn;
// its time is the process's processor time over it (every thread). No X server runs, so the
// figure holds still from run to run much better than the editor's processor share on a display;
// under `valgrind --tool=callgrind` (with `--benchmark_filter` to one arg) the instructions per
// frame repeat within about 1 %, which tells a change of a few percent apart. Arg 0
// the floor, 1 the editor shown with the models the CLI lists.
#include "../support/ClockedFrames.h"
#include "../support/FadingPicture.h"
#include "../support/ListedModels.h"
#include "../support/SoftwareBenchMain.h"
#include "companion/Companion.h"
#include "companion/Workloads.h"
#include "graphics/RouteClock.h"
#include "graphics/RouteFrame.h"
#include "graphics/RouteSchedule.h"
#include "workload/WorkloadEditorController.h"
#include "workload/WorkloadEditorModel.h"
#include "workload/WorkloadWindow.h"

#include <QGuiApplication>
#include <QQuickView>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

namespace {

void Frames(benchmark::State& state) {
    RouteSchedule::begin(0);
    double now = 0.5;
    RouteClock::Override clock([&now] { return now; });
    PreviewFixture::Snapshot sample = PreviewFixture::load();
    Companion companion(Companion::PreviewTag{}, sample);
    std::unique_ptr<WorkloadEditorController> editor;
    std::unique_ptr<QQuickView> floor;
    QQuickWindow* window = nullptr;
    const bool shown = state.range(0) == 1;
    if (!shown) {
        floor = std::make_unique<QQuickView>();
        floor->resize(680, 700);
        floor->setColor(Qt::black);
        floor->setSource(QUrl(QStringLiteral("data:text/plain,import QtQuick; ") +
                              fadingPicture(QStringLiteral("y: 140; width: 680; height: 220"))));
        floor->show();
        window = floor.get();
    } else {
        listModels(companion.workloads());
        editor = std::make_unique<WorkloadEditorController>(companion, "claude-code", std::nullopt);
        editor->show();
        window = &editor->window();
    }
    // The editor's frame shows the route clock's new moment; the floor's is its fade's next step.
    const auto ready = [&] {
        return !shown || RouteFrame::shared().now() == now;
    };
    // The first frames and the fade-in.
    ClockedFrames::time(
        state, *window, now, 60, [&] { return !editor || editor->window().placed(); }, ready);
    state.SetLabel(shown ? "editor" : "floor fading");
}
BENCHMARK(Frames)->Arg(0)->Arg(1)->UseManualTime()->Iterations(600)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return softwareBenchMain(argc, argv);
}
