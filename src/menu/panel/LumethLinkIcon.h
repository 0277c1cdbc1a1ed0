#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQmlIntegration/qqmlintegration.h>

// The chain-link glyph of the connectors row: two hooked strokes on a 16-point grid, centred
// and scaled to the item, stroked with round caps and joins.
class LumethLinkIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY styleChanged)
    Q_PROPERTY(double lineWidth READ lineWidth WRITE setLineWidth NOTIFY styleChanged)

public:
    explicit LumethLinkIcon(QQuickItem* parent = nullptr);

    static QPainterPath path(const QRectF& rect);

    QColor color() const { return color_; }
    double lineWidth() const { return lineWidth_; }
    void setColor(const QColor& color);
    void setLineWidth(double width);
    void paint(QPainter* painter) override;

signals:
    void styleChanged();

private:
    QColor color_ = Qt::white;
    double lineWidth_ = 1.25;
};
