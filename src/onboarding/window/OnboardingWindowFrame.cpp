#include "onboarding/window/OnboardingWindowFrame.h"

#include <QLineF>
#include <algorithm>
#include <cmath>

namespace OnboardingWindowFrame {

namespace {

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

std::optional<QRectF> resized(const QRectF& current, QSizeF target,
                              const std::optional<QRectF>& visible) {
    if (visible)
        target.setHeight(std::min(target.height(), visible->height() - heightAllowance));
    if (within(current, target))
        return std::nullopt;
    QRectF frame = centredOn(current, target);
    if (visible) {
        const double bottomMost = visible->bottom() - edgeMargin - frame.height();
        frame.moveTop(std::max(std::min(frame.top(), bottomMost), visible->top() + edgeMargin));
    }
    return frame;
}

std::optional<QRectF> grown(const QRectF& current, QSizeF target) {
    if (within(current, target))
        return std::nullopt;
    return centredOn(current, target);
}

bool dragStarts(QPointF pressedAt, QPointF now) {
    return QLineF(pressedAt, now).length() > 3;
}

} // namespace OnboardingWindowFrame
