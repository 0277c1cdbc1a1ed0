/*
 * Draws the wordmark into an image of its own in device pixels, fades and blurs it there, and
 * copies the result into a Qt Quick item. The setters repaint and signal only on a real change, so
 * an animation that repeats a value costs nothing. The static functions give the box's size and
 * place from the same wordmark measures.
 */
#include "onboarding/window/IntroGlyph.h"

#include "graphics/PelmWordmark.h"

#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>
#include <cmath>

namespace {

// A box blur run three times approximates a Gaussian of that radius, in pixels.
void blurred(QImage& image, int radius) {
    if (radius <= 0)
        return;
    // The sums below take a pixel as four 8-bit channels. Premultiplied, clear pixels bring no
    // colour of their own into the edges.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    std::vector<quint32> line(std::size_t(std::max(w, h)));
    const auto pass = [&](bool horizontal) {
        const int length = horizontal ? w : h;
        const int lines = horizontal ? h : w;
        for (int l = 0; l < lines; ++l) {
            const auto at = [&](int i) -> quint32& {
                return horizontal ? reinterpret_cast<quint32*>(image.scanLine(l))[i]
                                  : reinterpret_cast<quint32*>(image.scanLine(i))[l];
            };
            // The line is copied first because at(i) overwrites pixels that the next averages
            // still need.
            for (int i = 0; i < length; ++i)
                line[std::size_t(i)] = at(i);
            for (int i = 0; i < length; ++i) {
                int sums[4] = {0, 0, 0, 0};
                int n = 0;
                // The span is cut off at the ends and divided by what it really holds: with radius
                // 2, pixel 0 averages pixels 0 to 2, so n is 3 and the edge does not darken.
                for (int k = std::max(0, i - radius); k <= std::min(length - 1, i + radius); ++k) {
                    const quint32 p = line[std::size_t(k)];
                    for (int c = 0; c < 4; ++c)
                        sums[c] += int((p >> (8 * c)) & 0xff);
                    ++n;
                }
                quint32 out = 0;
                for (int c = 0; c < 4; ++c)
                    out |= quint32(sums[c] / n) << (8 * c);
                at(i) = out;
            }
        }
    };
    for (int round = 0; round < 3; ++round) {
        pass(true);
        pass(false);
    }
}

} // namespace

double IntroGlyph::drawnHeight() {
    return PelmWordmark::naturalHeight * drawnWidth / PelmWordmark::naturalWidth;
}

// Centres the box on the point, then shifts it by the scaled distance from the box's middle to the
// ink's centroid: ink lying right of the middle moves the box left.
QPointF IntroGlyph::boxOrigin(QPointF centre) {
    const double s = drawnWidth / PelmWordmark::naturalWidth;
    const QPointF ink = PelmWordmark::inkCentroid();
    return {centre.x() - drawnWidth / 2 - s * (ink.x() - PelmWordmark::naturalWidth / 2),
            centre.y() - drawnHeight() / 2 - s * (ink.y() - PelmWordmark::naturalHeight / 2)};
}

IntroGlyph::IntroGlyph(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void IntroGlyph::setRise(double rise) {
    if (rise == rise_)
        return;
    rise_ = rise;
    update();
    emit changed();
}

void IntroGlyph::setBlur(double blur) {
    if (blur == blur_)
        return;
    blur_ = blur;
    update();
    emit changed();
}

void IntroGlyph::setFadesDown(bool on) {
    if (on == fadesDown_)
        return;
    fadesDown_ = on;
    update();
    emit changed();
}

void IntroGlyph::setColor(const QColor& color) {
    if (color == color_)
        return;
    color_ = color;
    update();
    emit changed();
}

void IntroGlyph::paint(QPainter* painter) {
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1;
    // Rounded up so a fractional size loses no pixels: 156.5 points at ratio 1 take 157.
    QImage image(QSize(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        // The inner scope ends this painter before blurred() rewrites the image.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // At rise 0 the mark starts 1.05 heights down, just past the bottom edge; at 1 it sits in
        // place.
        const double drop = (1 - rise_) * height() * 1.05;
        p.fillPath(PelmWordmark::path(QRectF(0, drop, width(), height())), color_);
        if (fadesDown_) {
            // Keeps what is drawn in proportion to the gradient's alpha, so the black never shows.
            // The gradient spans the box and does not move with the rise.
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            QLinearGradient fade(0, 0, 0, height());
            fade.setColorAt(0, Qt::black);
            fade.setColorAt(1, Qt::transparent);
            p.fillRect(QRectF(0, 0, width(), height()), fade);
        }
    }
    // Half the blur, in device pixels: 4 points at ratio 2 give radius 4.
    blurred(image, int(std::lround(blur_ * dpr / 2)));
    painter->drawImage(QRectF(0, 0, width(), height()), image);
}
