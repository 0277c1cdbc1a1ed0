#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>

// The soft shadow under the panel and its cards: a blurred rounded rectangle drawn as nine
// slices of one small blurred image, so any size and every frame of a spring costs the same.
namespace SoftShadow {

void paint(QPainter& painter, const QRectF& rect, double radius, double blur, const QColor& color,
           const QPointF& offset);

} // namespace SoftShadow
