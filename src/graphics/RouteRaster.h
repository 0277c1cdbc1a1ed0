#pragma once

#include "graphics/RouteFragment.h"
#include "graphics/RouteUniforms.h"

#include <QImage>
#include <QRegion>
#include <QSize>
#include <algorithm>
#include <array>
#include <functional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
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

// The pixels of a row's light, each as pixel() makes it of the light clamped; four at a time
// where the processor has SSE2, in the same single-precision steps.
inline void pixels(const RouteFragment::RowLight& light, int count, QRgb* out) {
    int i = 0;
#if defined(__SSE2__)
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), most = _mm_set1_ps(255.0f),
                 half = _mm_set1_ps(0.5f);
    const auto bytes = [&](const float* values) {
        // max returns its second operand for two zeros, so -0 clamps to 0 as std::clamp's -0
        // rounds to 0.
        const __m128 scaled =
            _mm_mul_ps(_mm_min_ps(_mm_max_ps(_mm_loadu_ps(values), zero), one), most);
        const __m128i whole = _mm_cvttps_epi32(scaled);
        const __m128 up = _mm_cmpge_ps(_mm_sub_ps(scaled, _mm_cvtepi32_ps(whole)), half);
        return _mm_sub_epi32(whole, _mm_castps_si128(up));
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i argb =
            _mm_or_si128(_mm_or_si128(_mm_slli_epi32(bytes(light.a + i), 24),
                                      _mm_slli_epi32(bytes(light.r + i), 16)),
                         _mm_or_si128(_mm_slli_epi32(bytes(light.g + i), 8), bytes(light.b + i)));
        const __m128i drawn = _mm_castps_si128(_mm_cmpgt_ps(_mm_loadu_ps(light.a + i), zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_and_si128(argb, drawn));
    }
#endif
    for (; i < count; ++i)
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
