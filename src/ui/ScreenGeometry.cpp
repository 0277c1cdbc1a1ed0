/*
 * Reads screens and windows from Qt and mirrors their rectangles about the primary screen's bottom
 * edge. The edge is looked up anew for each conversion, so results taken before a change of
 * screens should not be mixed with later ones.
 */
#include "ui/ScreenGeometry.h"

#include "ui/ScreenRect.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace ScreenGeometry {

namespace {
ScreenRect::Frame frame() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the bottom is 0 and a conversion merely mirrors about y = 0.
    return ScreenRect::Frame(screen ? QRectF(screen->geometry()) : QRectF());
}
} // namespace

QRectF fromGlobal(const QRectF& rect) {
    return frame().fromGlobal(rect);
}

QRectF toGlobal(const QRectF& rect) {
    return frame().toGlobal(rect);
}

QPointF fromGlobal(const QPointF& point) {
    return frame().fromGlobal(point);
}

ScreenBounds bounds(const QScreen& screen) {
    // On a 1080-point-high primary screen at the origin, an available area from y 0 to 1040 gets y
    // = 40, the bar's height at the bottom.
    return {fromGlobal(QRectF(screen.geometry())), fromGlobal(QRectF(screen.availableGeometry()))};
}

std::vector<ScreenBounds> screens() {
    std::vector<ScreenBounds> result;
    for (const QScreen* screen : QGuiApplication::screens())
        result.push_back(bounds(*screen));
    return result;
}

std::optional<ScreenBounds> primary() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? std::optional(bounds(*screen)) : std::nullopt;
}

std::optional<ScreenBounds> screenOf(const QWindow& window) {
    const QScreen* screen = window.screen();
    return screen ? std::optional(bounds(*screen)) : std::nullopt;
}

QRectF frameOf(const QWindow& window) {
    return fromGlobal(QRectF(window.geometry()));
}

std::optional<QRectF> visibleFrameOf(const QWindow& window) {
    if (const auto screen = screenOf(window))
        return screen->visibleFrame;
    if (const auto main = primary())
        return main->visibleFrame;
    return std::nullopt;
}

} // namespace ScreenGeometry
