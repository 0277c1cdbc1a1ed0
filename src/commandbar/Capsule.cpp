/*
 * Paints a rounded fill and tracks whether the pointer is inside that same shape. contains() and
 * paint() both round the ends by half the shorter side, so the two must change together. The
 * setters emit only on a real change.
 */
#include "commandbar/Capsule.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

Capsule::Capsule(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void Capsule::setColor(const QColor& color) {
    if (color == color_)
        return;
    color_ = color;
    emit colorChanged();
    update();
}

void Capsule::setHoverable(bool hoverable) {
    if (hoverable == acceptHoverEvents())
        return;
    setAcceptHoverEvents(hoverable);
    // With hover events off no leave event would clear the flag, so it is cleared here.
    if (!hoverable)
        setHovered(false);
    emit hoverableChanged();
}

bool Capsule::contains(const QPointF& point) const {
    const double w = width(), h = height();
    const double r = std::min(w, h) / 2;
    if (point.x() < 0 || point.y() < 0 || point.x() > w || point.y() > h)
        return false;
    // Outside the straight middle, the point must lie in the end's half circle.
    const double cx = std::clamp(point.x(), r, w - r), cy = std::clamp(point.y(), r, h - r);
    // At 100 by 20, r is 10: the point (2, 2) is 11.3 from (10, 10) and so outside, while (50, 1)
    // is 9 from (50, 10) and inside.
    return std::hypot(point.x() - cx, point.y() - cy) <= r;
}

void Capsule::paint(QPainter* painter) {
    const double r = std::min(width(), height()) / 2;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color_);
    painter->drawRoundedRect(QRectF(0, 0, width(), height()), r, r);
}

void Capsule::hoverEnterEvent(QHoverEvent* event) {
    setHovered(true);
    event->accept();
}

void Capsule::hoverLeaveEvent(QHoverEvent* event) {
    setHovered(false);
    event->accept();
}

void Capsule::setHovered(bool hovered) {
    if (hovered == hovered_)
        return;
    hovered_ = hovered;
    emit hoveredChanged();
}
