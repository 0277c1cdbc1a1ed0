#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQmlIntegration/qqmlintegration.h>

// The yellow brand tile: the maker's mark in dark ink, 0.5 by 0.43 of the tile, on a rounded
// square of corner radius a quarter of its edge, or on a disc.
class PelmTile : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool disc READ disc WRITE setDisc NOTIFY discChanged)

public:
    explicit PelmTile(QQuickItem* parent = nullptr);
    bool disc() const { return disc_; }
    void setDisc(bool disc);
    // The mark's box in a tile of that edge.
    static QRectF markBox(double size);
    void paint(QPainter* painter) override;

signals:
    void discChanged();

private:
    bool disc_ = false;
};
