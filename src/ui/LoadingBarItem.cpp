/*
 * Works the opacity out afresh at each paint and stores none, so a repaint is all it takes to move
 * the shimmer; the base class is given the frame interval.
 */
#include "ui/LoadingBarItem.h"

#include "ui/Colors.h"
#include "ui/LoadingBar.h"
#include "ui/ViewEnvironment.h"

#include <QPainter>

LoadingBarItem::LoadingBarItem(QQuickItem* parent)
    : TickingItem(LoadingBar::frameInterval, parent) {}

double LoadingBarItem::opacityNow() const {
    return LoadingBar::opacity(ViewEnvironment::referenceSeconds());
}

void LoadingBarItem::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Colors::wash(opacityNow()));
    const double r = height() / 2;
    painter->drawRoundedRect(QRectF(0, 0, width(), height()), r, r);
}
