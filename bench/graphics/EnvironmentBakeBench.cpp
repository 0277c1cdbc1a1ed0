// The spinning logo's environment bake on the CPU (all cores), which runs once per process off
// the main thread: build/bench/bench_graphics_EnvironmentBakeBench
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

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
