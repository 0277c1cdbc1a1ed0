/*
 * Paints one grid cell's background in two layers, the translucent band first and the end circle
 * or today's ring over it. Any property change schedules a repaint through the one shared signal,
 * and an endpoint hides the ring.
 */
#include "charts/RangeDayMark.h"

#include "ui/Colors.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double markSize = 28;

} // namespace

RangeDayMark::RangeDayMark(QQuickItem* parent)
    : QQuickPaintedItem(parent), accent_(Colors::corvaneAccent()) {
    setAntialiasing(true);
    connect(this, &RangeDayMark::styleChanged, this, [this] { update(); });
}

void RangeDayMark::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double top = (height() - markSize) / 2;
    if (band_) {
        QPainterPath shape;
        // Overlaps are one area, not holes.
        shape.setFillRule(Qt::WindingFill);
        // In a cell 40 wide the capsule runs from 2 to 38. A side that is not rounded gets a
        // rectangle out to the cell's edge, 0 or 40, so the neighbour's band meets it.
        shape.addRoundedRect(QRectF(2, top, w - 4, markSize), markSize / 2, markSize / 2);
        if (!left_)
            shape.addRect(QRectF(0, top, w / 2, markSize));
        if (!right_)
            shape.addRect(QRectF(w / 2, top, w / 2, markSize));
        painter->fillPath(shape.simplified(), Colors::alpha(accent_, 0.18));
    }
    const QRectF circle((w - markSize) / 2, top, markSize, markSize);
    if (endpoint_) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(accent_);
        painter->drawEllipse(circle);
    } else if (ring_) {
        painter->setPen(QPen(Colors::wash(0.35), 1));
        painter->setBrush(Qt::NoBrush);
        // Half a pixel inward keeps the one-pixel stroke inside the circle's bounds.
        painter->drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}
