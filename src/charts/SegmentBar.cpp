/*
 * Paints proportional coloured segments inside a rounded outline. The setters store a value and
 * emit its signal, the constructor ties those signals to a repaint, and painting works out the
 * widths afresh.
 */
#include "charts/SegmentBar.h"

#include "ui/Colors.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <numeric>

SegmentBar::SegmentBar(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    for (auto changed :
         {&SegmentBar::valuesChanged, &SegmentBar::colorsChanged, &SegmentBar::totalChanged})
        connect(this, changed, this, [this] { update(); });
}

std::vector<double> SegmentBar::widths(const std::vector<double>& values, double total,
                                       double width) {
    const double gaps = spacing * double(std::max<std::ptrdiff_t>(std::ssize(values) - 1, 0));
    std::vector<double> out;
    // In a bar 103 wide, 30 and 70 of a total of 100 share 101.5 after one gap: 30.45 and 71.05.
    // The divisor's floor of 1 keeps a zero total from dividing by zero.
    for (double v : values)
        out.push_back(std::max((width - gaps) * v / std::max(1.0, total), minimumWidth));
    return out;
}

void SegmentBar::setValues(const QList<double>& values) {
    values_ = values;
    emit valuesChanged();
}

void SegmentBar::setColors(const QList<QColor>& colors) {
    colors_ = colors;
    emit colorsChanged();
}

void SegmentBar::setTotal(double total) {
    total_ = total;
    emit totalChanged();
}

void SegmentBar::paint(QPainter* painter) {
    const std::vector<double> w =
        widths(std::vector<double>(values_.begin(), values_.end()), total_, width());
    // The sum need not equal the item's width: values below the total leave it short, and minimum
    // widths can push it over. Then x starts negative and the clip cuts both ends.
    const double drawn = std::accumulate(w.begin(), w.end(), 0.0) +
                         spacing * double(std::max<int>(int(w.size()) - 1, 0));
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(0, 0, width(), height()), height() / 2, height() / 2);
    painter->setClipPath(capsule);
    painter->setPen(Qt::NoPen);
    // Centred, as a stack of its segments.
    double x = (width() - drawn) / 2;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const QColor color =
            i < std::size_t(colors_.size()) ? colors_[qsizetype(i)] : Colors::text();
        painter->fillRect(QRectF(x, 0, w[i], height()), color);
        x += w[i] + spacing;
    }
}
