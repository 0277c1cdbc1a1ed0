#include "graphics/RouteRaster.h"

#include "graphics/RouteFragment.h"

#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <cmath>
#include <vector>

namespace RouteRaster {

namespace {

int byte(float value) {
    return int(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// Rows in bands of this many, so each job is worth handing to a thread.
constexpr int band = 8;

} // namespace

QImage render(const RouteUniforms& uniforms, QSize pixels) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    const RouteFragment::Frame frame = RouteFragment::prepare(uniforms);
    const float inverse = 1.0f / uniforms.scale;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    std::vector<int> bands;
    for (int row = 0; row < pixels.height(); row += band)
        bands.push_back(row);
    QtConcurrent::blockingMap(bands, [&](int first) {
        const int last = std::min(first + band, pixels.height());
        for (int row = first; row < last; ++row) {
            auto* line = reinterpret_cast<QRgb*>(bits + row * stride);
            const float y = (float(row) + 0.5f) * inverse;
            for (int column = 0; column < pixels.width(); ++column) {
                const auto c =
                    RouteFragment::shade(frame, (float(column) + 0.5f) * inverse, y, true);
                if (c[3] > 0)
                    line[column] = qRgba(byte(c[0]), byte(c[1]), byte(c[2]), byte(c[3]));
            }
        }
    });
    return image;
}

} // namespace RouteRaster
