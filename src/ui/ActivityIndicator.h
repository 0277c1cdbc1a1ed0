#pragma once

#include "ui/Colors.h"
#include "ui/TickingItem.h"

#include <QColor>
#include <QtQmlIntegration/qqmlintegration.h>

// The small busy spinner of a row's end: twelve fading spokes turning once a second by the views'
// clock, redrawn when the leading spoke moves on (twelve times a second) while shown.
class ActivityIndicator : public TickingItem {
    Q_OBJECT
    QML_ELEMENT
    // White by default; dark in the light colour scheme.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit ActivityIndicator(QQuickItem* parent = nullptr);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    void paint(QPainter* painter) override;

protected:
    bool looksNew() override;

signals:
    void colorChanged();

private:
    QColor color_ = Colors::text();
    int lead_ = -1; // the leading spoke at the latest tick
};
