// The software logo's kept turn (the sign-in step's 240 × 180, at 1x and 2x): the bytes a whole
// turn of kept pictures holds, the time a picture takes to draw the first time round and to show
// once it is kept.
//   build/bench/bench_graphics_LogoFramesBench
#include "BenchLogo.h"
#include "graphics/LogoCamera.h"
#include "graphics/LogoEnvironment.h"
#include "graphics/LogoFrames.h"
#include "graphics/LogoMesh.h"
#include "graphics/LogoRaster.h"
#include "platform/Environment.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const BenchLogo& logo() {
    return BenchLogo::shared();
}

QSize pixelsAt(std::int64_t scale) {
    return {int(240 * scale), int(180 * scale)};
}

QImage draw(int step, QSize pixels) {
    return LogoRaster::render(*logo().mesh,
                              LogoCamera::make(pixels, logo().mesh->halfHeight,
                                               logo().mesh->sweepRadius, LogoFrames::angle(step)),
                              *logo().environment, pixels);
}

// A whole turn kept: the bytes and pictures it holds.
LogoFrames& keptTurn(std::int64_t scale) {
    static LogoFrames turns[3];
    LogoFrames& frames = turns[scale];
    if (frames.kept() == 0)
        for (int step = 0; step < LogoFrames::steps; ++step)
            frames.picture(step, pixelsAt(scale), [&] { return draw(step, pixelsAt(scale)); });
    return frames;
}

} // namespace

// The first turn: each picture drawn and kept.
static void LogoFirstTurn(benchmark::State& state) {
    const QSize pixels = pixelsAt(state.range(0));
    for (auto _ : state) {
        LogoFrames frames;
        for (int step = 0; step < LogoFrames::steps; ++step)
            benchmark::DoNotOptimize(
                frames.picture(step, pixels, [&] { return draw(step, pixels); }));
        state.counters["kept_bytes"] = double(frames.bytes());
        state.counters["kept"] = frames.kept();
    }
    state.counters["raw_bytes"] = double(pixels.width()) * pixels.height() * 4 * LogoFrames::steps;
}
BENCHMARK(LogoFirstTurn)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A picture of a kept turn shown again.
static void LogoKeptPicture(benchmark::State& state) {
    LogoFrames& frames = keptTurn(state.range(0));
    const QSize pixels = pixelsAt(state.range(0));
    int step = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(frames.picture(step, pixels, [] { return QImage(); }));
        step = (step + 1) % LogoFrames::steps;
    }
    state.counters["kept_bytes"] = double(frames.bytes());
    state.counters["kept"] = frames.kept();
}
BENCHMARK(LogoKeptPicture)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    EnvironmentLock::set("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    logo();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
