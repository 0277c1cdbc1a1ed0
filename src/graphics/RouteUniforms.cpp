/*
 * Builds one frame's uniforms by packing the scene as doubles, moving its times near zero and only
 * then relying on floats. At now = 47 the base is 40, the time 7 and requestBase 200.
 */
#include "graphics/RouteUniforms.h"

#include "graphics/RouteSchedule.h"

#include <algorithm>
#include <cmath>

namespace {

float rebased(double t, double base) {
    // Subtracts in double precision before narrowing; an infinite time ends at the clamp.
    return float(std::clamp(t - base, -double(RouteUniforms::never), double(RouteUniforms::never)));
}

} // namespace

RouteUniforms RouteUniforms::make(const RouteScene& scene, double now, double scale,
                                  double viewHeight) {
    RouteUniforms r;
    const RouteScene::Packed packed = scene.packed();
    for (std::size_t slot = 0; slot < packed.size(); ++slot)
        for (std::size_t c = 0; c < 4; ++c)
            r.u[slot][c] = float(packed[slot][c]);

    // A whole number of loops (and so of requests) before now.
    const double base = RouteSchedule::loop * std::floor(now / RouteSchedule::loop);
    const double shifted = base + RouteSchedule::shift();
    r.u[1][2] = float(shifted - RouteSchedule::loop * std::floor(shifted / RouteSchedule::loop));
    // t + shift < 0 is the same as x < -(base + shift) for a re-based x.
    r.zeroBefore = rebased(-shifted, 0);
    r.time = float(now - base);
    r.requestBase = std::int32_t(std::llround(base / RouteSchedule::interval));
    // Only the start and done of drawn agents move; the third component is a duration and stays.
    for (int i = 0; i < int(r.u[1][0]); ++i) {
        const auto& a = packed[std::size_t(10 + i)];
        r.u[std::size_t(10 + i)][0] = rebased(a[0], base);
        r.u[std::size_t(10 + i)][1] = rebased(a[1], base);
    }
    r.scale = float(scale);
    r.viewHeight = float(viewHeight);
    return r;
}
