/*
 * Draws the wordmark from one outline built in design points and scales it evenly into the
 * rectangle asked for. It also finds where the visible ink balances, by painting an outline into a
 * greyscale bitmap and averaging pixel positions by brightness. The outline and the balance point
 * are each computed once per process and then shared.
 */
#include "graphics/PelmWordmark.h"

#include "graphics/PelmMark.h"

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <mutex>

namespace PelmWordmark {
namespace {

// One bar with rounded corners: four straight and four cubic segments, clockwise.
void bar(QPainterPath& p, double x, double y, double w, double h, double r = 1.0) {
    const double k = 0.5523 * r; // control distance of a quarter circle
    // Expects w and h of at least 2 * r, or the straight parts would run backwards; a bar 2.8
    // thick with r = 1 keeps 0.8 straight.
    p.moveTo(x + r, y);
    p.lineTo(x + w - r, y);
    p.cubicTo(x + w - r + k, y, x + w, y + r - k, x + w, y + r);
    p.lineTo(x + w, y + h - r);
    p.cubicTo(x + w, y + h - r + k, x + w - r + k, y + h, x + w - r, y + h);
    p.lineTo(x + r, y + h);
    p.cubicTo(x + r - k, y + h, x, y + h - r + k, x, y + h - r);
    p.lineTo(x, y + r);
    p.cubicTo(x, y + r - k, x + r - k, y, x + r, y);
    p.closeSubpath();
}

// The outline in design-box points: the mark, then "pelm" drawn from bars, then a full stop.
const QPainterPath& design() {
    static const QPainterPath outline = [] {
        QPainterPath p;
        // The bars of a letter overlap where they join. All run the same way round, so this rule
        // fuses them, where the odd-even rule would leave holes.
        p.setFillRule(Qt::WindingFill);
        p.addPath(PelmMark::path(QRectF(0, 4.6, 15, 19)));
        const double t = 2.8, top = 8, base = 23.6, descender = 32.625, ascender = 1;
        // p
        bar(p, 18, top, t, descender - top);
        bar(p, 18, top, 11, t);
        // A right-hand stroke starts at the letter's left edge plus 11 - t, here 18 + 11 - 2.8 =
        // 26.2.
        bar(p, 26.2, top, t, 11);
        bar(p, 18, top + 11 - t, 11, t);
        // e
        bar(p, 32, top, t, base - top);
        bar(p, 32, top, 11, t);
        bar(p, 32, 14.4, 11, t);
        bar(p, 32, base - t, 11, t);
        // Stops at the lower edge of the crossbar, 14.4 + 2.8 = 17.2, which leaves the letter open
        // below it.
        bar(p, 40.2, top, t, 14.4 + t - top);
        // l
        bar(p, 46, ascender, t, base - ascender);
        bar(p, 46, base - t, 6, t);
        // m
        bar(p, 55, top, t, base - top);
        bar(p, 62.6, top, t, base - top);
        bar(p, 70.2, top, t, base - top);
        // Each top bar ends flush with the next stem: 55 + 10.4 = 62.6 + 2.8 = 65.4.
        bar(p, 55, top, 10.4, t);
        bar(p, 62.6, top, 10.4, t);
        // .
        bar(p, 76, base - t, 2.8, 2.8, 1.4);
        return p;
    }();
    return outline;
}

} // namespace

QSizeF naturalSize() {
    return {naturalWidth, naturalHeight};
}

Fit fitted(const QRectF& rect) {
    Fit fit;
    // The smaller ratio fits both sides without distortion; the origin then splits the spare room
    // evenly.
    fit.scale = std::min(rect.width() / naturalWidth, rect.height() / naturalHeight);
    fit.origin = QPointF(rect.center().x() - naturalWidth * fit.scale / 2,
                         rect.center().y() - naturalHeight * fit.scale / 2);
    return fit;
}

QPainterPath path(const QRectF& rect) {
    const Fit fit = fitted(rect);
    QTransform placement;
    // Points are scaled first and moved second, although the calls read the other way; swapped,
    // the offset would be scaled too.
    placement.translate(fit.origin.x(), fit.origin.y());
    placement.scale(fit.scale, fit.scale);
    QPainterPath placed = placement.map(design());
    placed.setFillRule(Qt::WindingFill);
    return placed;
}

std::optional<QPointF> centroid(const QPainterPath& outline, const QSize& pixels) {
    QImage bitmap(pixels, QImage::Format_Grayscale8);
    if (bitmap.isNull())
        return std::nullopt;
    bitmap.fill(0);
    {
        // The scope ends the painter before the pixels are read.
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(outline, Qt::white);
    }
    double weight = 0, xs = 0, ys = 0;
    for (int row = 0; row < bitmap.height(); ++row) {
        const uchar* line = bitmap.constScanLine(row);
        for (int column = 0; column < bitmap.width(); ++column) {
            const double v = line[column];
            weight += v;
            // Positions are pixel centres: a single lit pixel in column 3 gives x = 3.5.
            xs += v * (column + 0.5);
            ys += v * (row + 0.5);
        }
    }
    // An outline that leaves no ink would otherwise divide zero by zero.
    if (weight <= 0)
        return std::nullopt;
    return QPointF(xs / weight, ys / weight);
}

QPointF inkCentroid() {
    static std::once_flag once;
    static QPointF value;
    std::call_once(once, [] {
        // 8 pixels a point; the height limits, so the drawing is at exactly scale 8.
        const auto found = centroid(path(QRectF(0, 0, 640, 261)), QSize(640, 261));
        // The factor 0.125 turns pixels back into points; without a measurement the middle of the
        // design box stands in.
        value = found ? *found * 0.125 : QPointF(naturalWidth / 2, naturalHeight / 2);
    });
    return value;
}

} // namespace PelmWordmark
