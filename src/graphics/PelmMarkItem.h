/*
 * Offers the mark to QML as an item with a bindable colour; a write goes through setColor, which
 * notifies bindings and schedules a repaint.
 */
#pragma once

#include "ui/Colors.h"

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQmlIntegration/qqmlintegration.h>

// The maker's mark filled in one colour, stretched to the item.
class PelmMarkItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit PelmMarkItem(QQuickItem* parent = nullptr);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    void paint(QPainter* painter) override;

signals:
    void colorChanged();

private:
    // Read once at construction; later changes arrive only through setColor.
    QColor color_ = Colors::text();
};
