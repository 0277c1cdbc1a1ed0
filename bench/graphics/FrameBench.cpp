// One frame of the route field (the progress page's 940 × 220 at 2x) and of the spinning logo
// (240 × 180 at 2x), drawn through OpenGL and on the CPU as the software renderer does, and the
// field's frames one after another as the software renderer draws them:
//   tests/support/with-xvfb build/bench/bench_graphics_FrameBench
// Under Xvfb OpenGL is Mesa's llvmpipe; without a display the GL frames are skipped.
#include "BenchLogo.h"
#include "graphics/LogoEnvironment.h"
#include "graphics/LogoMesh.h"
#include "graphics/LogoProgram.h"
#include "graphics/LogoRaster.h"
#include "graphics/RoutePicture.h"
#include "graphics/RouteProgram.h"
#include "graphics/RouteRaster.h"
#include "graphics/RouteSchedule.h"
#include "graphics/Routing.h"
#include "platform/Environment.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr double scale = 2;

RouteScene progressScene() {
    RouteScene s;
    s.size = {940, 220};
    for (int i = 0; i < 4; ++i)
        s.agents.push_back({{240, 110 + (i - 1.5) * 50}, RouteScene::Kind::steady});
    s.agents[1] = {{240, 85}, RouteScene::Kind::connect, 1, 1e9, 9};
    s.center = {470, 110};
    s.widths = Routing::chipWidths();
    s.destinations = {{660, 86}, {660, 134}};
    return s;
}

// A context of Qt Quick's default format, current on an offscreen surface; none without GL.
struct GL {
    QOffscreenSurface surface;
    QOpenGLContext context;
    bool ready = false;
    GL() {
        surface.create();
        ready = context.create() && context.makeCurrent(&surface);
    }
};

// Kept to the end of the process: the context must outlive every program drawn in it.
GL& gl() {
    static GL* instance = new GL;
    return *instance;
}

const BenchLogo& logo() {
    return BenchLogo::shared();
}

// Frames a second apart in time, so every frame is different.
double frameTime(std::int64_t i) {
    return 3.0 + double(i % 100) * 0.137;
}

} // namespace

static void RouteFieldOpenGL(benchmark::State& state) {
    if (!gl().ready) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    const RouteScene scene = progressScene();
    const QSize pixels(int(940 * scale), int(220 * scale));
    QOpenGLFramebufferObject fbo(pixels);
    fbo.bind();
    QOpenGLFunctions* f = gl().context.functions();
    f->glViewport(0, 0, pixels.width(), pixels.height());
    RouteProgram program;
    std::int64_t i = 0;
    for (auto _ : state) {
        program.draw(RouteUniforms::make(scene, frameTime(i++), scale, pixels.height()));
        f->glFinish();
    }
    state.SetLabel(reinterpret_cast<const char*>(f->glGetString(GL_RENDERER)));
}
BENCHMARK(RouteFieldOpenGL)->Unit(benchmark::kMillisecond);

static void RouteFieldSoftware(benchmark::State& state) {
    const RouteScene scene = progressScene();
    const QSize pixels(int(940 * scale), int(220 * scale));
    std::int64_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(RouteRaster::render(
            RouteUniforms::make(scene, frameTime(i++), scale, pixels.height()), pixels));
}
BENCHMARK(RouteFieldSoftware)->Unit(benchmark::kMillisecond);

// The progress page's field as the software renderer shows it, frame after frame at 60 frames a
// second over its whole loop: packets, turns and fades, each frame drawn only where it changed.
static void RouteFieldSoftwareFrames(benchmark::State& state) {
    const RouteScene scene = progressScene();
    const QSize pixels(int(940 * scale), int(220 * scale));
    RoutePicture picture;
    std::int64_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(picture.draw(
            RouteUniforms::make(scene, 3.0 + double(i++ % 1200) / 60, scale, pixels.height()),
            pixels));
}
BENCHMARK(RouteFieldSoftwareFrames)->Unit(benchmark::kMicrosecond);

static void SpinningLogoOpenGL(benchmark::State& state) {
    if (!gl().ready) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    const QSize pixels(int(240 * scale), int(180 * scale));
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::Depth);
    format.setSamples(4);
    QOpenGLFramebufferObject fbo(pixels, format);
    fbo.bind();
    QOpenGLFunctions* f = gl().context.functions();
    f->glViewport(0, 0, pixels.width(), pixels.height());
    LogoProgram program;
    program.setMesh(logo().mesh);
    program.setEnvironment(logo().environment);
    double angle = 0;
    for (auto _ : state) {
        program.draw(LogoCamera::make(pixels, logo().mesh->halfHeight, logo().mesh->sweepRadius,
                                      angle += 0.015));
        f->glFinish();
    }
}
BENCHMARK(SpinningLogoOpenGL)->Unit(benchmark::kMillisecond);

static void SpinningLogoSoftware(benchmark::State& state) {
    const QSize pixels(int(240 * scale), int(180 * scale));
    double angle = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            LogoRaster::render(*logo().mesh,
                               LogoCamera::make(pixels, logo().mesh->halfHeight,
                                                logo().mesh->sweepRadius, angle += 0.015),
                               *logo().environment, pixels));
}
BENCHMARK(SpinningLogoSoftware)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        EnvironmentLock::set("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    RouteSchedule::begin(4.36);
    logo();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
