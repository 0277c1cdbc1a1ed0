#pragma once

#include "graphics/RouteScene.h"

#include <array>
#include <cstdint>

// What the route shader and its C++ copy read for one frame: the scene's 23 uniforms with every
// time re-based into the current 20 s loop, so that single-precision arithmetic stays exact
// however long the app has run. Request numbers count from `requestBase`; the shifted time of a
// re-based x is (x + u[1][2]) mod 20, or 0 before `zeroBefore`. Times that never come (+∞) are
// held at a far finite value, as GLSL need not keep infinities.
struct RouteUniforms {
    std::array<std::array<float, 4>, RouteScene::slotCount> u{};
    float time = 0;
    float scale = 1;      // pixels per point
    float viewHeight = 0; // pixels; the shader flips GL's bottom-up rows with it
    std::int32_t requestBase = 0;
    float zeroBefore = 0;

    // The moment `now` (clock time) of the scene, drawn at `scale` into a view of `viewHeight`
    // pixels, with the schedule's shift and pin as they are now.
    static RouteUniforms make(const RouteScene& scene, double now, double scale, double viewHeight);

    // Farther than any re-based time.
    static constexpr float never = 1e6f;
};
