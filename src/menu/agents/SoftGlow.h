#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQmlIntegration/qqmlintegration.h>

// A soft coloured glow around a rounded shape: the shape lies `blur` points inside the item on
// every side (so the item is laid out with margins of -blur around the shape), `radius`
// rounded; only the glow is drawn.
class SoftGlow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius MEMBER radius_ NOTIFY glowChanged)
    Q_PROPERTY(double blur MEMBER blur_ NOTIFY glowChanged)
    Q_PROPERTY(QColor color MEMBER color_ NOTIFY glowChanged)

public:
    explicit SoftGlow(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

signals:
    void glowChanged();

private:
    double radius_ = 6;
    double blur_ = 5;
    QColor color_ = Qt::black;
};
