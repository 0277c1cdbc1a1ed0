#include "graphics/RoutePicture.h"

#include "graphics/RouteRaster.h"
#include "graphics/SoftwarePicture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

QRegion RoutePicture::reach(const std::vector<RouteFragment::Box>& boxes) const {
    QRegion region;
    for (const RouteFragment::Box& box : boxes) {
        // Every pixel whose centre lies in the box, and one more on each side.
        const int left = int(std::floor(box.left * scale_)) - 1;
        const int top = int(std::floor(box.top * scale_)) - 1;
        const int right = int(std::ceil(box.right * scale_)) + 1;
        const int bottom = int(std::ceil(box.bottom * scale_)) + 1;
        region += QRect(QPoint(left, top), QPoint(right, bottom)) & image_.rect();
    }
    return region;
}

std::vector<int> RoutePicture::draw(const RouteUniforms& uniforms, QSize pixels) {
    RouteFragment::Frame frame = RouteFragment::prepare(uniforms);
    const bool resized = pixels != image_.size() || uniforms.scale != scale_;
    if (!resized && still_)
        RouteFragment::holdHeads(frame, *still_, scale_);
    const RouteFragment::Frame still = RouteFragment::still(frame);
    scale_ = uniforms.scale;
    tile_ = 32 * std::max(1, int(std::lround(scale_)));
    const int tiles = SoftwarePicture::tileCount(pixels, tile_);
    std::vector<int> changed;
    if (resized || !still_ || still_->agents != still.agents || still_->px != still.px) {
        base_ = RouteRaster::render(still, scale_, pixels);
        image_ = base_.copy();
        drawn_ = reach(RouteFragment::moving(frame));
        RouteRaster::paint(image_, frame, scale_, drawn_);
        light_.reset(pixels, scale_, tile_);
        still_ = still;
        shown_ = image_.copy();
        for (int i = 0; i < tiles; ++i)
            changed.push_back(i);
        return changed;
    }
    // The lines that changed are drawn again where they reach; where the packets were shows the
    // still frame again, and they are drawn where they are now.
    // While the lines stay where they are, what each pixel takes from their shapes is kept from
    // the frames before.
    const std::vector<RouteFragment::Box> moved = RouteFragment::reshaped(*still_, still);
    light_.forget(moved);
    const auto paint = [&](QImage& image, const RouteFragment::Frame& f, const QRegion& area) {
        if (moved.empty())
            light_.paint(image, f, area);
        else
            RouteRaster::paint(image, f, scale_, area);
    };
    const QRegion stale = reach(RouteFragment::changed(*still_, still));
    paint(base_, still, stale);
    const QRegion now = reach(RouteFragment::moving(frame));
    for (const QRect& area : (drawn_ + stale) - now)
        for (int row = area.top(); row <= area.bottom(); ++row)
            std::memcpy(image_.scanLine(row) + area.left() * 4,
                        base_.constScanLine(row) + area.left() * 4, size_t(area.width()) * 4);
    paint(image_, frame, now);
    const QRegion touched = drawn_ + now + stale;
    drawn_ = now;
    still_ = still;
    // A tile drawn again as it was is not handed over, so that the renderer does not paint it
    // and what lies over it again.
    for (int i = 0; i < tiles; ++i) {
        const QRect area = SoftwarePicture::tileRect(pixels, tile_, i);
        if (!touched.intersects(area))
            continue;
        bool same = true;
        for (int row = area.top(); row <= area.bottom() && same; ++row)
            same =
                !std::memcmp(image_.constScanLine(row) + area.left() * 4,
                             shown_.constScanLine(row) + area.left() * 4, size_t(area.width()) * 4);
        if (same)
            continue;
        for (int row = area.top(); row <= area.bottom(); ++row)
            std::memcpy(shown_.scanLine(row) + area.left() * 4,
                        image_.constScanLine(row) + area.left() * 4, size_t(area.width()) * 4);
        changed.push_back(i);
    }
    return changed;
}
