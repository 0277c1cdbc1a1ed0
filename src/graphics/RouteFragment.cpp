/*
 * Computes the light of the routing illustration on the CPU. prepare() turns the uniforms into a
 * Frame, which holds what is the same for all pixels at one moment; column() adds what depends on
 * x alone, and shade() sums the lines at one point. For a stretch of a row, lit() sums the same
 * floats from shapes that steady() worked out beforehand, four points at a time where SSE2 is
 * there. still(), holdHeads(), moving(), changed() and reshaped() compare or strip frames to tell
 * which boxes, in points, need drawing again. A change to one way of summing has to be made in the
 * other too, in the same order of operations.
 */
#include "graphics/RouteFragment.h"

#include "graphics/RouteSchedule.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace RouteFragment {

namespace {

// A smooth step from 0 at a to 1 at b. The edges may be given in falling order, which turns the
// step round: with a = 2 and b = -14, x = -6 gives r = 0.5 and so 0.5, and x beyond 2 gives 0.
// They must not be equal, as their difference divides.
float S(float a, float b, float x) {
    const float r = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return r * r * (3.0f - 2.0f * r);
}

float glow(float d, float r) {
    return std::exp(-d * d / (r * r));
}

// A packet's light at `off` along its line: exp(-off²), which is 0 in single precision past
// off² of 104; most pixels of a packet's box lie that far from the other packets.
float light(float off) {
    const float o = off * off;
    return o > 104.0f ? 0.0f : std::exp(-o);
}

// Does not clamp, so x has to lie in 0 to 1. It serves twice: as the height of a line along its
// width, and as the place of a packet over its time, where an age of 0.25 gives 0.156 of the way.
float ease(float x) {
    return x * x * (3.0f - 2.0f * x);
}

float cube(float x) {
    return x * x * x;
}

// The part of curve() that depends on the column alone.
Across across(float x, float ax, float ay, float qx, float qy) {
    // At least 1, so that a line with no width divides by something. When qx lies left of ax, the
    // clamp below leaves xc = ax and v = 0, and the line shrinks to its starting point.
    const float span = std::max(qx - ax, 1.0f);
    const float xc = std::clamp(x, ax, std::max(qx, ax));
    const float v = (xc - ax) / span;
    const float h = ay + (qy - ay) * ease(v);
    // The derivative of ease(), 6v(1 - v), times rise over span. A line rising 100 over a width of
    // 100 has slope 1.5 at its middle and a norm of 1.80, so a pixel 18 above it there counts as
    // 10 away.
    const float slope = (qy - ay) * 6.0f * v * (1.0f - v) / span;
    // x - xc is 0 between the ends and grows beyond them, which rounds the line's ends. The last
    // value, the packets' light, starts at 0 and is summed by column().
    return {x - xc, v, h, std::sqrt(1.0f + slope * slope), 0};
}

// The distance from the line across it, shrunk by its slope, at y in the column.
float curve(const Across& a, float y) {
    const float dy = (y - a.h) / a.norm;
    return std::sqrt(a.dx * a.dx + dy * dy);
}

// v runs evenly in x, as it does in across(), so a cut at v there falls in the same column as the
// point found here.
void pointAt(const Frame::Line& l, float v, float& x, float& y) {
    x = l.ax + (l.qx - l.ax) * v;
    y = l.ay + (l.qy - l.ay) * ease(v);
}

float distance(float x, float y, float px, float py) {
    return std::sqrt((x - px) * (x - px) + (y - py) * (y - py));
}

// The same request number has to give the same agent in each frame, or a packet would jump between
// lines; the destinations ask again with the same number to learn whether that agent sent it. No
// agents gives 0 rather than a division by zero.
int agentOf(std::int32_t n, int count) {
    if (count <= 0)
        return 0;
    return int((RouteSchedule::hash(n) >> 8u) % std::uint32_t(count));
}

// The shader's copies of the schedule, on re-based time.
struct Schedule {
    // Held by reference, so a Schedule must not outlive the uniforms it was made from.
    const RouteUniforms& r;
    // The one strategy to show at all times, or below 0 to go through all five.
    int pin;

    // Wraps the time into a round of 20 seconds, five strategies of 4 seconds: with an offset of
    // 18, x = 3 becomes 21 and then 1. Times before zeroBefore stay at the start of the round.
    float shifted(float x) const {
        if (x < r.zeroBefore)
            return 0.0f;
        const float y = x + r.u[1][2];
        return y - 20.0f * std::floor(y / 20.0f);
    }
    // T = 9 gives 2.25 and so strategy 2. The remainder brings a T that rounding has left at 20
    // back to strategy 0.
    int strategy(float T) const { return pin >= 0 ? pin : int(std::floor(T * 0.25f)) % 5; }
    // How far the current 4 seconds have gone, from 0 up to but not including 1; T = 9 gives 0.25.
    // It runs on while a strategy is pinned.
    static float phase(float T) {
        const float q = T * 0.25f;
        return q - std::floor(q);
    }
    static int segments(int s) { return (s == 0 || s == 1 || s == 3) ? 4 : 2; }
    // Fades in over the first 7% of a strategy's time, 0.28 s, and out over the last 7%, so that
    // lines change places while dim. A pinned strategy has no change to hide.
    float visibility(float T) const {
        if (pin >= 0)
            return 1.0f;
        const float p = phase(T);
        return S(0.0f, 0.07f, p) * (1.0f - S(0.93f, 1.0f, p));
    }
    int choice(float T) const {
        const int s = strategy(T);
        const float p = phase(T);
        if (s == 2)
            return p < 0.2f ? 0 : p < 0.5f ? 1 : p < 0.72f ? 0 : 1;
        if (s == 4)
            return p < 0.64f ? 0 : 1;
        return int(std::floor(p * float(segments(s)))) % 2;
    }
};

// Whether an agent of this kind sends at time t: kind 0 from the moment it is done connecting,
// kind 1 until its disconnecting starts, any other kind at all times. Callers pass the time of
// departure, so a packet already under way finishes its leg.
bool sends(float kind, float start, float done, float t) {
    if (kind == 0.0f)
        return t >= done;
    if (kind == 1.0f)
        return t < start;
    return true;
}

// Past this distance from its head the glow of a line drawing in (and the line's own edge) adds
// less than half a step of 8-bit colour; a line's reach is as wide.
constexpr float headReach = 16.0f;

// The ends may come in either order. The height of a line never leaves the range between its ends'
// heights, so this box holds the whole curve.
Box around(const Frame::Line& l, float margin) {
    return {std::min(l.ax, l.qx) - margin, std::min(l.ay, l.qy) - margin,
            std::max(l.ax, l.qx) + margin, std::max(l.ay, l.qy) + margin};
}

Box grown(Box box, float x, float y, float margin) {
    box.left = std::min(box.left, x - margin);
    box.top = std::min(box.top, y - margin);
    box.right = std::max(box.right, x + margin);
    box.bottom = std::max(box.bottom, y + margin);
    return box;
}

} // namespace

