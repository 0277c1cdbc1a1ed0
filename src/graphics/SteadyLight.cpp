/*
 * Shades the route field from per-tile stores of what each line gives each pixel. The size, scale
 * and tile side must be set by reset before tiles are used. From then on paint finds the tiles its
 * region touches, fills those not yet kept, and shades in runs that read straight from the stores.
 * When lines move, forget must be called with their reach before the next paint, or the old shapes
 * would be shaded again.
 */
#include "graphics/SteadyLight.h"

#include "graphics/RouteRaster.h"
#include "graphics/SoftwarePicture.h"

#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <array>
#include <cmath>

void SteadyLight::reset(QSize pixels, float scale, int tile) {
    pixels_ = pixels;
    scale_ = scale;
    tile_ = tile;
    // Rounded up, so a partial tile at the right edge counts: 100 pixels in tiles of 32 make 4
    // columns.
    columns_ = (pixels.width() + tile - 1) / tile;
    tiles_.assign(std::size_t(SoftwarePicture::tileCount(pixels, tile)), Tile{});
}

QRect SteadyLight::tileRect(int index) const {
    return SoftwarePicture::tileRect(pixels_, tile_, index);
}

void SteadyLight::forget(const std::vector<RouteFragment::Box>& boxes) {
    const QRect whole(QPoint(0, 0), pixels_);
    for (const RouteFragment::Box& box : boxes) {
        // Every pixel whose centre lies in the box, and one more on each side.
        const QRect area = QRect(QPoint(int(std::floor(box.left * scale_)) - 1,
                                        int(std::floor(box.top * scale_)) - 1),
                                 QPoint(int(std::ceil(box.right * scale_)) + 1,
                                        int(std::ceil(box.bottom * scale_)) + 1)) &
                           whole;
        if (area.isEmpty())
            continue;
        // The area was clipped to the picture, so the rows and columns here always name a tile
        // that exists.
        for (int row = area.top() / tile_; row <= area.bottom() / tile_; ++row)
            for (int column = area.left() / tile_; column <= area.right() / tile_; ++column)
                tiles_[std::size_t(row * columns_ + column)] = Tile{};
    }
}

// Measures one tile. It writes to that tile alone and only reads the frame and the sizes, which
// lets paint run it for several tiles at once.
void SteadyLight::keep(int index, const RouteFragment::Frame& frame) {
    Tile& tile = tiles_[std::size_t(index)];
    const QRect area = tileRect(index);
    const float inverse = 1.0f / scale_;
    // The lines whose reach meets a pixel centre of the tile; the others give it nothing.
    const float left = (float(area.left()) + 0.5f) * inverse;
    // The right and bottom of a QRect are its last pixels, not one past them, so this is the
    // centre of the last column.
    const float right = (float(area.right()) + 0.5f) * inverse;
    const float top = (float(area.top()) + 0.5f) * inverse;
    const float bottom = (float(area.bottom()) + 0.5f) * inverse;
    const auto meets = [&](const RouteFragment::Box& b) {
        return b.right >= left && b.left <= right && b.bottom >= top && b.top <= bottom;
    };
    // The order of slots is agents, destinations, then the alternative. The light of each pixel
    // follows the same order.
    tile.held.clear();
    for (int i = 0; i < frame.agents; ++i)
        if (meets(frame.lines[std::size_t(i)].reach))
            tile.held.push_back(std::uint8_t(i));
    for (std::size_t k = 0; k < frame.destinations.size(); ++k)
        if (meets(frame.destinations[k].reach))
            tile.held.push_back(std::uint8_t(RouteFragment::firstDestination + int(k)));
    if (frame.alternative && meets(frame.alternativeLine.reach))
        tile.held.push_back(std::uint8_t(RouteFragment::alternativeSlot));
    const std::size_t lines = tile.held.size();
    // Laid out by pixel, then line: in a tile 32 wide with 3 lines, the pixel in row 1, column 2
    // starts at (32 + 2) * 3 = 102.
    tile.light.assign(std::size_t(area.width()) * std::size_t(area.height()) * lines, {});
    // Columns are the outer loop because the part that depends on x alone is worked out once and
    // shared by all rows.
    for (int column = area.left(); lines > 0 && column <= area.right(); ++column) {
        const RouteFragment::Column across =
            RouteFragment::column(frame, (float(column) + 0.5f) * inverse, true);
        for (int row = area.top(); row <= area.bottom(); ++row) {
            const float y = (float(row) + 0.5f) * inverse;
            RouteFragment::Steady* shapes =
                tile.light.data() + (std::size_t(row - area.top()) * std::size_t(area.width()) +
                                     std::size_t(column - area.left())) *
                                        lines;
            for (std::size_t n = 0; n < lines; ++n)
                shapes[n] = RouteFragment::steady(frame, tile.held[n], across, y);
        }
    }
    // Set even when no line meets the tile, so that an empty one is not measured again.
    tile.kept = true;
}

