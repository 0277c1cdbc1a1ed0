#pragma once

#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QtQmlIntegration/qqmlintegration.h>
#include <vector>

// A thin bar of coloured segments side by side, 1.5 points apart, clipped to a capsule: the cost
// split's parts and the token mix's cached and uncached input. A segment of value v is
// (width − gaps) × v / max(1, total) wide and never narrower than 2 points.
class SegmentBar : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<double> values READ values WRITE setValues NOTIFY valuesChanged)
    // A segment without a colour of its own is white.
    Q_PROPERTY(QList<QColor> colors READ colors WRITE setColors NOTIFY colorsChanged)
    Q_PROPERTY(double total READ total WRITE setTotal NOTIFY totalChanged)

public:
    static constexpr double spacing = 1.5;
    static constexpr double minimumWidth = 2;

    explicit SegmentBar(QQuickItem* parent = nullptr);

    static std::vector<double> widths(const std::vector<double>& values, double total,
                                      double width);

    const QList<double>& values() const { return values_; }
    const QList<QColor>& colors() const { return colors_; }
    double total() const { return total_; }
    void setValues(const QList<double>& values);
    void setColors(const QList<QColor>& colors);
    void setTotal(double total);
    void paint(QPainter* painter) override;

signals:
    void valuesChanged();
    void colorsChanged();
    void totalChanged();

private:
    QList<double> values_;
    QList<QColor> colors_;
    double total_ = 1;
};
