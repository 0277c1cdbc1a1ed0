/*
 * Computes the whole routing diagram for one moment: the chip, its two cards and, for the
 * benchmark strategy, the alternative. It keeps no state, so the same scene, focus, layout and
 * time give the same frame, and time may jump either way. The schedule supplies the strategy,
 * phase and choice; heat looks back through recent requests for the glow. A focus replaces the
 * live texts with its own strategy's and switches off the card animations tied to the live
 * strategies.
 */
#include "graphics/StrategyLoop.h"

#include "graphics/RouteSchedule.h"

#include <algorithm>
#include <cmath>

namespace StrategyLoop {

namespace RS = RouteSchedule;

bool sends(std::int64_t n, const RouteScene& scene) {
    if (scene.agents.empty())
        return false;
    const auto& agent = scene.agents[std::size_t(RS::agent(n, std::int64_t(scene.agents.size())))];
    return agent.sends(RS::departure(n));
}

// When no agent sends at a request's departure, that request routes all the same, so the glow does
// not die out in an idle scene.
bool routes(std::int64_t n, const RouteScene& scene) {
    return sends(n, scene) || !scene.anySends(RS::departure(n));
}

double heat(double now, std::optional<int> destination, const RouteScene& scene) {
    // One leg takes a request to the chip, two take it to a destination.
    const double reach = destination ? 2 * RS::leg : RS::leg;
    const auto newest = std::int64_t(std::floor((now - reach) / RS::interval));
    if (newest < 0)
        return 0;
    const int onShow = RS::strategy(now);
    // Looks from the newest arrival backwards, at 17 requests at most, and the first that fits
    // decides. Older ones would add little, as the glow fades fast.
    for (std::int64_t n = newest; n >= std::max<std::int64_t>(0, newest - 16); --n) {
        if (!routes(n, scene))
            continue;
        // A card glows only for requests that were sent to it under the strategy now on show, not
        // for those of the one before.
        if (destination && (RS::strategy(RS::atStrategy(n)) != onShow ||
                            RS::choice(RS::atStrategy(n)) != *destination))
            continue;
        // Fades from the moment of arrival: 0.2 later about 37 percent is left, 1 later under 1
        // percent.
        return RS::visibility(now) * std::exp(-5 * (now - RS::departure(n) - reach));
    }
    return 0;
}

namespace {

// A card's scale in hundredths, the same steps for every card, for the reason the chip's words
// squash in steps.
double hundredths(double percent) {
    // 94.4 becomes 0.94.
    return std::round(percent) / 100;
}

Words words(const Routing::Strategy& s) {
    return {s.name, s.summary};
}

Chip chip(const RouteScene& scene, const std::optional<RouteFocus>& focus,
          const DiagramLayout& layout, double now, int s) {
    Chip c;
    c.center = {layout.strategyRect.center().x(), 110};
    c.width = RS::width(now, scene.widths);
    c.height = layout.strategyRect.height();
    c.heat = heat(now, std::nullopt, scene);
    c.words = words(focus ? focus->strategy : Routing::strategies()[std::size_t(s)]);
    const double turn = RS::turn(now);
    // Below 1 the chip is still rolling from the former strategy to this one; otherwise the fields
    // of the roll keep their defaults.
    if (turn < 1) {
        c.rolling = true;
        // Adding 4 modulo 5 steps back by one without going negative: strategy 0 follows 4.
        c.previous = words(Routing::strategies()[std::size_t((s + 4) % 5)]);
        // The words squash in eighths of the turn while they move smoothly: the software
        // renderer rasterises a text's glyphs again at each new scale, and a font keeps the
        // glyphs of its last ten (one of them the screen's own at 2x), so from the second turn
        // on each step's glyphs are kept.
        const double squash = std::round(turn * 8) / 8;
        const auto scale = [](double shown) {
            return 0.65 + 0.35 * shown;
        };
        // At a turn of 0.3 the squash is 0.25: the old words stand at 0.9125 and have moved up 0.3
        // of the height, the new ones at 0.7375 with 0.7 still to go.
        c.previousScale = scale(1 - squash);
        c.previousShift = -turn * c.height;
        c.wordsScale = scale(squash);
        c.wordsShift = (1 - turn) * c.height;
    }
    return c;
}

Card card(const RouteScene& scene, const std::optional<RouteFocus>& focus,
          const DiagramLayout& layout, double now, int s, int k) {
    Card c;
    const bool live = !focus;
    const double p = RS::phase(now);
    c.picked = RS::choice(now) == k;
    const double appear = live ? RS::appearance(s, k, now) : 1;
    // The card's place, -1 above and 1 below the middle. For the benchmark the second card takes
    // the top, and the first slides from -1 to 1 as the second appears.
    double f = k == 0 ? -1 : 1;
    if (live && s == RS::benchmark)
        f = k == 1 ? -1 : 2 * RS::appearance(RS::benchmark, 1, now) - 1;
    // A focused strategy may have fewer destinations than there are cards; the card is then left
    // empty rather than read past the end.
    const Routing::Destination shown = focus && focus->strategy.destinations.size() > std::size_t(k)
                                           ? focus->strategy.destinations[std::size_t(k)]
                                       : live ? Routing::destinations(s, p)[std::size_t(k)]
                                              : Routing::Destination{};
    c.model = shown.model;
    c.detail = shown.detail;
    c.showDetail = live;
    c.right = live ? Routing::reading(s, k, p, now, c.picked) : shown.detail;
    // Tested before the pick, so a destination that is down shows as a problem even when it is the
    // chosen one.
    if (c.right == QStringLiteral("Down"))
        c.rightInk = Ink::problem, c.rightOpacity = 1;
    else if (c.picked)
        c.rightInk = Ink::pelmYellow, c.rightOpacity = 0.9;
    c.modelOpacity = c.picked ? 0.92 : 0.45;
    c.detailOpacity = c.picked ? 1 : 0.7;
    c.canShrink = !live;
    // The content fades out and back around the middle of the phase: nothing at 0.5, half at
    // 0.515, full from 0.53 on.
    c.contentOpacity = live && s == RS::fallback ? std::min(std::abs(p - 0.5) / 0.03, 1.0) : 1;
    // An extra glow on the benchmark's second card, full up to phase 0.55 and gone by 0.75; at
    // 0.65 half of it is left.
    const double g = s == RS::benchmark && k == 1
                         ? 0.7 * appear * std::clamp(1 - (p - 0.5 - 0.05) / 0.2, 0.0, 1.0)
                         : 0;
    c.heatOpacity = 0.4 * heat(now, k, scene) + g;
    c.line = c.picked ? Ink::glassLineStrong : Ink::glassLine;
    c.opacity = RS::visibility(now) * appear;
    c.scale = hundredths(92 + 8 * appear);
    c.lift = 20 * (1 - appear);
    // The places -1 and 1 give centres at 86 and 134.
    c.center = {layout.destinationRect.center().x(), 110 + 24 * f};
    c.size = layout.destinationRect.size();
    return c;
}

} // namespace

Frame frame(const RouteScene& scene, const std::optional<RouteFocus>& focus,
            const DiagramLayout& layout, double now) {
    // Worked out once and handed on, so that the chip and both cards show the same strategy.
    const int s = RS::strategy(now);
    Frame f;
    f.chip = chip(scene, focus, layout, now, s);
    f.cards[0] = card(scene, focus, layout, now, s, 0);
    f.cards[1] = card(scene, focus, layout, now, s, 1);
    if (!focus && s == RS::benchmark) {
        const double a = RS::altPresence(now);
        // The height 134 is the lower card's place, where the benchmark's first card ends its
        // slide.
        f.alternative = {true,
                         {layout.destinationRect.center().x(), 134},
                         layout.destinationRect.size(),
                         RS::visibility(now) * a,
                         hundredths(96 + 4 * a)};
    }
    return f;
}

} // namespace StrategyLoop
