#pragma once

#include "ui/ScreenRect.h"

#include <QPointF>
#include <QRectF>
#include <optional>
#include <vector>

class QScreen;
class QWindow;

// The desktop as the placement rules see it: screens, windows and the pointer in the bottom-left
// frame (ScreenRect), converted from Qt's global coordinates here and nowhere else.
namespace ScreenGeometry {

// The conversion of the moment (it follows the primary screen).
QRectF fromGlobal(const QRectF& rect);
QRectF toGlobal(const QRectF& rect);
QPointF fromGlobal(const QPointF& point);

ScreenBounds bounds(const QScreen& screen);
std::vector<ScreenBounds> screens();
std::optional<ScreenBounds> primary();
// The screen a window is on, if any.
std::optional<ScreenBounds> screenOf(const QWindow& window);
QRectF frameOf(const QWindow& window);
// The window's screen's visible frame, else the primary screen's.
std::optional<QRectF> visibleFrameOf(const QWindow& window);

} // namespace ScreenGeometry
