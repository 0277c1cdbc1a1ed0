#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>
#include <vector>

// A thin bar of coloured segments side by side, 1.5 points apart, clipped to a capsule: the cost
// split's parts and the token mix's cached and uncached input. A segment of value v is
// (width − gaps) × v / max(1, total) wide and never narrower than 2 points.
class SegmentBar : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList values READ values WRITE setValues NOTIFY changed)
    Q_PROPERTY(QVariantList colors READ colors WRITE setColors NOTIFY changed)
    Q_PROPERTY(double total READ total WRITE setTotal NOTIFY changed)

public:
    static constexpr double spacing = 1.5;
    static constexpr double minimumWidth = 2;

    explicit SegmentBar(QQuickItem* parent = nullptr);

    static std::vector<double> widths(const std::vector<double>& values, double total,
                                      double width);

    QVariantList values() const { return values_; }
    QVariantList colors() const { return colors_; }
    double total() const { return total_; }
    void setValues(const QVariantList& values);
    void setColors(const QVariantList& colors);
    void setTotal(double total);
    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    QVariantList values_;
    QVariantList colors_;
    double total_ = 1;
};