void SteadyLight::paint(QImage& image, const RouteFragment::Frame& frame, const QRegion& pixels) {
    // Clipped to both the image and the size given to reset, as pixels outside either have no
    // memory or no tile.
    const QRegion area = pixels & image.rect() & QRect(QPoint(0, 0), pixels_);
    std::vector<int> missing;
    qsizetype unkept = 0;
    for (const QRect& rect : area)
        for (int row = rect.top() / tile_; row <= rect.bottom() / tile_; ++row)
            for (int column = rect.left() / tile_; column <= rect.right() / tile_; ++column) {
                const int index = row * columns_ + column;
                // Several rectangles of the region can touch one tile. It must be listed once, or
                // two threads could fill it together and its pixels would count twice.
                if (!tiles_[std::size_t(index)].kept &&
                    std::find(missing.begin(), missing.end(), index) == missing.end()) {
                    missing.push_back(index);
                    unkept += qsizetype(tileRect(index).width()) * tileRect(index).height();
                }
            }
    const auto keepTile = [&](int index) {
        keep(index, frame);
    };
    // A small amount of work is done on this thread; above the limit the call still blocks until
    // every tile is kept, so the shading below finds them filled.
    if (unkept < RouteRaster::threaded)
        std::for_each(missing.begin(), missing.end(), keepTile);
    else
        QtConcurrent::blockingMap(missing, keepTile);

    // Taken once before shading: bits() detaches a shared image, which would move its pixels.
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const float inverse = 1.0f / scale_;
    RouteRaster::paint(
        image, frame, scale_, area,
        [&](const QRect& band, const std::vector<RouteFragment::Column>& columns, int first) {
            RouteFragment::RowLight lit;
            for (int row = band.top(); row <= band.bottom(); ++row) {
                // The stride is in bytes, so it is applied before the cast to 32-bit pixels.
                auto* line = reinterpret_cast<QRgb*>(bits + row * stride);
                const float y = (float(row) + 0.5f) * inverse;
                const int tileRow = row / tile_;
                for (int column = band.left(); column <= band.right();) {
                    const int index = tileRow * columns_ + column / tile_;
                    const Tile& tile = tiles_[std::size_t(index)];
                    const QRect kept = tileRect(index);
                    const int lines = int(tile.held.size());
                    // A run ends with the band, the tile or the room in RowLight, whichever comes
                    // first. If RowLight holds at least 32, a band from 10 to 70 over tiles of 32
                    // is cut into 10 to 31, 32 to 63 and 64 to 70.
                    const int end = std::min(
                        {band.right(), kept.right(), column + RouteFragment::RowLight::most - 1});
                    // Within a run the pixels lie next to each other in the store, so one pointer
                    // serves them all.
                    const RouteFragment::Steady* light =
                        tile.light.data() +
                        (std::size_t(row - kept.top()) * std::size_t(kept.width()) +
                         std::size_t(column - kept.left())) *
                            std::size_t(lines);
                    const int count = end + 1 - column;
                    RouteFragment::lit(frame, &columns[std::size_t(column - first)], column,
                                       inverse, y, tile.held.data(), light, lines, count, lit);
                    RouteRaster::pixels(lit, count, line + column);
                    column = end + 1;
                }
            }
        });
}

// Counts capacity, not size, as that is the memory held. The held slots take one byte each.
std::size_t SteadyLight::bytes() const {
    std::size_t total = 0;
    for (const Tile& tile : tiles_)
        total += tile.light.capacity() * sizeof(RouteFragment::Steady) + tile.held.capacity();
    return total;
}
