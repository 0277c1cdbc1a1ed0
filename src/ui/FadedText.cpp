/*
 * Draws a line of text into a temporary layer, thins the layer's alpha at the edges, then puts it
 * on the item. Any property change recomputes the implicit size from the font and text and asks
 * for a repaint.
 */
#include "ui/FadedText.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>
#include <cmath>

FadedText::FadedText(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &FadedText::changed, this, [this] {
        const QFontMetricsF metrics(font_);
        setImplicitSize(std::ceil(metrics.horizontalAdvance(text_)), std::ceil(metrics.height()));
        update();
    });
}

void FadedText::paint(QPainter* painter) {
    // Drawn into an image of its own first: the fades take alpha from the text alone, whatever
    // the item's painter draws into.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1;
    // Sized in device pixels so the text stays sharp on scaled displays; an item without area
    // yields a null image.
    QImage layer((QSizeF(width(), height()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return;
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    QPainter text(&layer);
    text.setRenderHint(QPainter::Antialiasing);
    text.setRenderHint(QPainter::TextAntialiasing);
    const QFontMetricsF metrics(font_);
    text.setFont(font_);
    text.setPen(color_);
    // Centres the line vertically: height 20, line height 16 and ascent 12 put the baseline at 2 +
    // 12 = 14.
    const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    text.drawText(QPointF(-offset_, baseline), text_);

    // From here on a fill keeps the text's colour and multiplies its alpha by the ramp's, so black
    // means unchanged.
    text.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    const auto fade = [&](double from, double to) {
        QLinearGradient ramp(from, 0, to, 0);
        ramp.setColorAt(0, Qt::transparent);
        ramp.setColorAt(1, Qt::black);
        text.fillRect(QRectF(std::min(from, to), 0, std::abs(to - from), height()), ramp);
    };
    if (leadingFade_ > 0)
        fade(0, leadingFade_);
    if (trailingFade_ > 0)
        fade(width(), width() - trailingFade_);
    text.end();
    painter->drawImage(QPointF(0, 0), layer);
}
