#pragma once

#include "graphics/RouteFragment.h"
#include "graphics/RouteUniforms.h"

#include <QImage>
#include <QRegion>
#include <QSize>
#include <algorithm>
#include <array>
#include <functional>
#include <vector>

// The route field drawn on the CPU, for the software renderer: the fragment function at every
// pixel centre, rows shared out over the machine's cores. Premultiplied ARGB, transparent where
// nothing is drawn.
namespace RouteRaster {

// One channel of a pixel: the value clamped to [0, 1] times 255, rounded half away from 0.
inline int byte(float value) {
    const float scaled = std::clamp(value, 0.0f, 1.0f) * 255.0f;
    const int whole = int(scaled);
    return whole + (scaled - float(whole) >= 0.5f ? 1 : 0);
}

// One pixel of premultiplied colour, or 0 where nothing is drawn.
inline QRgb pixel(const std::array<float, 4>& colour) {
    return colour[3] > 0 ? qRgba(byte(colour[0]), byte(colour[1]), byte(colour[2]), byte(colour[3]))
                         : 0;
}

// The pixels of a row's light, each as pixel() makes it of the light clamped.
inline void pixels(const RouteFragment::RowLight& light, int count, QRgb* out) {
    for (int i = 0; i < count; ++i)
        out[i] = light.a[i] > 0
                     ? qRgba(byte(light.r[i]), byte(light.g[i]), byte(light.b[i]), byte(light.a[i]))
                     : 0;
}

// Rows in bands of this many, so that each job is worth handing to a thread.
inline constexpr int band = 8;
// Pixels below which a picture is drawn on the calling thread alone.
inline constexpr qsizetype threaded = 40000;

QImage render(const RouteUniforms& uniforms, QSize pixels);
// A frame already prepared, at `scale` pixels a point.
QImage render(const RouteFragment::Frame& frame, float scale, QSize pixels);
// The frame into these pixels of the image (each one set); a large region shared out too.
void paint(QImage& image, const RouteFragment::Frame& frame, float scale, const QRegion& pixels);
// The same pixels in bands of rows, each handed to `shade` with the columns of the region (from
// column `first` on) worked out as the cull of RouteFragment::shade takes them; a large region
// shared out over the cores.
using Bands = std::function<void(const QRect& band,
                                 const std::vector<RouteFragment::Column>& columns, int first)>;
void paint(const QImage& image, const RouteFragment::Frame& frame, float scale,
           const QRegion& pixels, const Bands& shade);

} // namespace RouteRaster
