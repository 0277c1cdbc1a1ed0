/*
 * Draws the popover in three layers, shadow, fill and edge, all from path(), so the shadow follows
 * the caret too. The item must be larger than the body by shadowRoom on each side.
 */
#include "onboarding/menubar/PopoverOutline.h"

#include <QPainter>
#include <cmath>

PopoverOutline::PopoverOutline(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

QPainterPath PopoverOutline::path(const QRectF& r, double radius, double caretWidth,
                                  double caretHeight) {
    // The half-point inset at the sides and bottom leaves room for the edge stroke; the top drops
    // by the caret's height.
    const QRectF b(r.x() + 0.5, r.y() + caretHeight, r.width() - 1, r.height() - caretHeight - 0.5);
    const double tip = b.center().x();
    const double h = caretWidth / 2;
    const double d = 2 * radius;
    QPainterPath p;
    p.moveTo(b.left(), b.top() + radius);
    // Qt counts angles counterclockwise, so each -90 sweep turns a corner clockwise, matching the
    // direction of the lines.
    p.arcTo(QRectF(b.left(), b.top(), d, d), 180, -90);
    p.lineTo(tip - h, b.top());
    p.lineTo(tip - 2.2, r.top() + 2);
    // The control point lies above the rectangle, but the curve itself peaks 0.75 below its top.
    p.quadTo(tip, r.top() - 0.5, tip + 2.2, r.top() + 2);
    p.lineTo(tip + h, b.top());
    p.lineTo(b.right() - radius, b.top());
    p.arcTo(QRectF(b.right() - d, b.top(), d, d), 90, -90);
    p.lineTo(b.right(), b.bottom() - radius);
    p.arcTo(QRectF(b.right() - d, b.bottom() - d, d, d), 0, -90);
    p.lineTo(b.left() + radius, b.bottom());
    p.arcTo(QRectF(b.left(), b.bottom() - d, d, d), 270, -90);
    p.closeSubpath();
    return p;
}

void PopoverOutline::setFill(const QColor& fill) {
    if (fill == fill_)
        return;
    fill_ = fill;
    update();
    emit changed();
}

void PopoverOutline::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF body(shadowRoom, shadowRoom, width() - 2 * shadowRoom, height() - 2 * shadowRoom);
    const QPainterPath outline = path(body);
    // A soft shadow 8 points down: rings of falling strength around the outline.
    painter->setPen(Qt::NoPen);
    // Largest ring first, so the overlapping layers darken inward: ring 9 grows by 18 with alpha
    // 1, ring 1 by 2 with alpha 15. Below the body the shadow reaches 18 + 8 = 26, exactly
    // shadowRoom, so raising either number needs more room.
    for (int ring = 9; ring >= 1; --ring) {
        const double grow = ring * 2.0;
        QPainterPath spread = path(body.adjusted(-grow, -grow + 8, grow, grow + 8), radius + grow);
        painter->setBrush(QColor(0, 0, 0, int(0.5 * 255 * 0.12 * (10 - ring) / 9)));
        painter->drawPath(spread);
    }
    painter->setBrush(fill_);
    painter->drawPath(outline);
    QPen edge(QColor(255, 255, 255, int(0.2 * 255)), 1.2, Qt::SolidLine, Qt::FlatCap,
              Qt::RoundJoin);
    edge.setMiterLimit(10);
    painter->setPen(edge);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(outline);
}
