#include "graphics/RouteRaster.h"

#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <cmath>
#include <vector>

namespace RouteRaster {

namespace {

// The pixels of `area` shaded, transparent where nothing is drawn; `columns` holds the columns
// from `first` on.
void shadeArea(uchar* bits, qsizetype stride, const RouteFragment::Frame& frame, float scale,
               const std::vector<RouteFragment::Column>& columns, int first, const QRect& area) {
    const float inverse = 1.0f / scale;
    for (int row = area.top(); row <= area.bottom(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(bits + row * stride);
        const float y = (float(row) + 0.5f) * inverse;
        for (int column = area.left(); column <= area.right(); ++column) {
            line[column] = pixel(RouteFragment::shade(frame, columns[std::size_t(column - first)],
                                                      (float(column) + 0.5f) * inverse, y, true));
        }
    }
}

} // namespace

QImage render(const RouteUniforms& uniforms, QSize pixels) {
    return render(RouteFragment::prepare(uniforms), uniforms.scale, pixels);
}

QImage render(const RouteFragment::Frame& frame, float scale, QSize pixels) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull())
        paint(image, frame, scale, image.rect());
    return image;
}

void paint(QImage& image, const RouteFragment::Frame& frame, float scale, const QRegion& pixels) {
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    paint(image, frame, scale, pixels,
          [&](const QRect& rect, const std::vector<RouteFragment::Column>& columns, int first) {
              shadeArea(bits, stride, frame, scale, columns, first, rect);
          });
}

void paint(const QImage& image, const RouteFragment::Frame& frame, float scale,
           const QRegion& pixels, const Bands& shade) {
    const QRegion area = pixels & image.rect();
    if (area.isEmpty())
        return;
    // What a pixel's shading takes from its column alone is worked out once per column.
    const QRect span = area.boundingRect();
    std::vector<bool> needed(std::size_t(span.width()), false);
    std::vector<QRect> bands;
    qsizetype count = 0;
    for (const QRect& rect : area) {
        std::fill_n(needed.begin() + (rect.left() - span.left()), rect.width(), true);
        for (int row = rect.top(); row <= rect.bottom(); row += band) {
            bands.push_back(
                QRect(rect.left(), row, rect.width(), std::min(band, rect.bottom() + 1 - row)));
            count += qsizetype(bands.back().width()) * bands.back().height();
        }
    }
    const float inverse = 1.0f / scale;
    std::vector<RouteFragment::Column> columns(std::size_t(span.width()));
    for (int i = 0; i < span.width(); ++i)
        if (needed[std::size_t(i)])
            columns[std::size_t(i)] =
                RouteFragment::column(frame, (float(span.left() + i) + 0.5f) * inverse, true);
    const auto shadeBand = [&](const QRect& rect) {
        shade(rect, columns, span.left());
    };
    // Handing rows to other threads pays off only for a good part of a picture.
    if (count < threaded)
        std::for_each(bands.begin(), bands.end(), shadeBand);
    else
        QtConcurrent::blockingMap(bands, shadeBand);
}

} // namespace RouteRaster