Frame prepare(const RouteUniforms& r) {
    const auto& u = r.u;
    Frame f;
    // Half the width of an edge's antialiasing, in points: 0.75 of a pixel, so 0.375 at a scale of
    // 2. The rest of the frame's geometry does not depend on the scale.
    f.px = 0.75f / r.scale;
    const float time = r.time;
    const float interval = u[0][2];
    const float leg = u[0][3];
    // The uniforms keep the agents' places in u[2] to u[9] and their times in u[10] to u[17], with
    // the chip's centre next, so an index of 8 would read the wrong values.
    const int agents = std::min(int(u[1][0]), 8);
    f.agents = agents;
    // The uniform holds the strategy plus one: 0 means none is pinned, 3 pins strategy 2.
    const Schedule schedule{r, int(u[1][3]) - 1};
    const bool pinned = schedule.pin >= 0;

    const float T = schedule.shifted(time);
    const int s = schedule.strategy(T);
    const float p = Schedule::phase(T);
    const float shown = schedule.visibility(T);
    const int choice = schedule.choice(T);

    auto chipWidth = [&u](int i) {
        return i < 4 ? u[21][std::size_t(i)] : u[22][0];
    };
    // Adding 4 instead of taking 1 away keeps the index from going negative: before strategy 0
    // comes 4.
    const int sPrev = pinned ? s : (s + 4) % 5;
    // The chip passes from the last strategy's width to this one's in 0.0875 of the phase, 0.35 s,
    // fast at first: halfway through that time 1 - 0.125 = 0.875 of the change is done. When
    // pinned, it is at its own width from the start.
    const float turnT = pinned ? 1.0f : std::clamp(p / 0.0875f, 0.0f, 1.0f);
    const float width =
        chipWidth(sPrev) + (chipWidth(s) - chipWidth(sPrev)) * (1.0f - cube(1.0f - turnT));
    // The lines end half a point inside the chip's edges and follow them while its width changes,
    // so no gap opens between line and chip.
    const float inletX = u[18][0] - width / 2.0f + 0.5f;
    const float outletX = u[18][0] + width / 2.0f - 0.5f;
    const float chipY = u[18][1];
    // Requests leave at whole multiples of the interval, so this is the newest to have left: at
    // time 10 with an interval of 0.5 it is 20. It counts on the re-based time; adding requestBase
    // gives the number that picks the agent.
    const auto latest = std::int32_t(std::floor(time / interval));

    auto agentSends = [&u](int i, float t) {
        return sends(u[std::size_t(2 + i)][2], u[std::size_t(10 + i)][0], u[std::size_t(10 + i)][1],
                     t);
    };

    for (int i = 0; i < agents; ++i) {
        Frame::AgentLine& l = f.lines[std::size_t(i)];
        const auto& at = u[std::size_t(2 + i)];
        const auto& times = u[std::size_t(10 + i)];
        const float kind = at[2];
        const float start = times[0], done = times[1];
        // After times[2] seconds the exponential below has covered 1 - exp(-3), 95% of its way.
        // The lower limit of 0.3 keeps a zero from dividing.
        const float rate = 3.0f / std::max(times[2], 0.3f);
        l.connecting = kind == 0.0f;
        l.ax = at[0] + 8.0f;
        l.ay = at[1];
        if (l.connecting) {
            // While the agent connects, the line creeps towards 0.82 without reaching it, however
            // long that takes. Once done, it goes on from where it stood: with times[2] = 2 and
            // done 1 s after the start it stood at 0.82 x 0.78 = 0.64, and covers the rest in 0.22
            // s without a jump.
            if (time < done) {
                l.reveal = 0.82f * (1.0f - std::exp(-std::max(time - start, 0.0f) * rate));
            } else {
                const float atDone =
                    0.82f * (1.0f - std::exp(-std::max(done - start, 0.0f) * rate));
                l.reveal = atDone + (1.0f - atDone) * S(done, done + 0.22f, time);
            }
        }
        l.fade = kind == 1.0f ? 1.0f - S(start, start + 0.5f, time) : 1.0f;
        l.on = kind == 1.0f ? l.fade : kind == 2.0f ? 1.0f : S(done, done + 0.35f, time);
        // The head's glow outlasts the last 0.22 s of drawing in by a little, so it goes out at
        // the chip and not on the way. Before the start there is none.
        l.drawing = l.connecting && time >= start ? 1.0f - S(done, done + 0.25f, time) : 0.0f;
        // Spreads the lines' ends over 34 points about the chip's centre: three agents end at -17,
        // 0 and 17. A single agent ends at the centre, which also avoids dividing by zero.
        const float slot = agents >= 2 ? (float(i) / float(agents - 1) - 0.5f) * 34.0f : 0.0f;
        l.qx = inletX;
        l.qy = chipY + slot;
        // Needs qx and qy, so it has to follow them.
        pointAt(l, l.reveal, l.headX, l.headY);
        // Looking four requests back reaches departures up to four intervals old, which is as long
        // as a leg may last before its packets vanish on the way. The destinations look eight
        // back, since their packets left up to two legs ago.
        for (int k = 0; k < 4; ++k) {
            const std::int32_t n = latest - k;
            // Numbers fall with k, so after the first one below zero there is nothing more to
            // find.
            if (r.requestBase + n < 0)
                break;
            if (agentOf(r.requestBase + n, agents) != i)
                continue;
            const float dep = float(n) * interval;
            const float age = (time - dep) / leg;
            if (age < 0.0f || age > 1.0f || !sends(kind, start, done, dep))
                continue;
            l.eased[std::size_t(l.packets++)] = ease(age);
        }
        l.reach = around(l, headReach);
    }

    const float released = s == 4 ? S(0.5f, 0.62f, p) : 1.0f;
    for (int k = 0; k < 2; ++k) {
        Frame::DestinationLine& l = f.destinations[std::size_t(k)];
        const int target = s == 4 ? 1 - k : k;
        l.ax = outletX;
        l.ay = chipY;
        l.qx = u[std::size_t(19 + target)][0] + 0.5f;
        l.qy = u[std::size_t(19 + target)][1];
        if (s == 4 && k == 0) {
            l.qx = u[19][0] + (u[20][0] - u[19][0]) * released + 0.5f;
            l.qy = u[19][1] + (u[20][1] - u[19][1]) * released;
        }
        const float chosen = choice == k ? 1.0f : 0.0f;
        l.arrival = s == 4 && k == 1 ? released : 1.0f;
        // From 0.07 with the strategy faded out to 0.17 when shown, and 0.33 for the line now
        // chosen.
        l.railWeight = (0.07f + 0.10f * shown + 0.16f * chosen * shown);
        l.shown = shown;
        for (int j = 0; j < 8; ++j) {
            const std::int32_t n = latest - j;
            if (r.requestBase + n < 0)
                break;
            const float dep = float(n) * interval;
            // The choice is made when the request reaches the chip, one leg after it left, and not
            // at the present moment, so a packet keeps its line when the choice changes behind it.
            const float Tj = schedule.shifted(dep + leg);
            // A packet that reached the chip under another strategy is dropped, as that strategy's
            // lines may have led elsewhere.
            if (schedule.choice(Tj) != k || schedule.strategy(Tj) != s)
                continue;
            const float age = (time - dep - leg) / leg;
            if (age < 0.0f || age > 1.0f)
                continue;
            // Where at least one agent was sending at the departure, the request shows only if its
            // own agent was. Where none was, or there are no agents, the packets run on from the
            // chip regardless, so the right side keeps moving.
            bool any = false;
            for (int i = 0; i < agents; ++i)
                any = any || agentSends(i, dep);
            if (any && !agentSends(agentOf(r.requestBase + n, agents), dep))
                continue;
            l.eased[std::size_t(l.packets++)] = ease(age);
        }
        l.reach = around(l, 8.0f);
        if (s == 2 && k == 0) {
            l.failing = true;
            const float pf = p < 0.5f ? 0.2f : 0.72f;
            const float dp = p - pf;
            l.flash = dp >= 0.0f && dp <= 0.1f ? 1.0f - S(0.0f, 0.05f, dp) : 0.0f;
            l.down = (p >= 0.2f && p < 0.5f) || p >= 0.72f ? 1.0f : 0.0f;
            // Has to follow the assignment of reach, which it widens. At 46 points the flash is
            // down to 0.9 exp(-6.5), about 0.0013, less than half an 8-bit step.
            if (l.flash > 0)
                l.reach = grown(l.reach, l.qx, l.qy, 46.0f);
        }
        if (s == 4 && k == 1) {
            l.landing = true;
            l.drawing = S(0.5f, 0.52f, p) * (1.0f - S(0.6f, 0.63f, p));
            pointAt(l, l.arrival, l.headX, l.headY);
            // The ring runs from phase 0.6 to 0.78, widening from 8 to 42 points, fast at first:
            // at 0.69 the burst is 0.5 and the radius 37.75. At its widest it still fits in the 46
            // points of the reach, its stroke included.
            l.burst = std::clamp((p - 0.6f) / 0.18f, 0.0f, 1.0f);
            l.radius = 8.0f + 34.0f * (1.0f - cube(1.0f - l.burst));
            l.reach = grown(around(l, 19.0f), l.qx, l.qy, 46.0f);
        }
    }

    if (s == 4) {
        f.alternative = true;
        f.alternativeWeight = (0.07f + 0.10f * shown) * (1.0f - S(0.5f, 0.56f, p));
        f.alternativeLine.ax = outletX;
        f.alternativeLine.ay = chipY;
        f.alternativeLine.qx = u[20][0] + 0.5f;
        f.alternativeLine.qy = u[20][1];
        f.alternativeLine.reach = around(f.alternativeLine, 3.0f);
    }
    return f;
}

