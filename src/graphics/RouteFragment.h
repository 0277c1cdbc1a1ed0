#pragma once

#include "graphics/RouteUniforms.h"

#include <array>
#include <cstdint>
#include <vector>

// The route shader's fragment function in C++ (resources/shaders/route.frag), in the same single
// precision: the oracle the GL output is checked against and the picture of the software
// renderer. What does not depend on the pixel is worked out once per frame (prepare); shade then
// gives one pixel's premultiplied colour.
namespace RouteFragment {

struct Box {
    float left = 0, top = 0, right = -1, bottom = -1;
    bool contains(float x, float y) const {
        return x >= left && x <= right && y >= top && y <= bottom;
    }
    bool operator==(const Box&) const = default;
};

struct Frame {
    struct Line {
        float ax = 0, ay = 0, qx = 0, qy = 0;
        // Beyond this box around the line nothing it draws reaches half a step of 8-bit colour.
        Box reach;
        bool operator==(const Line&) const = default;
    };
    struct AgentLine : Line {
        bool connecting = false;
        float reveal = 1, fade = 1, on = 1, drawing = 0;
        float headX = 0, headY = 0;
        int packets = 0;
        std::array<float, 4> eased{};
        bool operator==(const AgentLine&) const = default;
    };
    struct DestinationLine : Line {
        float railWeight = 0, arrival = 1, shown = 0;
        int packets = 0;
        std::array<float, 8> eased{};
        // The fallback's failure (destination 0 of strategy 2).
        bool failing = false;
        float flash = 0, down = 0;
        // The benchmark's new model drawing in (destination 1 of strategy 4).
        bool landing = false;
        float drawing = 0, headX = 0, headY = 0, burst = 0, radius = 0;
        bool operator==(const DestinationLine&) const = default;
    };

    float px = 0.75f; // half the antialiasing band, in points
    int agents = 0;
    std::array<AgentLine, 8> lines;
    std::array<DestinationLine, 2> destinations;
    // The benchmark's second option fading out.
    bool alternative = false;
    float alternativeWeight = 0;
    Line alternativeLine;
    bool operator==(const Frame&) const = default;
};

Frame prepare(const RouteUniforms& uniforms);

// The frame without its packets: what stands still from one frame to the next while no line
// is drawn in, fades or changes weight.
Frame still(const Frame& frame);
// A line drawing in whose head has moved less than 1/32 pixel since `drawn` (at `scale` pixels
// a point), and whose cut crosses no pixel's centre, keeps its head where it was drawn: the head
// eases towards its end for ever, and such a move changes no pixel by more than one step of
// 8-bit colour.
void holdHeads(Frame& frame, const Frame& drawn, float scale);
// Boxes (in points) around the packets beyond which no packet's light reaches a quarter of a
// step of 8-bit colour: outside them the frame looks as its still frame does.
std::vector<Box> moving(const Frame& frame);
// Where two still frames of the same agents differ: the reach of every line that changed, as it
// was and as it is.
std::vector<Box> changed(const Frame& before, const Frame& after);

// What shade() needs of a line at one column of pixels, the same for every pixel in it: the
// column's place along the line and the line's height and slope there, and the light of its
// packets at that place.
struct Across {
    float dx = 0, v = 0, h = 0, norm = 1, sum = 0;
};
struct Column {
    std::array<Across, 8> lines;
    std::array<Across, 2> destinations;
    Across alternative;
};
// The column at x (in points). With `cull`, only the lines whose reach spans x.
Column column(const Frame& frame, float x, bool cull = false);

// What a pixel takes from one line's shape alone, the same while the line stays where it is:
// the cover of its rail, of its stroke (an agent's, or a failing destination's), and how much of
// its packets' light reaches across the line to it.
struct Steady {
    float rail = 0, stroke = 0, across = 0;
};
// The lines by slot: the agents' from 0, the destinations' from firstDestination, the
// alternative's alternativeSlot.
inline constexpr int firstDestination = 8;
inline constexpr int alternativeSlot = 10;
// The shape of the line in `slot` at the point (in points) of a column. Not `whole`, only what
// this frame's light takes of it, as shade() works it out: the light across where the column
// carries packets, and a destination's stroke while it fails.
Steady steady(const Frame& frame, int slot, const Column& column, float y, bool whole = true);
// The light of up to `most` points of a row, channel by channel: premultiplied red, green, blue
// and alpha, not yet clamped to [0, 1].
struct RowLight {
    static constexpr int most = 64;
    float r[most], g[most], b[most], a[most];
};
// The light of `count` points (at most RowLight::most) in a row of pixels, from column `first`
// on (at x of (column + 0.5) * `inverse` points, and y), from the shapes of the lines in `held`
// (by slot, in order; none of the others may reach the points): `shapes` holds them by point,
// then by line, and `columns` the points' columns. What changes from frame to frame is worked
// out now, line by line over the row; a line whose reach excludes a point adds nothing to it, as
// `cull` does. Clamped, it is the colour shade() gives each point.
void lit(const Frame& frame, const Column* columns, int first, float inverse, float y,
         const std::uint8_t* held, const Steady* shapes, int lines, int count, RowLight& light);
// The reach of every line whose shape differs between two frames, as it was and as it is.
std::vector<Box> reshaped(const Frame& before, const Frame& after);

// Premultiplied red, green, blue and alpha at a point (in points). With `cull`, lines whose
// reach excludes the point are skipped.
std::array<float, 4> shade(const Frame& frame, float x, float y, bool cull = false);
// The same, for a point of a column worked out with the same `cull`.
std::array<float, 4> shade(const Frame& frame, const Column& column, float x, float y,
                           bool cull = false);

} // namespace RouteFragment
