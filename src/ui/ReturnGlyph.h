#pragma once

#include "ui/Colors.h"

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQmlIntegration/qqmlintegration.h>

// The Enter key's arrow: a stem coming down on the right that turns left with a rounded corner
// and ends in an arrowhead pointing left. Only ever stroked.
class ReturnGlyph : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit ReturnGlyph(QQuickItem* parent = nullptr);

    // In a rectangle, y down; the corner's 2 points are absolute.
    static QPainterPath path(const QRectF& rect);

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    void paint(QPainter* painter) override;

signals:
    void colorChanged();

private:
    QColor color_ = Colors::ink();
};