// The frame without its packets, so that it can be compared and kept while they move. The places
// are cleared along with the counts, or leftovers could make two equal lines look different.
Frame still(const Frame& frame) {
    Frame f = frame;
    for (Frame::AgentLine& l : f.lines) {
        l.packets = 0;
        l.eased = {};
    }
    for (Frame::DestinationLine& l : f.destinations) {
        l.packets = 0;
        l.eased = {};
    }
    return f;
}

namespace {

// Beyond this distance from a line as curve() measures it (across, at the pixel's own place
// along the line), its rail and drawn stroke, at most 1.3 pt wide with their antialiasing, add
// nothing.
constexpr float edge = 2.0f;

// The part [v0, v1] of a line in slices, each boxed with the distance `margin` around it, so
// that a curve across the field is not boxed whole: its points lie within one of them.
void along(std::vector<Box>& boxes, const Frame::Line& l, float v0, float v1, float margin) {
    // across() shrinks such a line to its starting point, so parts of it have no place of their
    // own, and one box covers it whole.
    if (l.qx < l.ax) {
        boxes.push_back(around(l, margin));
        return;
    }
    constexpr int slices = 4;
    const float span = std::max(l.qx - l.ax, 1.0f);
    const float rise = l.qy - l.ay;
    for (int i = 0; i < slices; ++i) {
        const float a = v0 + (v1 - v0) * float(i) / slices;
        const float b = v0 + (v1 - v0) * float(i + 1) / slices;
        // curve() measures across by the height over the curve shrunk by its slope, which is
        // steepest in the slice at the point nearest the line's middle.
        const float steepest = std::clamp(0.5f, a, b);
        const float slope = std::abs(rise) * 6.0f * steepest * (1.0f - steepest) / span;
        // Turns the distance across the line into a height within the column: at a slope of 1.5 a
        // margin of 2 points needs 3.6. Sideways the margin counts only past the line's ends,
        // since between them curve() measures up and down alone.
        const float high = margin * std::sqrt(1.0f + slope * slope);
        const float ha = l.ay + rise * ease(a), hb = l.ay + rise * ease(b);
        boxes.push_back({l.ax + span * a - margin, std::min(ha, hb) - high,
                         l.ax + span * b + margin, std::max(ha, hb) + high});
    }
}

Box point(float x, float y, float margin) {
    return {x - margin, y - margin, x + margin, y + margin};
}

// What a line draws beside its packets: its strokes along it, and the glows of a head
// drawing in, a failure and a landing.
void agentReach(std::vector<Box>& boxes, const Frame::AgentLine& l) {
    along(boxes, l, 0, 1, edge);
    if (l.drawing > 0)
        boxes.push_back(point(l.headX, l.headY, headReach));
}

void destinationReach(std::vector<Box>& boxes, const Frame::DestinationLine& l) {
    along(boxes, l, 0, 1, edge);
    if (l.failing && l.flash > 0)
        boxes.push_back(point(l.qx, l.qy, 46.0f));
    if (l.landing) {
        boxes.push_back(point(l.headX, l.headY, 19.0f));
        boxes.push_back(point(l.qx, l.qy, 46.0f));
    }
}

// A packet's light along its line falls as exp(-off²) with off its distance along the line times
// `along`, and across it as glow(d, 2.4): past off or d / 2.4 of 3, both below exp(-9), eight
// packets together add under a quarter of an 8-bit step.
void packetReach(std::vector<Box>& boxes, const Frame::Line& l, float eased, float perLine) {
    constexpr float tail = 3.0f;
    // The light reaches 3 / 14, or 0.21 of the line, to either side of an agent's packet, cut at
    // the line's ends, and 7.2 points across it.
    along(boxes, l, std::max(eased - tail / perLine, 0.0f), std::min(eased + tail / perLine, 1.0f),
          2.4f * tail);
}

} // namespace

