#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRegion>
#include <QWindow>

// Cuts a window with transparent margins to the rounded card one of its items draws, where no
// compositing manager shows those margins (they would show black): the window's shape follows
// the card's box through every frame of its moves and resizes. With a compositor the window
// keeps its full shape, and the margins show what lies behind them. Main thread only.
class CardShape : public QObject {
    Q_OBJECT

public:
    CardShape(QWindow& window, QQuickItem& card, double radius);

    // The region the window is cut to, in its own coordinates: the card's rounded box.
    static QRegion region(const QRectF& card, double radius);

private:
    void apply();

    QPointer<QWindow> window_;
    QPointer<QQuickItem> card_;
    double radius_;
    QRectF applied_;
};
