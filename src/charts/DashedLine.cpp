/*
 * Draws one straight line through the item's middle and repaints whenever a style property
 * changes.
 */
#include "charts/DashedLine.h"

#include <QPainter>

DashedLine::DashedLine(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
    connect(this, &DashedLine::styleChanged, this, [this] { update(); });
}

void DashedLine::paint(QPainter* painter) {
    // A zero width would also make the dash lengths below divide by zero.
    if (lineWidth_ <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen(color_, lineWidth_, Qt::SolidLine, Qt::FlatCap);
    if (!dash_.isEmpty()) {
        QList<qreal> pattern;
        // Dashes of 4 and 2 points at width 2 become 2 and 1, and so stay 4 and 2 points long when
        // drawn.
        for (double length : dash_)
            pattern << length / lineWidth_; // Qt counts in line widths
        pen.setDashPattern(pattern);
    }
    painter->setPen(pen);
    if (vertical_)
        painter->drawLine(QPointF(width() / 2, 0), QPointF(width() / 2, height()));
    else
        painter->drawLine(QPointF(0, height() / 2), QPointF(width(), height() / 2));
}