// Gives a head that has moved too little to see its last drawn place again, so that its line
// compares equal and needs no drawing. `drawn` has to be the frame on the picture, not the last
// one computed: small moves then add up until they count, instead of being dropped one by one.
void holdHeads(Frame& frame, const Frame& drawn, float scale) {
    // The head's glow, 0.8 exp(-d²/36), changes by at most 0.115 a point it moves: 0.9 of a step
    // at 1/32 pixel.
    const float least = 1.0f / (32.0f * scale);
    for (int i = 0; i < std::min(frame.agents, drawn.agents); ++i) {
        Frame::AgentLine& is = frame.lines[std::size_t(i)];
        const Frame::AgentLine& was = drawn.lines[std::size_t(i)];
        // Lines that draw nothing in, have no width to the right or whose head stands still have
        // nothing to hold.
        if (!is.connecting || is.qx <= is.ax || is.reveal == was.reveal)
            continue;
        Frame::AgentLine held = is;
        held.reveal = was.reveal;
        held.headX = was.headX;
        held.headY = was.headY;
        // Only the head moved; the drawn frame holds no packets.
        Frame::AgentLine bare = held;
        bare.packets = was.packets;
        bare.eased = was.eased;
        // Any other difference, such as the head's glow fading, keeps the new line as it is.
        if (bare != was || distance(is.headX, is.headY, was.headX, was.headY) >= least)
            continue;
        // The cut at the head shows a pixel whose centre lies along the line before the reveal:
        // none may lie between the two, with a margin for the shading's own rounding.
        const float span = is.qx - is.ax;
        // In pixel indices, where pixel i has its centre at i + 0.5. At a scale of 2, cuts at x =
        // 10.30 and 10.31 give 20.10 and 20.12 with no whole number between, so the head is held;
        // 10.245 and 10.255 give 19.99 and 20.01, so pixel 20 would change and the new head
        // stands.
        const float from = (is.ax + span * std::min(is.reveal, was.reveal)) * scale - 0.5f;
        const float to = (is.ax + span * std::max(is.reveal, was.reveal)) * scale - 0.5f;
        if (std::floor(to + 0.01f) >= std::ceil(from - 0.01f))
            continue;
        is = held;
    }
}

// Where the packets shine in this one frame. The places they have just left are in the boxes of
// the frame before, so wiping them takes both.
std::vector<Box> moving(const Frame& f) {
    std::vector<Box> boxes;
    for (int i = 0; i < f.agents; ++i) {
        const Frame::AgentLine& l = f.lines[std::size_t(i)];
        // 14 here and 12 for the destinations are the factors column() uses for the packets'
        // light; a smaller one there would light pixels outside these boxes.
        for (int k = 0; k < l.packets; ++k)
            packetReach(boxes, l, l.eased[std::size_t(k)], 14.0f);
    }
    for (const Frame::DestinationLine& l : f.destinations)
        for (int j = 0; j < l.packets; ++j)
            packetReach(boxes, l, l.eased[std::size_t(j)], 12.0f);
    return boxes;
}

