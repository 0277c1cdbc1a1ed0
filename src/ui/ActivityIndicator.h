#pragma once

#include "ui/Colors.h"
#include "ui/TickingItem.h"

#include <QColor>
#include <QImage>
#include <QTransform>
#include <QtQmlIntegration/qqmlintegration.h>
#include <array>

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
    // What a kept picture was stroked for.
    struct Look {
        QSizeF size;
        QSize pixels;
        qreal ratio = 0;
        QTransform transform;
        QColor color;
        bool operator==(const Look&) const = default;
    };
    void drawSpokes(QPainter& painter, int lead) const;

    QColor color_ = Colors::text();
    Look look_;
    std::array<QImage, 12> pictures_; // by leading spoke
    int lead_ = -1;                   // the leading spoke at the latest tick
};
