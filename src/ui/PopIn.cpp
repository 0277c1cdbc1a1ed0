/*
 * Finds the point a child panel's content scales from, turning bottom-left-frame positions into
 * the content's own top-left coordinates.
 */
#include "ui/PopIn.h"

#include "ui/ScreenRect.h"

#include <algorithm>

namespace PopIn {

QPointF origin(const QRectF& window, const QRectF& anchor, const QSizeF& content) {
    using namespace ScreenRect;
    const double x = std::clamp(midX(anchor) - minX(window), 0.0, content.width());
    const double y = midY(anchor) > midY(window) ? 0 : content.height();
    return QPointF(x, y);
}

} // namespace PopIn
