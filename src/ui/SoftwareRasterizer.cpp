#include "ui/SoftwareRasterizer.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <algorithm>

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
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return {};
    const auto* renderer =
        reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    const QString name = renderer ? QString::fromLatin1(renderer) : QString();
    context.doneCurrent();
    return name;
}

namespace {

bool decide() {
    // A backend the person or a test asked for stands.
    for (const char* chosen : {"QT_QUICK_BACKEND", "QSG_RHI_BACKEND", "QMLSCENE_DEVICE"})
        if (!qEnvironmentVariableIsEmpty(chosen))
            return false;
    const QWindowList windows = QGuiApplication::allWindows();
    if (std::any_of(windows.begin(), windows.end(),
                    [](QWindow* w) { return qobject_cast<QQuickWindow*>(w) != nullptr; }))
        return false;
    if (!names(probe()))
        return false;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return true;
}

} // namespace

bool chooseSceneGraph() {
    static const bool chosen = decide();
    return chosen;
}

} // namespace SoftwareRasterizer
