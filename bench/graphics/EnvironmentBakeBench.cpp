// The spinning logo's environment bake on the CPU (all cores), which runs once per process off
// the main thread, and its quick preview: build/bench/bench_graphics_EnvironmentBakeBench
#include "graphics/LogoEnvironment.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

static void SharpPanorama(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(LogoEnvironment::bakeSharp());
}
BENCHMARK(SharpPanorama)->Unit(benchmark::kMillisecond)->Iterations(2);

static void BlurredSlices(benchmark::State& state) {
    const std::vector<float> sharp = LogoEnvironment::bakeSharp();
    for (auto _ : state)
        benchmark::DoNotOptimize(LogoEnvironment::bake(sharp));
}
BENCHMARK(BlurredSlices)->Unit(benchmark::kMillisecond)->Iterations(2);

// What the logo waits for before it first shows: the preview of the room. Against the intro's
// 1.65 s to its wipe point, when the sign-in page (and its logo) comes into view; on one
// processor: taskset -c 0 build/bench/bench_graphics_EnvironmentBakeBench
static void PreviewEnvironment(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(LogoEnvironment::bakePreview());
}
BENCHMARK(PreviewEnvironment)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
