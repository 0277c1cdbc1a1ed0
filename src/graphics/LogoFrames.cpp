/*
 * Maps a spin angle to one of a fixed number of steps and returns that step's picture, from memory
 * if it was stored before, otherwise from the caller's draw function. A new picture is cropped to
 * its covered rectangle, stored as differences and compressed; a stored one is rebuilt by undoing
 * this in reverse. Stored pictures share one size and one byte budget.
 */
#include "graphics/LogoFrames.h"

#include <QRect>
#include <cmath>
#include <numbers>

namespace {

constexpr double turn = 2 * std::numbers::pi;

// The rectangle of the pixels that are not wholly transparent; empty when none is.
QRect covered(const QImage& image) {
    // The bounds start inside out, so the first covered pixel sets all four, and right stays -1
    // when there is none.
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = y;
            }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The rows of `area`, each pixel as its difference from the one on its left, which turns the
// logo's smooth shading into runs that compress well.
QByteArray pack(const QImage& image, const QRect& area) {
    QByteArray rows(qsizetype(area.width()) * area.height() * 4, Qt::Uninitialized);
    auto* out = reinterpret_cast<uchar*>(rows.data());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar* in = image.constScanLine(y) + qsizetype(area.left()) * 4;
        for (int i = 0; i < 4; ++i)
            *out++ = in[i];
        // Differences wrap modulo 256: 250 followed by 4 stores 10, and picture() gets 4 back from
        // 250 + 10.
        for (int i = 4; i < area.width() * 4; ++i)
            *out++ = uchar(in[i] - in[i - 4]);
    }
    QByteArray packed = qCompress(rows, 6);
    packed.squeeze(); // it holds room for the bytes before compression
    return packed;
}

} // namespace

int LogoFrames::step(double angle) {
    const double turns = angle / turn;
    // Rounding can reach 240, which is step 0 again: 0.999 of a turn gives 239.76, then 240, then
    // 0. The floor brings negative angles into the same range.
    const auto nearest = std::llround((turns - std::floor(turns)) * steps);
    return int(nearest % steps);
}

double LogoFrames::angle(int step) {
    return turn * step / steps;
}

QImage LogoFrames::picture(int step, QSize pixels, const std::function<QImage()>& draw) {
    if (pixels != pixels_) {
        // Must come before the assignment, since clear() resets pixels_ too.
        clear();
        pixels_ = pixels;
    }
    if (pictures_.empty())
        pictures_.resize(steps);
    // This reference is held across the call to draw, so draw must not clear this object or ask it
    // for another size.
    Picture& kept = pictures_[std::size_t(step)];
    if (kept.kept) {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        if (kept.size.isEmpty())
            return image;
        const QByteArray rows = qUncompress(kept.packed);
        const auto* in = reinterpret_cast<const uchar*>(rows.constData());
        const int width = kept.size.width() * 4;
        for (int y = 0; y < kept.size.height(); ++y, in += width) {
            uchar* out = image.scanLine(kept.at.y() + y) + qsizetype(kept.at.x()) * 4;
            for (int i = 0; i < 4; ++i)
                out[i] = in[i];
            for (int i = 4; i < width; ++i)
                out[i] = uchar(in[i] + out[i - 4]);
        }
        return image;
    }
    QImage image = draw();
    if (full_ || image.size() != pixels || image.format() != QImage::Format_ARGB32_Premultiplied)
        return image;
    const QRect area = covered(image);
    QByteArray packed = area.isEmpty() ? QByteArray() : pack(image, area);
    // The first picture that does not fit ends packing until clear(); pictures already stored are
    // still served.
    if (bytes_ + packed.capacity() > budget) {
        full_ = true; // packing more would cost each frame for nothing
        return image;
    }
    bytes_ += packed.capacity();
    ++kept_;
    kept = {true, area.topLeft(), area.size(), std::move(packed)};
    return image;
}

void LogoFrames::clear() {
    pictures_ = {};
    pixels_ = {};
    bytes_ = 0;
    kept_ = 0;
    full_ = false;
}
