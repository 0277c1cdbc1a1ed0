/*
 * Paints one of two layers around the rate lines, chosen by `marks_`: the grid with its labels and
 * base line, or the rule and dots of the shown day. Positions come from the TokenRatePlot
 * functions and the scale from the card model, so both layers line up. The pointer goes to the
 * card model, whose `changed` signal comes back as a repaint; the item keeps no hover state of its
 * own.
 */
#include "menu/usage/TokenRatePlotItem.h"

#include "menu/usage/TokenRateCardModel.h"
#include "menu/usage/TokenRatePlot.h"
#include "ui/Metrics.h"
#include "ui/Typeface.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// A QColor built from a QRgb ignores the top byte and starts opaque, so a plain 0xRRGGBB works and
// the alpha is set in a second step.
QColor rgb(std::uint32_t hex, double alpha = 1) {
    QColor c(QRgb{hex});
    c.setAlphaF(float(alpha));
    return c;
}

QColor white(double alpha) {
    return QColor::fromRgbF(1, 1, 1, float(alpha));
}

// `size` is the diameter, while drawEllipse takes radii: 5.5 gives 2.75 each way, plus half of the
// outline.
void dot(QPainter& p, const QPointF& at, double size, const QColor& fill) {
    p.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.35f), 1));
    p.setBrush(fill);
    p.drawEllipse(at, size / 2, size / 2);
}

} // namespace

TokenRatePlotItem::TokenRatePlotItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setImplicitHeight(TokenRatePlot::height);
}

void TokenRatePlotItem::setCard(TokenRateCardModel* card) {
    if (!card_.set(card))
        return;
    card_.on(&TokenRateCardModel::changed, [this] { update(); });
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
    if (!card_)
        return;
    QPainter& p = *painter;
    p.setRenderHint(QPainter::Antialiasing);
    if (marks_)
        paintMarks(p);
    else
        paintFrame(p);
}

void TokenRatePlotItem::paintFrame(QPainter& p) {
    const double w = width();
    const double h = TokenRatePlot::height;
    const ChartScale& scale = card_->scale();
    const QFont font = Typeface::font(Metrics::captionSize());
    p.setFont(font);

    // Grid, labels and base line fade in with the card.
    for (double v : scale.ticks()) {
        const double y = TokenRatePlot::y(v, scale, h);
        QPen grid(white(0.14 * fade_), 1);
        grid.setDashPattern({2, 4});
        p.setPen(grid);
        p.drawLine(QPointF(TokenRatePlot::gutter, y), QPointF(w, y));
        const QString label = TokenRatePlot::tickLabel(v);
        // The label column is 32 wide, 6 short of the gutter. A wider label shrinks to 8 pixels in
        // a copy of the font, so the next one is measured at full size again.
        QFont tick = font;
        if (QFontMetricsF(font).horizontalAdvance(label) > 32)
            tick.setPixelSize(8);
        p.setFont(tick);
        p.setPen(white(0.7 * fade_));
        p.drawText(QRectF(0, y - 7, 32, 14), Qt::AlignRight | Qt::AlignVCenter, label);
        p.setFont(font);
    }
    p.setPen(QPen(white(0.22 * fade_), 1));
    // Half a unit up keeps the stroke inside the item: at height 112 it covers 111 to 112.
    p.drawLine(QPointF(TokenRatePlot::gutter, h - 0.5), QPointF(w, h - 0.5));
}

void TokenRatePlotItem::paintMarks(QPainter& p) {
    const std::optional<int> day = card_->shownIndex();
    if (!day)
        return;
    const double w = width();
    const double h = TokenRatePlot::height;
    const ChartScale& scale = card_->scale();
    const int n = int(card_->points().size());
    const double x = TokenRatePlot::x(*day, n, w);
    QPen rule(white(0.42), 1);
    rule.setDashPattern({2, 3});
    p.setPen(rule);
    p.drawLine(QPointF(x, 0), QPointF(x, h));
    // With no focused line the comparison below fails for each line, so all model dots get 0.65.
    const std::optional<QString> focused = card_->focusedLine();
    for (const TokenRatePlot::Line& line : TokenRatePlot::drawOrder(card_->lines(), focused)) {
        const double v = line.rates[std::size_t(*day)];
        if (v > 0)
            dot(p, QPointF(x, TokenRatePlot::y(v, scale, h)), 5.5,
                rgb(line.hex, focused == line.id ? 1 : 0.65));
    }
    // Last and largest, so it covers model dots at the same height; unlike them it is drawn at a
    // rate of 0 too.
    const double rate = card_->points()[std::size_t(*day)].rate;
    dot(p, QPointF(x, TokenRatePlot::y(rate, scale, h)), 7, Qt::white);
}

void TokenRatePlotItem::pointerAt(QPointF position) {
    if (!card_)
        return;
    if (position.y() < TokenRatePlot::height)
        card_->hoverAt(position.x(), width());
    else
        card_->hoverEnded();
}

void TokenRatePlotItem::pointerLeft() {
    if (card_)
        card_->hoverEnded();
}
