#pragma once

#include "graphics/RouteScene.h"
#include "graphics/StrategyLoop.h"

#include <QString>
#include <array>
#include <cstdint>

// Running totals of one strategy: money tracked and saved (dollars), time saved (seconds) and
// requests rescued by falling back.
struct TallyTotals {
    double spend = 0, saved = 0, seconds = 0, rescued = 0;
    bool operator==(const TallyTotals&) const = default;
};

// The spend tally's store, kept by the progress driver so that it outlives every redraw: the
// first request not yet added, and the totals of the completed requests by strategy.
struct TallyCache {
    std::int64_t next = -1;
    std::array<TallyTotals, 5> totals{};
};

// The two figures under the routing illustration: what the strategy on show would have tracked,
// saved or rescued for the requests that flowed through it since the page started. Made up from
// the requests' numbers and the schedule; each animated request counts as 18.
namespace SpendTally {

// Request k counts: some agent of the scene sends it at its departure.
bool counts(std::int64_t k, const RouteScene& scene);
// Request k's whole contribution, to the strategy in force when it reached the chip.
TallyTotals contribution(std::int64_t k);

struct Figure {
    QString value, label;
    StrategyLoop::Ink ink = StrategyLoop::Ink::glassInk;
    bool operator==(const Figure&) const = default;
};

struct Frame {
    Figure left, right;
    double opacity = 0;
    bool operator==(const Frame&) const = default;
};

// One frame at `now` of a run that began at `startedAt` (+∞ before it began): adds the requests
// completed since the last frame to the cache, and shows the strategy on show with the share of
// the journey its travelling requests have made. The figures move only on the schedule's
// irregular staircase.
Frame advance(TallyCache& cache, double startedAt, const RouteScene& scene, double now);

QString money(double dollars);
QString timeSaved(double seconds);

} // namespace SpendTally
