/*
 * Paints a glow around a rounded rectangle inset by the blur, and repaints when a property
 * changes.
 */
#include "menu/agents/SoftGlow.h"

#include "ui/SoftShadow.h"

#include <QPainter>

SoftGlow::SoftGlow(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &SoftGlow::glowChanged, this, [this] { update(); });
}

void SoftGlow::paint(QPainter* painter) {
    const QRectF shape = boundingRect().adjusted(blur_, blur_, -blur_, -blur_);
    // Empty when a side is at most twice the blur, 10 at the default 5.
    if (shape.isEmpty())
        return;
    SoftShadow::paint(*painter, shape, radius_, blur_, color_, QPointF());
}
