#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The optional pop-in of a child panel: its content scales up from 0.96 about the point of its
// edge that faces the anchor, over 0.24 s, with a quick-out curve.
namespace PopIn {

inline constexpr double fromScale = 0.96;
inline constexpr int milliseconds = 240;

// The scale's origin in the content's own coordinates (top-left origin): under the anchor's
// middle (kept within the content), on the top edge when the anchor is above the window's
// middle, else on the bottom edge. Window and anchor are in the bottom-left frame.
QPointF origin(const QRectF& window, const QRectF& anchor, const QSizeF& content);

} // namespace PopIn
