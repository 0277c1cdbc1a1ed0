/*
 * Runs one reusable animation whose values reach the window through set(). Where the platform
 * draws no opacity set() does nothing, yet the animation still takes its full time.
 */
#include "ui/WindowFade.h"

#include <QGuiApplication>
#include <QWindow>

namespace {

bool drawsOpacity() {
    static const bool draws = QGuiApplication::platformName() != QLatin1String("offscreen") &&
                              QGuiApplication::platformName() != QLatin1String("minimal");
    return draws;
}

} // namespace

WindowFade::WindowFade(QWindow& window) : window_(window) {
    animation_.setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(&animation_, &QVariantAnimation::valueChanged,
                     [this](const QVariant& value) { set(value.toDouble()); });
}

void WindowFade::to(double opacity, int milliseconds) {
    animation_.stop();
    // Starting from the present opacity keeps a fade that interrupts another from jumping.
    animation_.setStartValue(window_.opacity());
    animation_.setEndValue(opacity);
    animation_.setDuration(milliseconds);
    animation_.start();
}

void WindowFade::set(double opacity) {
    if (drawsOpacity())
        window_.setOpacity(opacity);
}