// Where strokes and glows differ between two frames. It expects frames from still(): a moved
// packet would make its line unequal, while the boxes leave out the packets' own light.
std::vector<Box> changed(const Frame& before, const Frame& after) {
    std::vector<Box> boxes;
    for (int i = 0; i < after.agents; ++i) {
        const Frame::AgentLine& was = before.lines[std::size_t(i)];
        const Frame::AgentLine& is = after.lines[std::size_t(i)];
        if (was == is)
            continue;
        // A line drawing in changes only about its head: where it glows, and where the line
        // has reached since, which lies between the two heads.
        Frame::AgentLine moved = was;
        // Takes over all that a moving head changes; if the lines are then equal, nothing else
        // did. A head going from (50, 20) to (53, 21) gives the box from (34, 4) to (69, 37).
        moved.reveal = is.reveal;
        moved.headX = is.headX;
        moved.headY = is.headY;
        if (moved == is) {
            boxes.push_back({std::min(was.headX, is.headX) - headReach,
                             std::min(was.headY, is.headY) - headReach,
                             std::max(was.headX, is.headX) + headReach,
                             std::max(was.headY, is.headY) + headReach});
            continue;
        }
        // Both are needed: the old strokes have to be wiped and the new ones drawn.
        agentReach(boxes, was);
        agentReach(boxes, is);
    }
    for (std::size_t k = 0; k < after.destinations.size(); ++k)
        if (before.destinations[k] != after.destinations[k]) {
            destinationReach(boxes, before.destinations[k]);
            destinationReach(boxes, after.destinations[k]);
        }
    if (before.alternative != after.alternative ||
        before.alternativeWeight != after.alternativeWeight ||
        before.alternativeLine != after.alternativeLine) {
        along(boxes, before.alternativeLine, 0, 1, edge);
        along(boxes, after.alternativeLine, 0, 1, edge);
    }
    return boxes;
}

// The packets' light falls off along the line and across it separately. The part along it depends
// on x alone, so it is summed once for the column and multiplied at each point by the glow across.
Column column(const Frame& f, float x, bool cull) {
    Column c;
    const auto covers = [cull, x](const Box& reach) {
        return !cull || (x >= reach.left && x <= reach.right);
    };
    for (int i = 0; i < f.agents; ++i) {
        const Frame::AgentLine& l = f.lines[std::size_t(i)];
        // A line left out keeps its default values, which do not describe it. shade() therefore
        // needs the same `cull` as its column: without it, it would read the lines skipped here.
        if (!covers(l.reach))
            continue;
        Across& a = c.lines[std::size_t(i)];
        a = across(x, l.ax, l.ay, l.qx, l.qy);
        for (int k = 0; k < l.packets; ++k)
            a.sum += light((a.v - l.eased[std::size_t(k)]) * 14.0f);
    }
    for (std::size_t k = 0; k < f.destinations.size(); ++k) {
        const Frame::DestinationLine& l = f.destinations[k];
        if (!covers(l.reach))
            continue;
        Across& a = c.destinations[k];
        a = across(x, l.ax, l.ay, l.qx, l.qy);
        for (int j = 0; j < l.packets; ++j)
            a.sum += light((a.v - l.eased[std::size_t(j)]) * 12.0f);
    }
    if (f.alternative && covers(f.alternativeLine.reach)) {
        const Frame::Line& l = f.alternativeLine;
        c.alternative = across(x, l.ax, l.ay, l.qx, l.qy);
    }
    return c;
}

// Builds a column for a single point. For several points with the same x it is cheaper to keep the
// column and call the other overload.
std::array<float, 4> shade(const Frame& f, float x, float y, bool cull) {
    return shade(f, column(f, x, cull), x, y, cull);
}

namespace {

// How much of a pixel at distance d a stroke of width w covers. At a scale of 2 a stroke of 1
// point is full up to 0.125, half at 0.5 and gone from 0.875.
float cover(const Frame& f, float d, float w) {
    // Past the band's outer edge S() is 1 exactly.
    const float outer = w / 2.0f + f.px;
    return d >= outer ? 0.0f : 1.0f - S(w / 2.0f - f.px, outer, d);
}

constexpr float yellow[3] = {0.871f, 0.937f, 0.118f};
constexpr float white = 0.96f;
constexpr float red[3] = {1.0f, 0.42f, 0.36f};

// Lines add up where they cross, and the sum is limited only in colour(), after the last one.
// Limiting earlier would make the result depend on the order of the lines.
struct Light {
    float c[3] = {0, 0, 0};
    float alpha = 0;
    void add(const float* colour, float amount) {
        for (int i = 0; i < 3; ++i)
            c[i] += colour[i] * amount;
        alpha += amount;
    }
    void addWhite(float amount) {
        for (float& channel : c)
            channel += white * amount;
        alpha += amount;
    }
    std::array<float, 4> colour() const {
        return {std::min(c[0], 1.0f), std::min(c[1], 1.0f), std::min(c[2], 1.0f),
                std::clamp(alpha, 0.0f, 1.0f)};
    }
};

// Each part is worked out only where it is used: the light across where the column carries
// packets, a destination's stroke while it fails.
Steady agentShape(const Frame& f, const Across& a, float y, bool across) {
    const float d = curve(a, y);
    return {cover(f, d, 1.0f), cover(f, d, 1.3f), across ? glow(d, 2.4f) : 0};
}

Steady destinationShape(const Frame& f, const Across& a, float y, bool across, bool stroke) {
    const float d = curve(a, y);
    return {cover(f, d, 1.0f), stroke ? cover(f, d, 1.2f) : 0, across ? glow(d, 2.4f) : 0};
}

// A line's light at one point, handed to `light` (a Light, or one point of a RowLight) in the
// order Light adds it, so that both ways sum the same floats.
template <typename Sink>
void agentLight(Sink&& light, const Frame::AgentLine& l, const Across& a, const Steady& s, float x,
                float y) {
    const float rail = 0.08f * s.rail;
    const float mask = l.connecting ? (a.v <= l.reveal ? 1.0f : 0.0f) : 1.0f;
    // The stroke weighs 0.12 before the agent is connected and 0.24 once it is fully on, and is
    // cut at the reveal.
    const float drawn = mask * l.fade * s.stroke * (0.12f + 0.12f * l.on);
    const float head =
        l.drawing > 0 ? 0.8f * l.drawing * glow(distance(x, y, l.headX, l.headY), 6.0f) : 0;
    const float traffic = a.sum > 0 ? a.sum * s.across : 0;
    light.addWhite(rail);
    // agentRow() adds the three in this order as well; grouping them otherwise here would change
    // the last bits, and the two ways would no longer agree.
    light.add(yellow, drawn + head + traffic);
}

template <typename Sink>
void destinationLight(Sink&& light, const Frame& f, const Frame::DestinationLine& l,
                      const Across& a, const Steady& s, float x, float y) {
    // A line still arriving is both cut short and dimmed: at an arrival of 0.5 half of it shows,
    // at half its weight.
    const float rail = s.rail * l.railWeight * (a.v <= l.arrival ? 1.0f : 0.0f) * l.arrival;
    const float traffic = a.sum > 0 ? a.sum * s.across * l.shown : 0;
    if (l.failing) {
        const float flash =
            l.flash > 0 ? 0.9f * l.flash * glow(distance(x, y, l.qx, l.qy), 18.0f) : 0;
        const float fail = (flash + 0.2f * l.down * s.stroke) * l.shown;
        light.add(red, fail);
    }
    float extra = 0;
    if (l.landing) {
        if (l.drawing > 0)
            extra = 1.1f * l.drawing * glow(distance(x, y, l.headX, l.headY), 7.0f);
        // At 0 the ring has not started and at 1 it is over, so both ends draw nothing. The last
        // factor has its edges in falling order: the ring is full from 14 points left of the
        // line's end and gone 2 points right of it.
        if (l.burst >= 0.0001f && l.burst <= 0.9999f)
            extra += (1.0f - l.burst) * 0.8f *
                     cover(f, std::abs(distance(x, y, l.qx, l.qy) - l.radius), 1.6f) *
                     S(l.qx + 2.0f, l.qx - 14.0f, x);
    }
    light.addWhite(rail);
    light.add(yellow, traffic + extra);
}

} // namespace

