#pragma once

#include <QPainterPath>
#include <QRectF>

// The panel's outline: a rounded body with a small caret on its top edge pointing at the status
// item. In view coordinates (y down); the caret strip is the top 9 points of the rectangle.
struct MenuOutline {
    static constexpr double radius = 16;
    static constexpr double caretWidth = 20;
    static constexpr double caretHeight = 9;
    // Placement keeps the anchor this far from either end before it moves the window.
    static constexpr double caretMargin = caretWidth * 0.5 + radius + 4;

    // The caret tip never comes closer than 28 points to either end (the left bound loses on a
    // body narrower than 56), and the body is never shorter than 32 points.
    static QPainterPath path(const QRectF& rect, double caretX);
    // The outline as the panel window draws it: the panel's width inside the side insets,
    // hanging from the top, or mirrored (caret at the bottom) when it rises from a bottom tray.
    static QPainterPath inWindow(double surfaceHeight, double caretX, bool upward);
    // Where the tip's x lands for a caret position on a rectangle.
    static double tipX(const QRectF& rect, double caretX);
};
