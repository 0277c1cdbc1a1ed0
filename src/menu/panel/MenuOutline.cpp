/*
 * Builds the panel's outline as a painter path: path() draws it with the caret on top, taking the
 * tip's position from tipX(), and inWindow() moves or mirrors the result into window coordinates.
 */
#include "menu/panel/MenuOutline.h"

#include "menu/panel/MenuSizing.h"
#include "ui/Metrics.h"

#include <QTransform>
#include <algorithm>

// caretX counts from the rectangle's left edge, while the result is in the rectangle's own
// coordinates. At x 0 and width 300, a caret at 10 lands on 28 and one at 290 on 272.
double MenuOutline::tipX(const QRectF& rect, double caretX) {
    return rect.x() + std::min(std::max(caretX, 28.0), rect.width() - 28);
}

QPainterPath MenuOutline::path(const QRectF& rect, double caretX) {
    const QRectF body(rect.x(), rect.y() + caretHeight, rect.width(),
                      std::max(32.0, rect.height() - caretHeight));
    const double tip = tipX(rect, caretX);
    const double d = 2 * radius;
    QPainterPath p;
    p.moveTo(body.left(), body.top() + radius);
    // Qt's arc angles run counter-clockwise; the outline goes clockwise on screen.
    p.arcTo(QRectF(body.left(), body.top(), d, d), 180, -90);
    p.lineTo(tip - caretWidth / 2, body.top());
    p.lineTo(tip - 2.2, rect.y() + 2);
    // The control point lies above the rectangle, but the curve itself peaks 0.75 below its top
    // edge.
    p.quadTo(QPointF(tip, rect.y() - 0.5), QPointF(tip + 2.2, rect.y() + 2));
    p.lineTo(tip + caretWidth / 2, body.top());
    p.lineTo(body.right() - radius, body.top());
    p.arcTo(QRectF(body.right() - d, body.top(), d, d), 90, -90);
    p.lineTo(body.right(), body.bottom() - radius);
    p.arcTo(QRectF(body.right() - d, body.bottom() - d, d, d), 0, -90);
    p.lineTo(body.left() + radius, body.bottom());
    p.arcTo(QRectF(body.left(), body.bottom() - d, d, d), 270, -90);
    p.closeSubpath();
    return p;
}

QPainterPath MenuOutline::inWindow(double surfaceHeight, double caretX, bool upward) {
    const QPainterPath outline =
        path(QRectF(0, 0, Metrics::menuPanelWidth(), surfaceHeight), caretX);
    if (!upward)
        return outline.translated(MenuSurfaceInset::side, MenuSurfaceInset::top);
    // Repeats the minimum height in path(): a surface of 30 is still drawn 41 high, and the flip
    // needs the drawn height to land on the bottom inset.
    const double drawn = std::max(surfaceHeight, caretHeight + 32);
    return QTransform(1, 0, 0, -1, MenuSurfaceInset::side, MenuSurfaceInset::bottom + drawn)
        .map(outline);
}
