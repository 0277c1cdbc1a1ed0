#include "ui/SideCardPlacement.h"

#include "ui/ScreenRect.h"

#include <algorithm>

using namespace ScreenRect;

QRectF SideCardPlacement::frame(const QRectF& anchor, const QRectF& parent, const QRectF& screen,
                                const QSizeF& size, bool prefersLeading) {
    const double w = size.width();
    const bool roomRight = maxX(screen) - maxX(parent) >= w + 3;
    const bool roomLeft = minX(parent) - minX(screen) >= w + 3;
    const bool left = prefersLeading ? roomLeft : !roomRight;
    double x = left ? minX(parent) - w - 3 : maxX(parent) + 3;
    x = std::min(maxX(screen) - w - 8, std::max(x, minX(screen) + 8));
    // A card taller than the frame keeps its top 8 points under the frame's top and is cut to
    // the frame's height: its header stays in sight and the rest scrolls.
    const double h = std::min(size.height(), std::max(0.0, screen.height() - 16));
    const double y = std::max(minY(screen) + 8, std::min(maxY(anchor) - h, maxY(screen) - h - 8));
    return QRectF(x, y, w, h);
}
