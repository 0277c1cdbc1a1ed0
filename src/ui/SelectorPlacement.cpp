/*
 * Places a dropped popover by taking its wished position and clamping each axis to the screen.
 */
#include "ui/SelectorPlacement.h"

#include "ui/ScreenRect.h"

#include <algorithm>

using namespace ScreenRect;

QRectF SelectorPlacement::frame(const QRectF& anchor, const QRectF& screen, const QSizeF& size,
                                bool leading) {
    const double w = size.width();
    const double h = size.height();
    double x = leading ? minX(anchor) : maxX(anchor) - w;
    x = std::min(maxX(screen) - w - 8, std::max(x, minX(screen) + 8));
    // With the screen's bottom at 0 and h = 200, an anchor at 300 gives y = 95; one at 100 gives
    // -105, raised to 8.
    const double y =
        std::max(minY(screen) + 8, std::min(minY(anchor) - h - 5, maxY(screen) - h - 8));
    return QRectF(x, y, w, h);
}
