/*
 * Picks the empty chart's title from its range and paints the dashed ring that goes with it.
 */
#include "charts/HistoryEmptyModel.h"

#include "ui/Colors.h"

#include <QPainter>
#include <numbers>

QString HistoryEmptyModel::title(const HistoryRange& range) {
    return range == HistoryRange::today() ? QStringLiteral("No usage yet today")
                                          : QStringLiteral("No usage in this range");
}

void HistoryEmptyModel::setRange(const HistoryRange& range) {
    if (range == range_)
        return;
    // Stored before the signals, because title() is computed from range_ when a listener reads it.
    range_ = range;
    emit rangeChanged();
    emit titleChanged();
}

HistoryEmptyRing::HistoryEmptyRing(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setImplicitSize(120, 120);
}

void HistoryEmptyRing::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    // Each of the 40 dashes covers three eighths of its period.
    const double period = 100 * std::numbers::pi / 40;
    QPen pen(Colors::wash(0.2), 14, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Qt measures dashes in pen widths, hence the division by 14: the period is about 7.85 points,
    // so a dash of 2.95 points becomes 0.21.
    pen.setDashPattern({period * 3 / 8 / 14, period * 5 / 8 / 14});
    painter->setPen(pen);
    painter->drawEllipse(QRectF(width() / 2 - 50, height() / 2 - 50, 100, 100));
}
