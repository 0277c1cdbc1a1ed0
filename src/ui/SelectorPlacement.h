#pragma once

#include <QRectF>
#include <QSizeF>

// A popover that drops below its anchor (pickers and lists), in the bottom-left frame.
struct SelectorPlacement {
    // Left- or right-aligned with the anchor, 5 points below it, kept 8 points inside the
    // visible frame; the right and bottom bounds win when both sides cannot hold.
    static QRectF frame(const QRectF& anchor, const QRectF& screen, const QSizeF& size,
                        bool leading);
};
