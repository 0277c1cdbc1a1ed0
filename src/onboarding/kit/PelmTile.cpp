/*
 * Paints a filled circle or rounded square with a mark centred on it, both scaled to the item's
 * shorter side.
 */
#include "onboarding/kit/PelmTile.h"

#include "graphics/PelmMark.h"
#include "ui/Colors.h"

#include <QPainter>
#include <QPainterPath>

PelmTile::PelmTile(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void PelmTile::setDisc(bool disc) {
    if (disc == disc_)
        return;
    disc_ = disc;
    update();
    emit discChanged();
}

// Centres the box in a square of the given side: size 100 gives 50 by 43 at (25, 28.5).
QRectF PelmTile::markBox(double size) {
    const double w = 0.5 * size;
    const double h = 0.43 * size;
    return {(size - w) / 2, (size - h) / 2, w, h};
}

void PelmTile::paint(QPainter* painter) {
    const double s = std::min(width(), height());
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    // A radius of half the side turns the rounded square into a full circle.
    const double radius = disc_ ? 0.5 * s : 0.25 * s;
    tile.addRoundedRect(QRectF(0, 0, s, s), radius, radius);
    painter->fillPath(tile, Colors::pelmYellow());
    painter->fillPath(PelmMark::path(markBox(s)), Colors::wordmarkInk());
}