std::array<float, 4> shade(const Frame& f, const Column& column, float x, float y, bool cull) {
    Light light;
    for (int i = 0; i < f.agents; ++i) {
        const Frame::AgentLine& l = f.lines[std::size_t(i)];
        if (cull && !l.reach.contains(x, y))
            continue;
        const Across& a = column.lines[std::size_t(i)];
        agentLight(light, l, a, agentShape(f, a, y, a.sum > 0), x, y);
    }
    for (std::size_t k = 0; k < f.destinations.size(); ++k) {
        const Frame::DestinationLine& l = f.destinations[k];
        if (cull && !l.reach.contains(x, y))
            continue;
        const Across& a = column.destinations[k];
        destinationLight(light, f, l, a, destinationShape(f, a, y, a.sum > 0, l.failing), x, y);
    }
    if (f.alternative && (!cull || f.alternativeLine.reach.contains(x, y)))
        light.addWhite(cover(f, curve(column.alternative, y), 1.0f) * f.alternativeWeight);
    return light.colour();
}

// What a line's geometry gives at one point, without the packets, so it can be kept while they
// move. A slot below firstDestination is an agent's line, then come the destinations, then the
// alternative. `whole` works out the parts not needed at the moment too; without it, shapes kept
// for later would hold 0 where a packet arrives next.
Steady steady(const Frame& f, int slot, const Column& column, float y, bool whole) {
    if (slot < firstDestination) {
        const Across& a = column.lines[std::size_t(slot)];
        return agentShape(f, a, y, whole || a.sum > 0);
    }
    if (slot < alternativeSlot) {
        const auto k = std::size_t(slot - firstDestination);
        const Across& a = column.destinations[k];
        return destinationShape(f, a, y, whole || a.sum > 0, whole || f.destinations[k].failing);
    }
    return {cover(f, curve(column.alternative, y), 1.0f), 0, 0};
}

