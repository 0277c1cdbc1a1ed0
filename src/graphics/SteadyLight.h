#pragma once

#include "graphics/RouteFragment.h"

#include <QImage>
#include <QRegion>
#include <QSize>
#include <cstdint>
#include <vector>

// What each pixel of the route field takes from the shape of each line near it (the cover of its
// rail and stroke, and how much of its packets' light reaches across to it), kept tile by tile
// from the first frame that shades a tile for as long as the lines stay where they are, so that
// the frames after it shade their packets, fades and weights without measuring each pixel's
// distance to each line again: the same pixels as RouteRaster::paint, bit for bit. A tile holds
// the lines whose reach meets it, 12 bytes a line and pixel.
class SteadyLight {
public:
    // Forgets every tile: for pictures of this size, scale and side of a tile (in pixels).
    void reset(QSize pixels, float scale, int tile);
    // Forgets the tiles that the boxes (in points) meet: the reach of lines that moved.
    void forget(const std::vector<RouteFragment::Box>& boxes);
    // Shades these pixels of the frame into the image, keeping first what its tiles miss. The
    // frame's lines must lie where they lay in every frame since the tiles met were kept.
    void paint(QImage& image, const RouteFragment::Frame& frame, const QRegion& pixels);

    // The bytes the kept tiles hold.
    std::size_t bytes() const;

private:
    struct Tile {
        bool kept = false;
        std::vector<std::uint8_t> held;           // the lines it holds, in slot order
        std::vector<RouteFragment::Steady> light; // by pixel in rows, then by line
    };
    void keep(int index, const RouteFragment::Frame& frame);
    QRect tileRect(int index) const;

    QSize pixels_;
    float scale_ = 1;
    int tile_ = 32;
    int columns_ = 0;
    std::vector<Tile> tiles_;
};
