/*
 * Draws the plot from back to front: grid and base line, model lines, the total, the shown day's
 * rule and dots, then the date labels. The data is read from the card model at each paint, and a
 * change signal from the card, another card or another fade value schedules the next one. Pointer
 * positions go the other way, into the card, and painting learns of the hovered day only through
 * the card's shown index.
 */
#include "charts/TokenRatePlotItem.h"

#include "charts/TokenRateCardModel.h"
#include "charts/TokenRatePlot.h"
#include "menu/MenuColors.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

// A QColor built from a QRgb ignores the top byte, so the opacity comes from the second argument
// alone.
QColor rgb(std::uint32_t hex, double alpha = 1) {
    QColor c(QRgb{hex});
    c.setAlphaF(float(alpha));
    return c;
}

QColor white(double alpha) {
    return QColor::fromRgbF(1, 1, 1, float(alpha));
}

void dot(QPainter& p, const QPointF& at, double size, const QColor& fill) {
    p.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.35f), 1));
    p.setBrush(fill);
    p.drawEllipse(at, size / 2, size / 2);
}

// Points are spaced by index over the list's own length, so two lines share their x positions only
// when their lists are equally long.
QPolygonF polyline(const std::vector<double>& values, const ChartScale& scale, double width,
                   double height) {
    QPolygonF out;
    const int n = int(values.size());
    for (int i = 0; i < n; ++i)
        out << QPointF(TokenRatePlot::x(i, n, width),
                       TokenRatePlot::y(values[std::size_t(i)], scale, height));
    return out;
}

} // namespace

TokenRatePlotItem::TokenRatePlotItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // The date strip is part of the item's height, as the labels are painted below the chart area.
    setImplicitHeight(TokenRatePlot::height + axisHeight);
}

void TokenRatePlotItem::setCard(TokenRateCardModel* card) {
    if (card_ == card)
        return;
    // Without this the previous card would go on triggering repaints. Before the first card the
    // connection is empty and disconnecting it does nothing.
    disconnect(watch_);
    card_ = card;
    if (card)
        watch_ = connect(card, &TokenRateCardModel::changed, this, [this] { update(); });
    update();
    emit cardChanged();
}

void TokenRatePlotItem::setFade(double fade) {
    if (fade_ == fade)
        return;
    fade_ = fade;
    update();
    emit fadeChanged();
}

void TokenRatePlotItem::paint(QPainter* painter) {
    // The QPointer turns null when the card is destroyed, so this also covers a card that goes
    // away before the item.
    if (!card_)
        return;
    QPainter& p = *painter;
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = TokenRatePlot::height;
    const ChartScale& scale = card_->scale();
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(10);
    p.setFont(font);

    // Grid, labels and base line fade in with the card.
    for (double v : scale.ticks()) {
        const double y = TokenRatePlot::y(v, scale, h);
        QPen grid(white(0.14 * fade_), 1);
        grid.setDashPattern({2, 4});
        p.setPen(grid);
        p.drawLine(QPointF(TokenRatePlot::gutter, y), QPointF(w, y));
        const QString label = TokenRatePlot::tickLabel(v);
        QFont tick = font;
        // The label column is 32 wide. A label too wide for it at 10 pixels is drawn at 8, and the
        // normal font is put back afterwards for the next label and the dates.
        if (QFontMetricsF(font).horizontalAdvance(label) > 32)
            tick.setPixelSize(8);
        p.setFont(tick);
        p.setPen(white(0.7 * fade_));
        p.drawText(QRectF(0, y - 7, 32, 14), Qt::AlignRight | Qt::AlignVCenter, label);
        p.setFont(font);
    }
    p.setPen(QPen(white(0.22 * fade_), 1));
    // Half a unit up, so that the stroke of width 1 covers h − 1 to h and stays inside the chart
    // area.
    p.drawLine(QPointF(TokenRatePlot::gutter, h - 0.5), QPointF(w, h - 0.5));

    const std::optional<QString> focused = card_->focusedLine();
    const auto lines = TokenRatePlot::drawOrder(card_->lines(), focused);
    p.setBrush(Qt::NoBrush);
    for (const TokenRatePlot::Line& line : lines) {
        // An empty optional equals no id, so without a focus no line is singled out and all are
        // drawn at 0.5 opacity.
        const bool mine = focused == line.id;
        const double alpha = focused ? (mine ? 1 : 0.18) : 0.5;
        QPen pen(rgb(line.hex, alpha), mine ? 2.4 : 1.5);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.drawPolyline(polyline(line.rates, scale, w, h));
    }
    std::vector<double> totals;
    for (const auto& point : card_->points())
        totals.push_back(point.rate);
    const QPolygonF total = polyline(totals, scale, w, h);
    QPen totalPen(Qt::white, 2.0);
    totalPen.setCapStyle(Qt::RoundCap);
    totalPen.setJoinStyle(Qt::RoundJoin);
    p.setPen(totalPen);
    p.drawPolyline(total);

    const std::optional<int> day = card_->shownIndex();
    if (!day && !total.isEmpty())
        dot(p, total.back(), 6, white(0.8));
    // The index is used as it stands: it must lie within the points and within the rates of each
    // line.
    if (day) {
        const double x = total[*day].x();
        QPen rule(white(0.42), 1);
        rule.setDashPattern({2, 3});
        p.setPen(rule);
        p.drawLine(QPointF(x, 0), QPointF(x, h));
        for (const TokenRatePlot::Line& line : lines) {
            const double v = line.rates[std::size_t(*day)];
            if (v > 0)
                dot(p, QPointF(x, TokenRatePlot::y(v, scale, h)), 5.5,
                    rgb(line.hex, focused == line.id ? 1 : 0.65));
        }
        dot(p, total[*day], 7, Qt::white);
    }

    // The date labels under the plot.
    const std::vector<QString> dates = card_->dates();
    p.setPen(QColor::fromRgbF(0.64f, 0.64f, 0.64f, float(fade_)));
    for (const UsageHistory::AxisTick& tick :
         UsageHistory::axisTicks(dates, w - TokenRatePlot::gutter - 4)) {
        // Labels sit under their points only if there is one date per point, since x depends on
        // the count.
        const double x = TokenRatePlot::x(tick.index, int(dates.size()), w);
        QRectF box(x - 30, h + 2, 60, axisHeight - 2);
        int align = Qt::AlignHCenter;
        // With w = 300 and x = 290 the box spans 260 to 320 and is moved to 240 to 300; right
        // alignment then keeps the text close to its day.
        if (box.right() > w) {
            box.moveRight(w);
            align = Qt::AlignRight;
        }
        p.drawText(box, align | Qt::AlignVCenter, tick.label);
    }
}

void TokenRatePlotItem::pointerAt(QPointF position) {
    if (!card_)
        return;
    // The date strip belongs to the item but not to the chart, so a pointer over it ends the
    // hover.
    if (position.y() < TokenRatePlot::height)
        card_->hoverAt(position.x(), width());
    else
        card_->hoverEnded();
}

void TokenRatePlotItem::pointerLeft() {
    if (card_)
        card_->hoverEnded();
}