namespace {

// A line's share of a point of a row, added as Light adds it to one point.
void addAt(RowLight& row, int i, const float* colour, float amount) {
    row.r[i] += colour[0] * amount;
    row.g[i] += colour[1] * amount;
    row.b[i] += colour[2] * amount;
    row.a[i] += amount;
}

void addWhiteAt(RowLight& row, int i, float amount) {
    row.r[i] += white * amount;
    row.g[i] += white * amount;
    row.b[i] += white * amount;
    row.a[i] += amount;
}

// The points of the row within the reach, from `from` and before `to`: x grows along the row, by
// `inverse` from point to point, so a guess from the reach's edges is put right in a step or two.
void within(const Box& reach, const float* xs, int count, float inverse, int& from, int& to) {
    const auto first = [&](auto past, float edge) {
        // With pixels half a point apart and the first centre at 0.25, an edge at 10 gives 19.5
        // and so index 20, whose centre is 10.25. The clamp comes before the conversion to int,
        // which a far-off edge could otherwise overflow.
        const float guess = std::clamp((edge - xs[0]) / inverse, -1.0f, float(count));
        int i = std::clamp(int(std::ceil(guess)), 0, count);
        while (i > 0 && past(xs[i - 1], edge))
            --i;
        while (i < count && !past(xs[i], edge))
            ++i;
        return i;
    };
    from = first([](float x, float left) { return x >= left; }, reach.left);
    // Never below `from`, so a reach that misses the row gives an empty range and not a negative
    // one.
    to = std::max(from, first([](float x, float right) { return x > right; }, reach.right));
}

// One point of a row, taking a line's light as Light does.
struct RowPoint {
    RowLight& row;
    int i;
    void add(const float* colour, float amount) const { addAt(row, i, colour, amount); }
    void addWhite(float amount) const { addWhiteAt(row, i, amount); }
};

#if defined(__SSE2__)
// Four points of a row at once, lane by lane in the same single-precision steps as one point.
template <typename Get> __m128 gather(int i, Get&& get) {
    // The lowest lane takes point i, which is the order in which the sums are loaded and stored.
    return _mm_setr_ps(get(i), get(i + 1), get(i + 2), get(i + 3));
}

// 1 where `is`, else 0, as the scalar `is ? 1.0f : 0.0f`.
__m128 ones(__m128 is) {
    return _mm_and_ps(is, _mm_set1_ps(1.0f));
}

// `value` where `is`, else 0.
__m128 only(__m128 is, __m128 value) {
    return _mm_and_ps(is, value);
}

void addAt(RowLight& row, int i, const float* colour, __m128 amount) {
    const auto into = [i](float* channel, __m128 value) {
        // Unaligned, because a line's range can begin at any point of the row.
        _mm_storeu_ps(channel + i, _mm_add_ps(_mm_loadu_ps(channel + i), value));
    };
    into(row.r, _mm_mul_ps(_mm_set1_ps(colour[0]), amount));
    into(row.g, _mm_mul_ps(_mm_set1_ps(colour[1]), amount));
    into(row.b, _mm_mul_ps(_mm_set1_ps(colour[2]), amount));
    into(row.a, amount);
}

void addWhiteAt(RowLight& row, int i, __m128 amount) {
    const float whites[3] = {white, white, white};
    addAt(row, i, whites, amount);
}

// A glow about a point, 0 where exp() of its exponent is 0 in single precision (below -104, as
// light() has it), the others point by point.
template <typename Glow>
__m128 glows(const float* xs, int i, float y, float cx, float cy, float r, Glow&& glow) {
    const __m128 dx = _mm_sub_ps(_mm_loadu_ps(xs + i), _mm_set1_ps(cx));
    const __m128 dy = _mm_set1_ps(y - cy);
    const __m128 d = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)));
    // Flipping the sign bit gives -d, so this is the same expression as in glow(), with the same
    // rounding.
    const __m128 exponent =
        _mm_div_ps(_mm_mul_ps(_mm_xor_ps(d, _mm_set1_ps(-0.0f)), d), _mm_set1_ps(r * r));
    // One bit for each lane that is near enough. For a radius of 6 that is within about 61 points,
    // so most groups far from the head return without a call to exp().
    const int reached = _mm_movemask_ps(_mm_cmpge_ps(exponent, _mm_set1_ps(-104.0f)));
    if (reached == 0)
        return _mm_setzero_ps();
    alignas(16) float lit[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k)
        if (reached & (1 << k))
            lit[k] = glow(xs[i + k]);
    return _mm_load_ps(lit);
}
#endif

void agentRow(RowLight& row, const Frame::AgentLine& l, std::size_t slot, const Column* columns,
              const float* xs, float y, const Steady* shapes, int lines, int from, int to) {
    int i = from;
#if defined(__SSE2__)
    // The shapes lie column by column with `lines` entries each, and the pointer already stands at
    // this line's entry in the first one, so the next point is `lines` further on.
    const auto shape = [shapes, lines](int j) -> const Steady& {
        return shapes[std::size_t(j) * std::size_t(lines)];
    };
    const __m128 zero = _mm_setzero_ps(), reveal = _mm_set1_ps(l.reveal),
                 fade = _mm_set1_ps(l.fade), weight = _mm_set1_ps(0.12f + 0.12f * l.on);
    // Multiplied beforehand, as the product in agentLight() also starts with these two, so the
    // result is the same float.
    const float bright = 0.8f * l.drawing;
    // Takes whole groups of four and leaves the rest to the loop below: from 3 to 13 it does 3 to
    // 10, and points 11 and 12 follow singly.
    for (; i + 4 <= to; i += 4) {
        const __m128 v = gather(i, [&](int j) { return columns[j].lines[slot].v; });
        const __m128 sum = gather(i, [&](int j) { return columns[j].lines[slot].sum; });
        const __m128 rail =
            _mm_mul_ps(_mm_set1_ps(0.08f), gather(i, [&](int j) { return shape(j).rail; }));
        const __m128 mask = l.connecting ? ones(_mm_cmple_ps(v, reveal)) : _mm_set1_ps(1.0f);
        const __m128 drawn = _mm_mul_ps(
            _mm_mul_ps(_mm_mul_ps(mask, fade), gather(i, [&](int j) { return shape(j).stroke; })),
            weight);
        const __m128 head =
            l.drawing > 0 ? glows(xs, i, y, l.headX, l.headY, 6.0f,
                                  [&](float x) {
                                      return bright * glow(distance(x, y, l.headX, l.headY), 6.0f);
                                  })
                          : zero;
        // Where a column has no packets, its shape may hold no glow across; the mask gives the 0
        // that agentLight() gives there.
        const __m128 traffic =
            only(_mm_cmpgt_ps(sum, zero),
                 _mm_mul_ps(sum, gather(i, [&](int j) { return shape(j).across; })));
        addWhiteAt(row, i, rail);
        addAt(row, i, yellow, _mm_add_ps(_mm_add_ps(drawn, head), traffic));
    }
#endif
    for (; i < to; ++i)
        agentLight(RowPoint{row, i}, l, columns[i].lines[slot],
                   shapes[std::size_t(i) * std::size_t(lines)], xs[i], y);
}

