#pragma once

#include "graphics/RouteFragment.h"
#include "graphics/RouteUniforms.h"
#include "graphics/SteadyLight.h"

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <optional>
#include <vector>

// The route field drawn on the CPU frame after frame, for the software renderer, as
// RouteRaster::render draws each (within one step of 8-bit colour): the frame without its
// packets is kept, and a frame draws it again only where a line changed (drawn in, faded,
// weighed anew), then the packets over it, where the last frame's were and where this one's
// are; a head drawing in by less than a pixel's fraction stays where it was drawn
// (RouteFragment::holdHeads). The picture is cut in square tiles, and each frame says which tiles
// it changed (not those drawn again as they were), so that only those are handed to the scene
// graph again.
class RoutePicture {
public:
    // The side of a tile, in device pixels: 32 points, so that a packet's move hands the
    // renderer little to paint again over it, in few enough tiles at 2x.
    int tile() const { return tile_; }

    // Draws the moment; the tiles it drew into (all of them after a new size), by index.
    std::vector<int> draw(const RouteUniforms& uniforms, QSize pixels);

    const QImage& image() const { return image_; }
    // The bytes of what the pixels take from the lines' shapes, kept while they stay put.
    std::size_t keptBytes() const { return light_.bytes(); }

private:
    // The pixels the boxes (in points) reach.
    QRegion reach(const std::vector<RouteFragment::Box>& boxes) const;

    float scale_ = 1;
    int tile_ = 32;
    std::optional<RouteFragment::Frame> still_;
    QImage base_;   // the frame without its packets
    QImage image_;  // the last frame
    QImage shown_;  // the tiles as last handed over
    QRegion drawn_; // where the last frame drew over the still frame
    SteadyLight light_;
};
