/*
 * Strokes the arrow as two open subpaths laid out in fractions of the item's size; a new colour
 * asks for a repaint.
 */
#include "ui/ReturnGlyph.h"

#include <QPainter>

ReturnGlyph::ReturnGlyph(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

QPainterPath ReturnGlyph::path(const QRectF& r) {
    const double w = r.width();
    const double h = r.height();
    const double top = r.top() + 0.12 * h;
    const double base = r.top() + 0.62 * h;
    const double left = r.left() + 0.04 * w;
    const double right = r.right() - 0.04 * w;
    // Taken from the height and used both across and down, so the arrowhead's arms keep 45 degrees
    // in an item of any width. With h = 10 the tip lies at y 6.2 and the arms end at 3.2 and 9.2.
    const double head = 0.3 * h;
    QPainterPath p;
    p.moveTo(right, top);
    p.lineTo(right, base - 2);
    p.quadTo(right, base, right - 2, base);
    p.lineTo(left, base);
    p.moveTo(left + head, base - head);
    p.lineTo(left, base);
    p.lineTo(left + head, base + head);
    return p;
}

void ReturnGlyph::setColor(const QColor& color) {
    if (color == color_)
        return;
    color_ = color;
    update();
    emit colorChanged();
}

void ReturnGlyph::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen(color_, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path(QRectF(0, 0, width(), height())));
}