void destinationRow(RowLight& row, const Frame& f, const Frame::DestinationLine& l, std::size_t k,
                    const Column* columns, const float* xs, float y, const Steady* shapes,
                    int lines, int from, int to) {
    int i = from;
#if defined(__SSE2__)
    const auto shape = [shapes, lines](int j) -> const Steady& {
        return shapes[std::size_t(j) * std::size_t(lines)];
    };
    const __m128 zero = _mm_setzero_ps(), weight = _mm_set1_ps(l.railWeight),
                 arrival = _mm_set1_ps(l.arrival), shown = _mm_set1_ps(l.shown),
                 down = _mm_set1_ps(0.2f * l.down);
    const float bright = 0.9f * l.flash;
    // The new model landing is drawn point by point.
    for (; !l.landing && i + 4 <= to; i += 4) {
        const __m128 v = gather(i, [&](int j) { return columns[j].destinations[k].v; });
        const __m128 sum = gather(i, [&](int j) { return columns[j].destinations[k].sum; });
        const __m128 rail = _mm_mul_ps(
            _mm_mul_ps(_mm_mul_ps(gather(i, [&](int j) { return shape(j).rail; }), weight),
                       ones(_mm_cmple_ps(v, arrival))),
            arrival);
        const __m128 traffic = only(
            _mm_cmpgt_ps(sum, zero),
            _mm_mul_ps(_mm_mul_ps(sum, gather(i, [&](int j) { return shape(j).across; })), shown));
        // Red is added before white and yellow, as in destinationLight(), because the order of
        // additions decides the last bits of each channel.
        if (l.failing) {
            const __m128 flash =
                l.flash > 0 ? glows(xs, i, y, l.qx, l.qy, 18.0f,
                                    [&](float x) {
                                        return bright * glow(distance(x, y, l.qx, l.qy), 18.0f);
                                    })
                            : zero;
            const __m128 stroke = gather(i, [&](int j) { return shape(j).stroke; });
            addAt(row, i, red, _mm_mul_ps(_mm_add_ps(flash, _mm_mul_ps(down, stroke)), shown));
        }
        addWhiteAt(row, i, rail);
        // The zero stands for the landing's extra light, which destinationLight() adds here and
        // which is 0 for the lines that reach this loop.
        addAt(row, i, yellow, _mm_add_ps(traffic, zero));
    }
#endif
    for (; i < to; ++i)
        destinationLight(RowPoint{row, i}, f, l, columns[i].destinations[k],
                         shapes[std::size_t(i) * std::size_t(lines)], xs[i], y);
}

} // namespace

// Sums the light of a stretch of one row into `row`, starting at pixel `first`; `inverse` is the
// size of a pixel in points. `columns` and `shapes` begin at that same pixel, and `held` names the
// slots whose shapes are there, `lines` for each column.
void lit(const Frame& f, const Column* columns, int first, float inverse, float y,
         const std::uint8_t* held, const Steady* shapes, int lines, int count, RowLight& row) {
    // Points past RowLight::most are not computed, so a longer row has to be taken in pieces.
    const int n = std::min(count, RowLight::most);
    std::fill_n(row.r, n, 0.0f);
    std::fill_n(row.g, n, 0.0f);
    std::fill_n(row.b, n, 0.0f);
    std::fill_n(row.a, n, 0.0f);
    float xs[RowLight::most];
    // The pixel centres: pixel 10 at a scale of 2, with `inverse` 0.5, lies at 5.25.
    for (int i = 0; i < n; ++i)
        xs[i] = (float(first + i) + 0.5f) * inverse;
    // To match shade() to the last bit, `held` has to list the slots in rising order, as shade()
    // goes through agents, destinations and the alternative.
    for (int line = 0; line < lines; ++line) {
        const int slot = held[line];
        const Box& reach = slot < firstDestination ? f.lines[std::size_t(slot)].reach
                           : slot < alternativeSlot
                               ? f.destinations[std::size_t(slot - firstDestination)].reach
                               : f.alternativeLine.reach;
        // A slot can be held without a line in this frame, such as the alternative outside
        // strategy 4. It is skipped, but it keeps its place among the shapes, so the others are
        // still found by `line`.
        if ((slot < firstDestination && slot >= f.agents) ||
            (slot == alternativeSlot && !f.alternative) || y < reach.top || y > reach.bottom)
            continue;
        int from = 0, to = 0;
        within(reach, xs, n, inverse, from, to);
        if (slot < firstDestination) {
            agentRow(row, f.lines[std::size_t(slot)], std::size_t(slot), columns, xs, y,
                     shapes + line, lines, from, to);
        } else if (slot < alternativeSlot) {
            const auto k = std::size_t(slot - firstDestination);
            destinationRow(row, f, f.destinations[k], k, columns, xs, y, shapes + line, lines, from,
                           to);
        } else {
            int i = from;
#if defined(__SSE2__)
            const __m128 weight = _mm_set1_ps(f.alternativeWeight);
            for (; i + 4 <= to; i += 4)
                addWhiteAt(row, i,
                           _mm_mul_ps(gather(i,
                                             [&](int j) {
                                                 return shapes[std::size_t(j) * std::size_t(lines) +
                                                               std::size_t(line)]
                                                     .rail;
                                             }),
                                      weight));
#endif
            for (; i < to; ++i)
                addWhiteAt(row, i,
                           shapes[std::size_t(i) * std::size_t(lines) + std::size_t(line)].rail *
                               f.alternativeWeight);
        }
    }
}

// The boxes where kept shapes no longer hold because a line has moved, old reach and new.
std::vector<Box> reshaped(const Frame& before, const Frame& after) {
    std::vector<Box> boxes;
    // Compares them as plain lines, so what agents' and destinations' lines have besides, such as
    // the reveal, does not count as a new shape.
    const auto compare = [&boxes](const Frame::Line& was, const Frame::Line& is) {
        if (was != is)
            boxes.insert(boxes.end(), {was.reach, is.reach});
    };
    // Up to the larger count, so that an agent's line that comes or goes is compared as well.
    for (int i = 0; i < std::max(before.agents, after.agents); ++i)
        compare(before.lines[std::size_t(i)], after.lines[std::size_t(i)]);
    for (std::size_t k = 0; k < after.destinations.size(); ++k)
        compare(before.destinations[k], after.destinations[k]);
    compare(before.alternativeLine, after.alternativeLine);
    return boxes;
}

} // namespace RouteFragment
