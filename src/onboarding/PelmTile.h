#pragma once

#include <QColor>
#include <QQuickPaintedItem>

// The yellow brand tile: the maker's mark in dark ink, 0.5 by 0.43 of the tile, on a rounded
// square of corner radius a quarter of its edge.
class PelmTile : public QQuickPaintedItem {
    Q_OBJECT

public:
    explicit PelmTile(QQuickItem* parent = nullptr);
    // The mark's box in a tile of that edge.
    static QRectF markBox(double size);
    void paint(QPainter* painter) override;
};
