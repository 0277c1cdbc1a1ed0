// The workload editor's route field drawn frame after frame on the CPU, as the software renderer
// shows it (RoutePicture, at 60 frames a second of the route clock), for each strategy the
// editor can hold: the time a frame takes to draw, beside the pixels it shades again.
//   build/bench/bench_workload_DiagramFramesBench
#include "graphics/RoutePicture.h"
#include "graphics/RouteSchedule.h"
#include "graphics/Routing.h"
#include "graphics/StrategyLoop.h"
#include "workload/WorkloadDiagramModel.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

void Frames(benchmark::State& state) {
    const int strategy = int(state.range(0));
    const double scale = double(state.range(1));
    const RouteFocus focus{strategy, Routing::strategies()[std::size_t(strategy)]};
    const RouteScene scene = WorkloadDiagramModel::scene(focus);
    RouteSchedule::setPinned(strategy);
    const QSize pixels = (scene.size * scale).toSize();
    RoutePicture picture;
    double t = 30;
    for (auto _ : state) {
        t += 1.0 / 60;
        benchmark::DoNotOptimize(
            picture.draw(RouteUniforms::make(scene, t, scale, pixels.height()), pixels));
    }
    RouteSchedule::setPinned(std::nullopt);
    state.SetLabel(Routing::strategies()[std::size_t(strategy)].name.toStdString());
}
BENCHMARK(Frames)->ArgsProduct({{0, 1, 2, 3, 4}, {1, 2}})->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
