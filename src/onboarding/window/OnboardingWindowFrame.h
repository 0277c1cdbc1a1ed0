#pragma once

#include <QRectF>
#include <QSizeF>
#include <optional>

// Where the onboarding window goes when its step or state asks for another size. Screen
// coordinates, y down.
namespace OnboardingWindowFrame {

// What the screen keeps free around the window.
inline constexpr double heightAllowance = 24;
inline constexpr double edgeMargin = 12;

// Centred on the current frame, the height cut to the visible height less 24, then kept 12
// points inside the visible frame's bottom and top (the top wins). None when the current frame
// is already within half a point of that size; no limit without a screen.
std::optional<QRectF> resized(const QRectF& current, QSizeF target,
                              const std::optional<QRectF>& visible);

// The growth out of the intro: centred on the current frame, not clamped.
std::optional<QRectF> grown(const QRectF& current, QSizeF target);

// A press dragged this far has become a move of the window.
bool dragStarts(QPointF pressedAt, QPointF now);

} // namespace OnboardingWindowFrame
