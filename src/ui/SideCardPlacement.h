#pragma once

#include <QRectF>
#include <QSizeF>

// A card beside the panel surface, its top level with the row that opened it, in the
// bottom-left frame.
struct SideCardPlacement {
    // Right of the parent (or left with prefersLeading) when there is room for the card and a
    // 3-point gap, else the other side; then kept 8 points inside the visible frame, the right
    // bound winning, even when that puts the card over the parent. A card taller than the frame
    // is given the frame's height less the margins, so that its top stays on the screen.
    static QRectF frame(const QRectF& anchor, const QRectF& parent, const QRectF& screen,
                        const QSizeF& size, bool prefersLeading);
};
