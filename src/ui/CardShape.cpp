#include "ui/CardShape.h"

#include "platform/Compositing.h"

#include <QPainterPath>

CardShape::CardShape(QWindow& window, QQuickItem& card, double radius)
    : QObject(&card), window_(&window), card_(&card), radius_(radius) {
    // Asked once: whether the margins show what lies behind is the display's, for as long as the
    // window lives.
    if (Compositing::active())
        return;
    for (auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                        &QQuickItem::heightChanged})
        connect(&card, signal, this, &CardShape::apply);
    apply();
}

QRegion CardShape::region(const QRectF& card, double radius) {
    QPainterPath path;
    path.addRoundedRect(card, radius, radius);
    return QRegion(path.toFillPolygon().toPolygon());
}

void CardShape::apply() {
    if (!window_ || !card_)
        return;
    const QRectF box = card_->mapRectToScene(card_->boundingRect());
    if (box == applied_)
        return;
    applied_ = box;
    window_->setMask(region(box, radius_));
}
