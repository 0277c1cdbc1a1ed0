#pragma once

#include "ui/Colors.h"

#include <QColor>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QtQmlIntegration/qqmlintegration.h>

// The soft shadow under a card that draws its own surface (black 0.35, blur 14, 8 points down
// unless told otherwise), for the rounded card at `card` inside the item (the item covers the
// margins it falls into).
class CardShadow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QRectF card READ card WRITE setCard NOTIFY cardChanged)
    Q_PROPERTY(double radius MEMBER radius_ NOTIFY cardChanged)
    Q_PROPERTY(double blur MEMBER blur_ NOTIFY cardChanged)
    Q_PROPERTY(QColor color MEMBER color_ NOTIFY cardChanged)
    Q_PROPERTY(QPointF offset MEMBER offset_ NOTIFY cardChanged)

public:
    explicit CardShadow(QQuickItem* parent = nullptr) : QQuickPaintedItem(parent) {}
    QRectF card() const { return card_; }
    void setCard(const QRectF& card);
    void paint(QPainter* painter) override;

signals:
    void cardChanged();

private:
    QRectF card_;
    double radius_ = 10;
    double blur_ = 14;
    QColor color_ = Colors::cardShadow();
    QPointF offset_ = QPointF(0, 8);
};
