/*
 * Paints the marks of one hovered day, taking the day from the hover box and the positions from
 * the chart's marks(). A change in the box, the chart's content or its width schedules a repaint;
 * nothing is cached between paints.
 */
#include "charts/HistoryHoverMarks.h"

#include "charts/HistoryLineModel.h"
#include "charts/HoverFlags.h"
#include "ui/Colors.h"
#include "ui/Flag.h"

#include <QPainter>

namespace {

// A marker dot: filled, then ringed in black 0.35.
void dot(QPainter& painter, const QPointF& center, double size, const QColor& fill) {
    const QRectF box(center.x() - size / 2, center.y() - size / 2, size, size);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(box);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Colors::shade(0.35), 1));
    painter.drawEllipse(box);
}

} // namespace

HistoryHoverMarks::HistoryHoverMarks(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // Takes no buttons, so clicks reach the items beneath the marks.
    setAcceptedMouseButtons(Qt::NoButton);
}

void HistoryHoverMarks::setChart(HistoryLineModel* chart) {
    if (!chart_.set(chart))
        return;
    chart_.on(&HistoryLineModel::contentChanged, [this] { update(); });
    chart_.on(&HistoryLineModel::widthChanged, [this] { update(); });
    emit chartChanged();
    update();
}

void HistoryHoverMarks::setHover(::Flag* hover) {
    if (!hover_.set(hover))
        return;
    // Repainting on each box change is what moves the marks, since paint() reads the box afresh.
    hover_.on(&::Flag::valueChanged, [this] { update(); });
    emit hoverChanged();
    update();
}

void HistoryHoverMarks::paint(QPainter* painter) {
    if (!chart_ || !hover_)
        return;
    // Empty when no day is hovered or the index lies outside the chart's days, for instance after
    // the history got shorter.
    const auto marks = chart_->marks(HoverFlags::index(*hover_));
    if (!marks)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    QPen rule(Colors::wash(0.42), 1, Qt::CustomDashLine, Qt::FlatCap);
    // At a pen width of 1 this is 2 points drawn and 3 left out.
    rule.setDashPattern({2, 3});
    painter->setPen(rule);
    painter->drawLine(QPointF(marks->x, 0), QPointF(marks->x, height()));
    if (marks->showsLines)
        dot(*painter, marks->total, 5, Colors::wash(0.8));
    else
        dot(*painter, marks->total, 7, Colors::corvaneAccent());
    for (const HistoryLineModel::Marks::Dot& d : marks->dots)
        dot(*painter, d.center, 6, d.color);
}
