/*
 * Paints a rounded square with a centred mark on it, both scaled from the item's shorter side.
 */
#include "onboarding/PelmTile.h"

#include "graphics/PelmMark.h"
#include "ui/Colors.h"

#include <QPainter>
#include <QPainterPath>

PelmTile::PelmTile(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

// Centres the box: a size of 100 gives 50 by 43 at (25, 28.5).
QRectF PelmTile::markBox(double size) {
    const double w = 0.5 * size;
    const double h = 0.43 * size;
    return {(size - w) / 2, (size - h) / 2, w, h};
}

void PelmTile::paint(QPainter* painter) {
    // An item that is not square gets its tile at the top left.
    const double s = std::min(width(), height());
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(0, 0, s, s), 0.25 * s, 0.25 * s);
    painter->fillPath(tile, Colors::pelmYellow());
    painter->fillPath(PelmMark::path(markBox(s)), Colors::wordmarkInk());
}
