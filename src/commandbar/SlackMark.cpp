/*
 * Paints the mark from four parts, each a pill and a circle with one corner squared off, laid out
 * in grid units. The table is built once, and each paint scales every part to the item's width and
 * fills it with its colour.
 */
#include "commandbar/SlackMark.h"

#include <QPainter>

const std::vector<SlackMark::Part>& SlackMark::parts() {
    static const std::vector<Part> table{
        {QColor::fromRgbF(0.88f, 0.12f, 0.35f), {0, 64.7}, {12.9, 64.7}, {32.3, 64.7, 25.8, 58.1}},
        {QColor::fromRgbF(0.21f, 0.77f, 0.94f), {32.3, 0}, {45.2, 12.9}, {0, 32.3, 58.1, 25.8}},
        {QColor::fromRgbF(0.18f, 0.71f, 0.49f), {97, 32.3}, {97, 45.2}, {64.7, 0, 25.8, 58.1}},
        {QColor::fromRgbF(0.93f, 0.70f, 0.18f), {64.7, 97}, {64.7, 97}, {64.7, 64.7, 58.1, 25.8}},
    };
    return table;
}

QPainterPath SlackMark::shape(const Part& part, double scale) {
    QPainterPath path;
    // The corner square overlaps the circle; the default odd-even rule would leave that overlap
    // unfilled.
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(part.pill, 12.9, 12.9);
    path.addEllipse(QRectF(part.drop, QSizeF(25.8, 25.8)));
    path.addRect(QRectF(part.corner, QSizeF(12.9, 12.9)));
    return QTransform::fromScale(scale, scale).map(path);
}

SlackMark::SlackMark(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setImplicitSize(16, 16);
}

void SlackMark::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    // At the implicit width of 16 the scale is about 0.13. Height is not consulted, so the square
    // mark needs an item at least as high as wide.
    const double scale = width() / 122.8;
    for (const Part& part : parts())
        painter->fillPath(shape(part, scale), part.color);
}
