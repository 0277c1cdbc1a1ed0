/*
 * Turns a prepared frame into pixels on the CPU. The render functions make an image and hand it to
 * the image-writing paint, which passes shadeArea as a callback to the general paint. That one
 * clips the region, works out its columns once, cuts it into bands and runs the callback on each,
 * here or on Qt's thread pool. The rectangles of a region never overlap, so bands write distinct
 * pixels and share only data they read.
 */
#include "graphics/RouteRaster.h"

#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <cmath>
#include <vector>

namespace RouteRaster {

namespace {

// The pixels of `area` shaded, transparent where nothing is drawn; `columns` holds the columns
// from `first` on. Each run of a row takes the lines whose reach meets it, as the cull of
// RouteFragment::shade does, their shapes worked out point by point and their light line by line.
void shadeArea(uchar* bits, qsizetype stride, const RouteFragment::Frame& frame, float scale,
               const std::vector<RouteFragment::Column>& columns, int first, const QRect& area) {
    using RouteFragment::RowLight;
    // Points per pixel, applied to pixel centres: at scale 2, pixel 3 lies at 3.5 * 0.5 = 1.75
    // points.
    const float inverse = 1.0f / scale;
    // One pointer per slot, left null where the frame has no such line, so that the cull skips it.
    std::array<const RouteFragment::Frame::Line*, RouteFragment::alternativeSlot + 1> lines{};
    for (int i = 0; i < frame.agents; ++i)
        lines[std::size_t(i)] = &frame.lines[std::size_t(i)];
    for (std::size_t k = 0; k < frame.destinations.size(); ++k)
        lines[RouteFragment::firstDestination + k] = &frame.destinations[k];
    if (frame.alternative)
        lines[RouteFragment::alternativeSlot] = &frame.alternativeLine;
    std::array<std::uint8_t, lines.size()> held{};
    // Sized for the worst case, a full run with every line kept, so that one allocation serves the
    // whole area.
    std::vector<RouteFragment::Steady> shapes(RowLight::most * lines.size());
    RowLight light;
    for (int row = area.top(); row <= area.bottom(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(bits + row * stride);
        const float y = (float(row) + 0.5f) * inverse;
        for (int start = area.left(); start <= area.right(); start += RowLight::most) {
            const int count = std::min(RowLight::most, area.right() + 1 - start);
            const float left = (float(start) + 0.5f) * inverse;
            const float right = (float(start + count - 1) + 0.5f) * inverse;
            int kept = 0;
            // A line is kept when its reach overlaps the run's first to last pixel centre and
            // holds the row's centre; `held` lists the kept slots in ascending order.
            for (std::size_t slot = 0; slot < lines.size(); ++slot) {
                const RouteFragment::Frame::Line* l = lines[slot];
                if (l && l->reach.right >= left && l->reach.left <= right && l->reach.bottom >= y &&
                    l->reach.top <= y)
                    held[std::size_t(kept++)] = std::uint8_t(slot);
            }
            const RouteFragment::Column* at = &columns[std::size_t(start - first)];
            // The stride is `kept`, which changes from run to run: with 3 lines kept, pixel 2 has
            // entries 6 to 8. lit() must get the same `kept` to read them back.
            for (int i = 0; i < count; ++i)
                for (int n = 0; n < kept; ++n)
                    shapes[std::size_t(i * kept + n)] =
                        RouteFragment::steady(frame, held[std::size_t(n)], at[i], y, false);
            // Runs with no line kept come through here too, as each pixel of the area has to be
            // written.
            RouteFragment::lit(frame, at, start, inverse, y, held.data(), shapes.data(), kept,
                               count, light);
            pixels(light, count, line + start);
        }
    }
}

} // namespace

QImage render(const RouteUniforms& uniforms, QSize pixels) {
    return render(RouteFragment::prepare(uniforms), uniforms.scale, pixels);
}

// A new QImage has uninitialised pixels, so the whole rectangle is painted. An empty size gives a
// null image, returned as it is.
QImage render(const RouteFragment::Frame& frame, float scale, QSize pixels) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull())
        paint(image, frame, scale, image.rect());
    return image;
}

void paint(QImage& image, const RouteFragment::Frame& frame, float scale, const QRegion& pixels) {
    // Taken once, before any band runs: bits() detaches a shared image, which must not happen
    // inside the workers.
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    paint(image, frame, scale, pixels,
          [&](const QRect& rect, const std::vector<RouteFragment::Column>& columns, int first) {
              shadeArea(bits, stride, frame, scale, columns, first, rect);
          });
}

// The image serves only for its bounds; writing is left to `shade`, which may be called from
// several threads at once. blockingMap returns after the last band, so the locals captured by
// reference outlive the work.
void paint(const QImage& image, const RouteFragment::Frame& frame, float scale,
           const QRegion& pixels, const Bands& shade) {
    const QRegion area = pixels & image.rect();
    if (area.isEmpty())
        return;
    // What a pixel's shading takes from its column alone is worked out once per column.
    const QRect span = area.boundingRect();
    // Marks the columns some rectangle covers; those in a gap between rectangles stay default-made
    // and are not computed.
    std::vector<bool> needed(std::size_t(span.width()), false);
    std::vector<QRect> bands;
    qsizetype count = 0;
    for (const QRect& rect : area) {
        std::fill_n(needed.begin() + (rect.left() - span.left()), rect.width(), true);
        // The last band takes what is left: 20 rows make bands of 8, 8 and 4.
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
