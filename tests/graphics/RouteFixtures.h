#pragma once

#include "graphics/RouteScene.h"
#include "graphics/RouteSchedule.h"

#include <vector>

// The progress page's picture: rows on the left, the chip at (470, 110), the cards at x 660.
namespace RouteFixtures {

inline const std::vector<double> widths{190, 200, 244, 184, 206};

inline double rowY(int index, int count) {
    return 110 + (index - (count - 1) / 2.0) * std::min(200.0 / std::max(count, 1), 52.0);
}

inline RouteScene scene(std::vector<RouteScene::Agent> agents) {
    RouteScene s;
    s.size = {940, 220};
    s.agents = std::move(agents);
    s.center = {470, 110};
    s.widths = widths;
    s.destinations = {{660, 86}, {660, 134}};
    return s;
}

inline RouteScene steadyAgents(int count) {
    std::vector<RouteScene::Agent> agents;
    for (int i = 0; i < count; ++i)
        agents.push_back({{240, rowY(i, count)}, RouteScene::Kind::steady});
    return scene(agents);
}

// A loop with neither shift nor pin, undone when it goes.
struct CleanSchedule {
    CleanSchedule() { reset(); }
    ~CleanSchedule() { reset(); }
    static void reset() {
        RouteSchedule::begin(4.36);
        RouteSchedule::setPinned(std::nullopt);
    }
};

} // namespace RouteFixtures
