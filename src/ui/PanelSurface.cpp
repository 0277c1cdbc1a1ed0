/*
 * Paints a card's rounded background unless an ancestor item marks the window as drawing it. The
 * ancestor search reruns when the item's parent or scene changes and once on completion; its
 * stored result steers both painting and paintedSurface().
 */
#include "ui/PanelSurface.h"

#include "ui/Colors.h"

#include <QPainter>

PanelSurface::PanelSurface(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void PanelSurface::setRadius(double radius) {
    if (radius == radius_)
        return;
    radius_ = radius;
    emit radiusChanged();
    update();
}

void PanelSurface::lookUp() {
    bool drawn = false;
    for (QQuickItem* item = parentItem(); item && !drawn; item = item->parentItem())
        drawn = qobject_cast<SurfaceDrawnByWindow*>(item) != nullptr;
    // Stops here when the answer is unchanged, so repeated lookups cause no signal or repaint.
    if (drawn == drawnByWindow_)
        return;
    drawnByWindow_ = drawn;
    emit drawnByWindowChanged();
    update();
}

void PanelSurface::itemChange(ItemChange change, const ItemChangeData& data) {
    // The base class handles the change first, then lookUp() reads the parent chain as it now
    // stands.
    QQuickPaintedItem::itemChange(change, data);
    if (change == ItemParentHasChanged || change == ItemSceneChange)
        lookUp();
}

void PanelSurface::componentComplete() {
    QQuickPaintedItem::componentComplete();
    lookUp();
}

QRectF PanelSurface::paintedSurface() const {
    return drawnByWindow_ ? QRectF() : QRectF(0, 0, width(), height());
}

void PanelSurface::paint(QPainter* painter) {
    if (drawnByWindow_)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Colors::menuBackground());
    painter->drawRoundedRect(QRectF(0, 0, width(), height()), radius_, radius_);
}
