/*
 * Settles once per process whether Qt Quick draws with its software scene graph, by matching the
 * OpenGL renderer string against known CPU rasterizers. startProbe() can fetch that string early
 * through a child process; chooseSceneGraph() then waits for the child, or probes in this process
 * when none was started. A backend set in the environment or an existing Qt Quick window leaves
 * Qt's choice alone.
 */
#include "ui/SoftwareRasterizer.h"

#include "platform/ChildProcess.h"

#include <QFuture>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <algorithm>
#include <optional>

namespace SoftwareRasterizer {

bool names(const QString& renderer) {
    // Mesa's llvmpipe and softpipe ("llvmpipe (LLVM 15.0.6, 256 bits)"), its older swrast
    // ("Software Rasterizer") and Google's SwiftShader.
    for (const char* name : {"llvmpipe", "softpipe", "software rasterizer", "swiftshader"})
        if (renderer.contains(QLatin1String(name), Qt::CaseInsensitive))
            return true;
    return false;
}

QString probe() {
    QOpenGLContext context;
    if (!context.create())
        return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    // glGetString answers only with a current context, and the offscreen surface makes that
    // possible without a window.
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return {};
    const auto* renderer =
        reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    // Copied while the context is still current, since the driver owns the characters.
    const QString name = renderer ? QString::fromLatin1(renderer) : QString();
    context.doneCurrent();
    return name;
}

namespace {

std::optional<QFuture<ChildProcess::Result>>& probing() {
    static std::optional<QFuture<ChildProcess::Result>> future;
    return future;
}

bool chosenElsewhere() {
    // A backend the person or a test asked for stands.
    for (const char* chosen : {"QT_QUICK_BACKEND", "QSG_RHI_BACKEND", "QMLSCENE_DEVICE"})
        if (!qEnvironmentVariableIsEmpty(chosen))
            return true;
    return false;
}

QString renderer() {
    if (!probing())
        return probe();
    probing()->waitForFinished();
    const ChildProcess::Result result = probing()->result();
    // A child that failed yields an empty string, which names() matches to nothing; no second
    // probe follows in this process.
    return result.succeeded() ? QString::fromUtf8(result.stdoutBytes).trimmed() : QString();
}

bool decide() {
    if (chosenElsewhere())
        return false;
    const QWindowList windows = QGuiApplication::allWindows();
    if (std::any_of(windows.begin(), windows.end(),
                    [](QWindow* w) { return qobject_cast<QQuickWindow*>(w) != nullptr; }))
        return false;
    if (!names(renderer()))
        return false;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return true;
}

} // namespace

void startProbe(const QString& program) {
    if (probing() || chosenElsewhere())
        return;
    ChildProcess::Spec spec;
    spec.program = program;
    spec.arguments = {probeArgument};
    spec.discardStderr = true;
    spec.timeout = std::chrono::seconds(10);
    probing() = ChildProcess::start(std::make_shared<ChildProcess>(std::move(spec)));
}

bool chooseSceneGraph() {
    // The static keeps the first answer, a false one too, so later calls change nothing.
    static const bool chosen = decide();
    return chosen;
}

} // namespace SoftwareRasterizer
