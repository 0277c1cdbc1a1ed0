/*
 * Answers who sends at a given moment and packs the scene into uniform slots: sizes, counts and
 * schedule state in 0 and 1, agents from 2, their times from 10, then the centre, destinations and
 * widths. Slots without data stay zero.
 */
#include "graphics/RouteScene.h"

#include "graphics/RouteSchedule.h"

#include <algorithm>

std::optional<RouteScene::Kind> RouteScene::kind(double raw) {
    if (raw == 0)
        return Kind::connect;
    if (raw == 1)
        return Kind::disconnect;
    if (raw == 2)
        return Kind::steady;
    return std::nullopt;
}

// With the default infinite times a connecting agent never sends and a disconnecting one always
// does.
bool RouteScene::Agent::sends(double t) const {
    switch (kind) {
    case Kind::connect:
        return t >= done;
    case Kind::disconnect:
        return t < start;
    case Kind::steady:
        return true;
    }
    return false;
}

bool RouteScene::anySends(double t) const {
    return std::any_of(agents.begin(), agents.end(), [t](const Agent& a) { return a.sends(t); });
}

RouteScene::Packed RouteScene::packed() const {
    Packed u{};
    const int drawn = std::min<int>(int(agents.size()), maxAgents);
    const auto pin = RouteSchedule::pinned();
    u[0] = {size.width(), size.height(), RouteSchedule::interval, RouteSchedule::leg};
    // The pin travels plus one so that 0 can mean none: strategy 0 is sent as 1.
    u[1] = {double(drawn), RouteSchedule::cycle, RouteSchedule::shift(), pin ? *pin + 1.0 : 0.0};
    for (int i = 0; i < drawn; ++i) {
        const Agent& a = agents[std::size_t(i)];
        u[std::size_t(2 + i)] = {a.point.x(), a.point.y(), double(int(a.kind)), 0};
        u[std::size_t(10 + i)] = {a.start, a.done, a.expected, 0};
    }
    u[18] = {center.x(), center.y(), 0, 0};
    for (std::size_t k = 0; k < 2 && k < destinations.size(); ++k)
        u[19 + k] = {destinations[k].x(), destinations[k].y(), 0, 0};
    // Four widths to a slot: the fifth, w = 4, lands in u[22][0].
    for (std::size_t w = 0; w < 5 && w < widths.size(); ++w)
        u[21 + w / 4][w % 4] = widths[w];
    return u;
}
