/*
 * Paints the mark as a Qt Quick item, rebuilding its outline from the current size at each paint.
 */
#include "graphics/PelmMarkItem.h"

#include "graphics/PelmMark.h"

#include <QPainter>

PelmMarkItem::PelmMarkItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // Applies where QML sets no width or height.
    setImplicitSize(14, 12);
}

void PelmMarkItem::setColor(const QColor& color) {
    color_ = color;
    emit colorChanged();
    update();
}

void PelmMarkItem::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(PelmMark::path(QRectF(0, 0, width(), height())), color_);
}
