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

// A size cut to the visible frame less 24 each way (the page scrolls in what is left); as it is
// without a screen.
QSizeF fitted(QSizeF target, const std::optional<QRectF>& visible);

// Centred on the current frame, the size fitted to the screen, then kept 12 points inside the
// visible frame's bottom and top (the top wins) and inside its sides. None when the current frame
// is already within half a point of that size; no limit without a screen.
std::optional<QRectF> resized(const QRectF& current, QSizeF target,
                              const std::optional<QRectF>& visible);

// The growth out of the intro: centred on the current frame; on a screen too small for the
// page, fitted and kept inside it as a resize is. None when already that size.
std::optional<QRectF> grown(const QRectF& current, QSizeF target,
                            const std::optional<QRectF>& visible = std::nullopt);

// A press dragged this far has become a move of the window.
bool dragStarts(QPointF pressedAt, QPointF now);

} // namespace OnboardingWindowFrame
