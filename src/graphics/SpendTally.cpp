/*
 * Turns the endless numbered requests of the route schedule into the two figures of a frame. A
 * request's contribution is a pure function of its number, so nothing about it is stored. Each
 * frame, advance folds the requests that have finished into the caller's cache, once each, then
 * adds a share of those still under way to a copy of the totals. The strategy on show picks which
 * total is read and how it is worded. The cache only grows, so calls are expected with time moving
 * forward.
 */
#include "graphics/SpendTally.h"

#include "graphics/RouteSchedule.h"
#include "graphics/Routing.h"

#include <cmath>
#include <numbers>

namespace SpendTally {

namespace RS = RouteSchedule;

bool counts(std::int64_t k, const RouteScene& scene) {
    if (scene.agents.empty())
        return false;
    const auto& agent = scene.agents[std::size_t(RS::agent(k, std::int64_t(scene.agents.size())))];
    return agent.sends(RS::departure(k));
}

TallyTotals contribution(std::int64_t k) {
    const double w = RS::atStrategy(k);
    const int s = RS::strategy(w);
    // Where a strategy splits the amount, spend and saved add up to it again: an amount of 10
    // under the default case gives 4 spent and 6 saved for the second choice, 10 spent and none
    // saved for the first.
    const double amount = 18 * RS::cost(k);
    const bool second = RS::choice(w) == 1;
    switch (s) {
    case 0: {
        // Stays within 0 to 35, so the divisors below stay between 60 and 130 and never reach
        // zero. At 35 the result is 18 * (2 - 0.923), about 19.4 seconds; at 0 it is none.
        const double o = 35 * std::abs(std::sin(RS::segments(s) * RS::phase(w) * std::numbers::pi));
        return {0, 0, 18 * (120 / (95 - o) - 120 / (95 + o)), 0};
    }
    case 1:
        return second ? TallyTotals{amount * 0.5, amount * 0.5, 0, 0}
                      : TallyTotals{amount, 0, 0, 0};
    case 2:
        return {0, 0, 0, RS::primaryDown(w) ? 18.0 : 0.0};
    case 3:
        return second ? TallyTotals{amount * 0.13157894736842105, amount * 0.868421052631579, 0, 0}
                      : TallyTotals{amount, 0, 0, 0};
    default:
        return second ? TallyTotals{amount * 0.4, amount * 0.6, 0, 0}
                      : TallyTotals{amount, 0, 0, 0};
    }
}

QString money(double dollars) {
    return QString::asprintf("$%.2f", dollars);
}

QString timeSaved(double seconds) {
    // Each unit gives way at one and a half of the next: 90 seconds read as 1.5 min, 5400 as 1.5
    // hr.
    if (seconds < 90)
        return QString::asprintf("%.1f s", seconds);
    if (seconds < 5400)
        return QString::asprintf("%.1f min", seconds / 60);
    return QString::asprintf("%.1f hr", seconds / 3600);
}

namespace {

void add(TallyTotals& to, const TallyTotals& more, double share) {
    to.spend += more.spend * share;
    to.saved += more.saved * share;
    to.seconds += more.seconds * share;
    to.rescued += more.rescued * share;
}

QString reading(int strategy, double now) {
    const QString text = Routing::reading(strategy, RS::choice(now), RS::phase(now), now, true);
    // Keeps what stands before the first separator, or the whole text when there is none.
    const int cut = text.indexOf(QStringLiteral(" · "));
    return cut < 0 ? text : text.left(cut);
}

} // namespace

Frame advance(TallyCache& cache, double startedAt, const RouteScene& scene, double now) {
    const int onShow = RS::strategy(now);
    const double step = RS::stair(now);
    TallyTotals shown;
    // Before the start the time is infinite: the cache stays untouched and the figures are zero.
    if (std::isfinite(startedAt)) {
        const auto first =
            std::max<std::int64_t>(0, std::int64_t(std::ceil(startedAt / RS::interval)));
        // Lifts the initial -1 to the first request of this run, and never moves back over
        // requests already added.
        cache.next = std::max(cache.next, first);
        // With an interval of 2 and a leg of 3, at step 10 this gives request 2 as the last one
        // finished, and the travelling ones go up to 5.
        const auto last = std::int64_t(std::floor((step - 2 * RS::leg) / RS::interval));
        for (std::int64_t k = cache.next; k <= last; ++k) {
            if (counts(k, scene))
                add(cache.totals[std::size_t(RS::strategy(RS::atStrategy(k)))], contribution(k), 1);
            // Moves on past requests that do not count as well, so a later change of scene does
            // not reopen them.
            cache.next = k + 1;
        }
        // A copy: the partial shares below must not reach the cache, which adds the whole request
        // when it finishes.
        shown = cache.totals[std::size_t(onShow)];
        const auto travelling = std::int64_t(std::floor(step / RS::interval));
        for (std::int64_t k = cache.next; k <= travelling; ++k) {
            const double share = std::clamp((step - RS::departure(k)) / (2 * RS::leg), 0.0, 1.0);
            if (counts(k, scene) && RS::strategy(RS::atStrategy(k)) == onShow)
                add(shown, contribution(k), share);
        }
    }

    Frame f;
    using StrategyLoop::Ink;
    const QString saved = QStringLiteral("Saved by routing");
    switch (onShow) {
    case 0:
        f.left = {reading(0, now), QStringLiteral("Throughput"), Ink::glassInk};
        f.right = {timeSaved(shown.seconds), QStringLiteral("Time saved"), Ink::pelmYellow};
        break;
    case 2:
        f.left = {QStringLiteral("0"), QStringLiteral("Failed requests"), Ink::glassInk};
        // Shares of travelling requests leave fractions: 5.4 rescued shows as 5.
        f.right = {QString::number(std::lround(shown.rescued)), QStringLiteral("Requests rescued"),
                   Ink::pelmYellow};
        break;
    case 4:
        f.left = {reading(4, now), QStringLiteral("SWE-bench Pro"), Ink::glassInk};
        f.right = {money(shown.saved), saved, Ink::pelmYellow};
        break;
    default:
        f.left = {money(shown.spend), QStringLiteral("Spend tracked"), Ink::glassInk};
        f.right = {money(shown.saved), saved, Ink::pelmYellow};
        break;
    }
    f.opacity = RS::visibility(now) * (scene.anySends(now) ? 1 : 0.35);
    return f;
}

} // namespace SpendTally
