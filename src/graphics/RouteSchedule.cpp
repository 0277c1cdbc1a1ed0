/*
 * Works out the illustration's state from a clock time and two file-wide values, the shift and the
 * pin. strategy() and phase() read the shifted time, and the fades, turn, width and choices build
 * on them. A pin replaces the strategy but leaves the phase running. Request times, hashes and the
 * staircase use neither value.
 */
#include "graphics/RouteSchedule.h"

#include <algorithm>
#include <cmath>

namespace RouteSchedule {

namespace {

double shift_ = 0;
std::optional<int> pinned_;

// The shifted time.
double shifted(double t) {
    // Times before the shifted zero are held there, at strategy 0 and phase 0.
    return std::max(0.0, t + shift_);
}

double cubicEase(double x) {
    const double rest = 1 - x;
    return 1 - rest * rest * rest;
}

} // namespace

double shift() {
    return shift_;
}

std::optional<int> pinned() {
    return pinned_;
}

// The range check lets strategy() index five-entry tables without another test.
void setPinned(std::optional<int> strategy) {
    pinned_ = strategy && *strategy >= 0 && *strategy < strategies ? strategy : std::nullopt;
}

void begin(double t) {
    // A shifted time of 4.36 is 1.09 cycles: strategy 1 at phase 0.09, just past the turn (0.0875)
    // and the fade-in (0.07).
    shift_ = 4.36 - t;
}

int strategy(double t) {
    if (pinned_)
        return *pinned_;
    // Reduced as a double before the cast, so a long-running clock cannot overflow the int.
    // Shifted time 21 gives floor(5.25) = 5, hence strategy 0.
    return int(std::fmod(std::floor(shifted(t) * 0.25), double(strategies)));
}

double phase(double t) {
    const double q = shifted(t) * 0.25;
    return q - std::floor(q);
}

int segments(int strategy) {
    static constexpr int table[strategies] = {4, 4, 2, 4, 2};
    // Wraps negative numbers too: -1 reads entry 4.
    return table[((strategy % strategies) + strategies) % strategies];
}

double visibility(double t) {
    if (pinned_)
        return 1;
    const double p = phase(t);
    return smooth(0, 0.07, p) * (1 - smooth(0.93, 1, p));
}

double turn(double t) {
    if (pinned_)
        return 1;
    return cubicEase(std::min(phase(t) / turnLength, 1.0));
}

double width(double t, const std::vector<double>& widths) {
    if (widths.empty())
        return 0;
    if (widths.size() != std::size_t(strategies))
        return widths[0];
    const int s = strategy(t);
    if (pinned_)
        return widths[s];
    // Adding 4 rather than subtracting 1 keeps the index from going negative: strategy 0 turns
    // from strategy 4.
    const double previous = widths[(s + strategies - 1) % strategies];
    return previous + (widths[s] - previous) * turn(t);
}

int choice(double t) {
    const int s = strategy(t);
    const double p = phase(t);
    // Gives 1 in exactly the phases where primaryDown() holds; change the limits in both together.
    if (s == fallback)
        return p < 0.2 ? 0 : p < 0.5 ? 1 : p < 0.72 ? 0 : 1;
    if (s == benchmark)
        return p < switchAfterRelease ? 0 : 1;
    // Alternates by segment: with 4 segments, phase 0.3 gives floor(1.2) = 1, the second
    // destination.
    return int(std::floor(p * segments(s))) % 2;
}

bool primaryDown(double t) {
    if (strategy(t) != fallback)
        return false;
    const double p = phase(t);
    return (p >= 0.2 && p < 0.5) || p >= 0.72;
}

double appearance(int strategy, int destination, double t) {
    if (strategy == benchmark && destination == 1)
        return smooth(release, 0.62, phase(t));
    return 1;
}

double altPresence(double t) {
    if (strategy(t) != benchmark)
        return 0;
    return 1 - smooth(release, 0.56, phase(t));
}

double departure(std::int64_t n) {
    return double(n) * interval;
}

double atStrategy(std::int64_t n) {
    return double(n) * interval + leg;
}

std::uint32_t hash(std::int64_t n) {
    const auto x = std::uint32_t(std::max<std::int64_t>(n, 0));
    const std::uint32_t state = x * 747796405u + 2891336453u;
    const std::uint32_t word = ((state >> ((state >> 28u) + 4u)) ^ state) * 277803737u;
    return (word >> 22u) ^ word;
}

int agent(std::int64_t n, std::int64_t count) {
    if (count <= 0)
        return 0;
    // Equal n and count give the same agent each time, so callers agree without sharing state.
    return int((hash(n) >> 8) % std::uint32_t(count));
}

double cost(std::int64_t n) {
    return 0.002 + 0.028 * double((hash(n) >> 12) % 1000) / 1000;
}

double stair(double x) {
    // Walks back from the slot holding x. A step sits less than 0.06 s into its 0.15 s slot, so
    // steps rise with the slot number and the first one found at or before x is the latest. The
    // current slot's own step may still lie ahead of x.
    const auto n = std::int64_t(std::floor(x / stairStep));
    for (std::int64_t slot = n; slot > n - 12; --slot) {
        if (slot < 0)
            break;
        if (hash(7 * slot + 5) % 100 < 28)
            continue;
        const double step =
            stairStep * double(slot) + 0.06 * double(hash(3 * slot + 1) % 100) / 100;
        if (step <= x)
            return step;
    }
    return 0;
}

double smooth(double a, double b, double x) {
    // a and b must differ, as their difference is the divisor.
    const double u = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return u * u * (3 - 2 * u);
}

} // namespace RouteSchedule
