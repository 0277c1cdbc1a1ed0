#pragma once

#include "ui/Colors.h"

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQmlIntegration/qqmlintegration.h>

// The menu preview's popover: a rounded body with a caret at the middle of its top edge, on a
// solid surface with a light edge and a soft shadow below it.
class PopoverOutline : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor fill READ fill WRITE setFill NOTIFY changed)
    Q_PROPERTY(double shadowRoom READ shadowRoomValue CONSTANT)

public:
    static constexpr double radius = 16;
    static constexpr double caretWidth = 20;
    static constexpr double caretHeight = 9;
    // Room the shadow takes around the outline.
    static constexpr double shadowRoom = 26;

    explicit PopoverOutline(QQuickItem* parent = nullptr);

    // In a rectangle, y down.
    static QPainterPath path(const QRectF& rect, double radius = PopoverOutline::radius,
                             double caretWidth = PopoverOutline::caretWidth,
                             double caretHeight = PopoverOutline::caretHeight);

    double shadowRoomValue() const { return shadowRoom; }
    QColor fill() const { return fill_; }
    void setFill(const QColor& fill);
    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    QColor fill_ = Colors::menuBackground();
};
