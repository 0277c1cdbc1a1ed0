#pragma once

#include "ui/Colors.h"

#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QtQmlIntegration/qqmlintegration.h>

// A straight rule through the middle of the item, across its width (or, `vertical`, down its
// height): `lineWidth` wide, in `color`, dashed by `dash` (lengths in points, on then off;
// solid when empty), with flat ends.
class DashedLine : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color MEMBER color_ NOTIFY styleChanged)
    Q_PROPERTY(double lineWidth MEMBER lineWidth_ NOTIFY styleChanged)
    Q_PROPERTY(QList<double> dash MEMBER dash_ NOTIFY styleChanged)
    Q_PROPERTY(bool vertical MEMBER vertical_ NOTIFY styleChanged)

public:
    explicit DashedLine(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

signals:
    void styleChanged();

private:
    QColor color_ = Colors::text();
    double lineWidth_ = 1;
    QList<double> dash_;
    bool vertical_ = false;
};
