#pragma once

#include <functional>

// The time base of the routing illustration: seconds since one process-wide epoch, taken from the
// monotonic clock on first use. Every layer (the route field, the strategy loop, the tally, the
// progress driver) reads it, so they all show the same moment. Kept in double precision: the app
// runs for weeks, and single-precision seconds step by a quarter second after 24 days, more than
// the gap between two requests.
namespace RouteClock {

double now();

// Tests and the render tool: the clock reads `source` while this lives.
class Override {
public:
    explicit Override(std::function<double()> source);
    ~Override();
    Override(const Override&) = delete;
    Override& operator=(const Override&) = delete;

private:
    std::function<double()> previous_;
};

} // namespace RouteClock
