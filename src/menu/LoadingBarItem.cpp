/*
 * Each paint reads the opacity afresh from the shared reference clock, so the item keeps no
 * animation state of its own, and bars painted at the same reference time are equally opaque.
 */
#include "menu/LoadingBarItem.h"

#include "menu/LoadingBar.h"
#include "menu/ViewEnvironment.h"

#include <QPainter>

LoadingBarItem::LoadingBarItem(QQuickItem* parent)
    : TickingItem(LoadingBar::frameInterval, parent) {}

double LoadingBarItem::opacityNow() const {
    return LoadingBar::opacity(ViewEnvironment::referenceSeconds());
}

void LoadingBarItem::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    QColor white(Qt::white);
    white.setAlphaF(float(opacityNow()));
    painter->setBrush(white);
    const double r = height() / 2;
    painter->drawRoundedRect(QRectF(0, 0, width(), height()), r, r);
}
