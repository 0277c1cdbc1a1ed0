/*
 * Pure geometry for moving between window sizes: a target is cut to the screen, centred on the
 * current frame and pushed back inside. An empty result tells the caller to leave the window
 * alone.
 */
#include "onboarding/window/OnboardingWindowFrame.h"

#include <QLineF>
#include <algorithm>
#include <cmath>

namespace OnboardingWindowFrame {

namespace {

// Compares sizes only, so a window of the right size is not moved, wherever it stands.
bool within(const QRectF& frame, QSizeF size) {
    return std::abs(frame.width() - size.width()) <= 0.5 &&
           std::abs(frame.height() - size.height()) <= 0.5;
}

QRectF centredOn(const QRectF& frame, QSizeF size) {
    const QPointF middle = frame.center();
    return {middle.x() - size.width() / 2, middle.y() - size.height() / 2, size.width(),
            size.height()};
}

} // namespace

QSizeF fitted(QSizeF target, const std::optional<QRectF>& visible) {
    if (visible) {
        target.setWidth(std::min(target.width(), visible->width() - 2 * edgeMargin));
        target.setHeight(std::min(target.height(), visible->height() - heightAllowance));
    }
    return target;
}

std::optional<QRectF> resized(const QRectF& current, QSizeF target,
                              const std::optional<QRectF>& visible) {
    target = fitted(target, visible);
    if (within(current, target))
        return std::nullopt;
    QRectF frame = centredOn(current, target);
    if (visible) {
        const double bottomMost = visible->bottom() - edgeMargin - frame.height();
        // The outer max makes the top win if the limits cross. On a screen from 0 to 768, a frame
        // 600 high may start no lower than 768 - 12 - 600 = 156.
        frame.moveTop(std::max(std::min(frame.top(), bottomMost), visible->top() + edgeMargin));
        // Sideways it only comes back inside: a window moved to the screen's edge stays there.
        const double rightMost = visible->right() - frame.width();
        frame.moveLeft(std::max(std::min(frame.left(), rightMost), visible->left()));
    }
    return frame;
}

std::optional<QRectF> grown(const QRectF& current, QSizeF target,
                            const std::optional<QRectF>& visible) {
    // Only a page that has to be cut is pushed inside the screen; one that fits keeps its centre.
    if (visible && fitted(target, *visible) != target)
        return resized(current, target, visible);
    if (within(current, target))
        return std::nullopt;
    return centredOn(current, target);
}

bool dragStarts(QPointF pressedAt, QPointF now) {
    return QLineF(pressedAt, now).length() > 3;
}

} // namespace OnboardingWindowFrame
