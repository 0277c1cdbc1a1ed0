/*
 * Checks the loop's drawing state at chosen moments, with no window or running clock: a scene and
 * a time go in, and the glow, chip, cards and alternative that come out are compared with values
 * worked out by hand. Moments are built from a strategy and a phase, so the tests depend on the
 * schedule's own constants. The schedule also holds shared state, such as the pinned animation
 * that one test sets, and each test runs with a CleanSchedule from the fixture.
 */
#include "graphics/StrategyLoop.h"

#include "RouteFixtures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace {

using Kind = RouteScene::Kind;
namespace RS = RouteSchedule;

// The moment of an unshifted loop at a strategy and phase.
double at(int strategy, double phase) {
    // Strategies follow one another a cycle apart from time 0, so at(3, 0.5) is 3.5 cycles in,
    // halfway through strategy 3.
    return (strategy + phase) * RS::cycle;
}

// No focus and the onboarding layout: the positions expected below, such as the chip's centre at
// (470, 110), hold for that layout.
StrategyLoop::Frame live(const RouteScene& scene, double t) {
    return StrategyLoop::frame(scene, std::nullopt, DiagramLayout::onboarding(), t);
}

class StrategyLoopTest : public ::testing::Test {
protected:
    RouteFixtures::CleanSchedule clean;
};

} // namespace

TEST_F(StrategyLoopTest, HeatGlowsAsRequestsArrive) {
    const RouteScene empty = RouteFixtures::scene({});
    const RouteScene steady = RouteFixtures::steadyAgents(2);
    for (const RouteScene* scene : {&empty, &steady}) {
        // Request 25 reaches the chip at 5.6 s, in the middle of the service tier's cycle.
        EXPECT_NEAR(StrategyLoop::heat(RS::atStrategy(25) + 0.01, std::nullopt, *scene),
                    std::exp(-0.05), 1e-9);
        // Both values fit exp(-t / 0.2 s): 0.01 s after the arrival gives exp(-0.05) and 0.1 s
        // gives exp(-0.5).
        EXPECT_NEAR(StrategyLoop::heat(RS::atStrategy(25) + 0.1, std::nullopt, *scene),
                    std::exp(-0.5), 1e-9);
        // Exact zero is asked for, where a bare exponential would still leave a small remainder.
        EXPECT_EQ(StrategyLoop::heat(at(2, 0), std::nullopt, *scene), 0) << "faded out";
        EXPECT_EQ(StrategyLoop::heat(at(2, 0), 0, *scene), 0);
        EXPECT_EQ(StrategyLoop::heat(at(2, 0), 1, *scene), 0);
    }
    EXPECT_EQ(StrategyLoop::heat(0.5, std::nullopt, steady), 0) << "nothing has arrived yet";

    // A card glows only for requests that went to it: request 25 lands on card 1 at 6.2 s.
    ASSERT_EQ(RS::choice(RS::atStrategy(25)), 1);
    // RS::leg is the trip from chip to card. 5.6 s plus a leg of 0.6 s gives the 6.2 s, and 0.01 s
    // later the card's glow has faded as far as the chip's had.
    const double landed = RS::atStrategy(25) + RS::leg + 0.01;
    EXPECT_NEAR(StrategyLoop::heat(landed, 1, steady), std::exp(-0.05), 1e-9);
    // A bound and not zero, since an earlier request may still be fading on card 0. By the same
    // decay, 0.1 is reached about 0.46 s after a landing.
    EXPECT_LT(StrategyLoop::heat(landed, 0, steady), 0.1);

    // Only the requests of agents that send count once one does.
    RouteScene half = RouteFixtures::steadyAgents(2);
    // Agent 1 disconnects at time 0, which leaves agent 0 as the one sender, so a request counts
    // exactly when its number falls to agent 0 of 2.
    half.agents[1] = {{240, 136}, Kind::disconnect, 0};
    for (std::int64_t n = 10; n < 40; ++n) {
        const bool own = RS::agent(n, 2) == 0;
        EXPECT_EQ(StrategyLoop::routes(n, half), own) << n;
        EXPECT_EQ(StrategyLoop::sends(n, half), own) << n;
        EXPECT_TRUE(StrategyLoop::routes(n, empty));
        // Without agents a request is routed though nobody sends it, which agrees with the empty
        // scene glowing like the steady one above.
        EXPECT_FALSE(StrategyLoop::sends(n, empty));
    }
}

TEST_F(StrategyLoopTest, ChipRollsItsWordsDuringTheTurn) {
    const RouteScene scene = RouteFixtures::steadyAgents(1);
    const auto turning = live(scene, at(3, RS::turnLength / 2));
    EXPECT_TRUE(turning.chip.rolling);
    EXPECT_EQ(turning.chip.words.name, "Vivizavovo");
    EXPECT_EQ(turning.chip.previous.name, "Fallback models");
    // Halfway through the turn the roll is already 0.875 done, as a cubic ease-out gives: 1 -
    // 0.5^3. The old words stand at -50.75, and the new words' scale has gone from 0.65 to
    // 0.95625.
    EXPECT_NEAR(turning.chip.previousShift, -0.875 * 58, 1e-9);
    EXPECT_NEAR(turning.chip.wordsScale, 0.65 + 0.35 * 0.875, 1e-9);
    EXPECT_EQ(turning.chip.center, QPointF(470, 110));

    const auto settled = live(scene, at(3, 0.5));
    EXPECT_FALSE(settled.chip.rolling);
    EXPECT_EQ(settled.chip.width, RouteFixtures::widths[3]);
}

// Text drawn at a new scale has its glyphs rasterised again, and a font keeps only ten scales'
// glyphs: the scales that text takes over a turn and over the benchmark's release are few and
// the same each time, while what moves along with them moves on every frame.
TEST_F(StrategyLoopTest, TextScalesInFewStepsWhileItsMoveStaysSmooth) {
    const RouteScene scene = RouteFixtures::steadyAgents(1);
    // Samples 601 evenly spaced moments, both ends included, and keeps the distinct values in
    // sets. A value that moves on every frame gives a large set, one that goes in steps a small
    // one.
    const auto scales = [&](double from, double to, auto take) {
        std::set<double> seen;
        std::set<double> moves;
        for (int i = 0; i <= 600; ++i)
            take(live(scene, from + (to - from) * i / 600), seen, moves);
        // 1 is the scale at rest, whose glyphs are needed anyway, so it is not counted as a step.
        seen.erase(1.0);
        return std::pair(seen, moves.size());
    };
    for (const int strategy : {1, 3}) {
        const auto [words, shifts] = scales(
            at(strategy, 0), at(strategy, RS::turnLength),
            [](const StrategyLoop::Frame& f, std::set<double>& seen, std::set<double>& moves) {
                // Outside the roll the words must be at rest. A failure here leaves only this
                // lambda, and the sampling goes on.
                ASSERT_TRUE(f.chip.rolling || f.chip.wordsScale == 1);
                seen.insert({f.chip.previousScale, f.chip.wordsScale});
                moves.insert(f.chip.wordsShift);
            });
        EXPECT_LE(words.size(), 8u) << "scales other than 1, at either end of the turn";
        EXPECT_GE(shifts, 500u);
        // A set is sorted, so its first element is the smallest scale, the one the new words start
        // from.
        EXPECT_EQ(*words.begin(), 0.65);
    }
    // The window reaches past both ends of the release, which runs from phase 0.5 to 0.62. About
    // 288 of the 601 samples fall inside it, hence a lower bound for the lifts than for the
    // shifts.
    const auto [cards, lifts] =
        scales(at(RS::benchmark, 0.45), at(RS::benchmark, 0.7),
               [](const StrategyLoop::Frame& f, std::set<double>& seen, std::set<double>& moves) {
                   seen.insert({f.cards[0].scale, f.cards[1].scale});
                   if (f.alternative.shown)
                       seen.insert(f.alternative.scale);
                   moves.insert(f.cards[1].lift);
               });
    EXPECT_LE(cards.size(), 8u) << "the cards' and the alternative's scales together";
    EXPECT_GE(lifts, 100u);
    EXPECT_EQ(*cards.begin(), 0.92);
}

TEST_F(StrategyLoopTest, FocusedLoopHoldsItsOwnWords) {
    const RouteFocus focus{
        RS::benchmark,
        {"My workload", "Cheapest that passes", {{"Model A", "Lab A"}, {"Model B", "Lab B"}}}};
    // The pin lives in the schedule, apart from the focus handed to frame, so both have to name
    // the same strategy.
    RS::setPinned(focus.animation);
    const RouteScene scene = RouteFixtures::steadyAgents(1);
    for (const double p : {0.0, 0.3, 0.55, 0.9}) {
        const auto f = StrategyLoop::frame(scene, focus, DiagramLayout::onboarding(), p * 4);
        EXPECT_FALSE(f.chip.rolling);
        EXPECT_EQ(f.chip.words.name, "My workload");
        EXPECT_FALSE(f.alternative.shown);
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(f.cards[k].right, k == 0 ? "Lab A" : "Lab B");
            EXPECT_FALSE(f.cards[k].showDetail);
            EXPECT_EQ(f.cards[k].opacity, 1);
            EXPECT_EQ(f.cards[k].scale, 1);
            // The two slots lie 24 above and 24 below the chip's centre at 110.
            EXPECT_EQ(f.cards[k].center.y(), k == 0 ? 86 : 134) << "cards never move";
        }
    }
}

TEST_F(StrategyLoopTest, BenchmarkReleaseAndFallbackSwap) {
    const RouteScene scene = RouteFixtures::steadyAgents(1);
    // The release's progress at phase 0.55. The current card's height follows from it as 110 + 24
    // * (2 * coming - 1): 86 at 0, 110 at a half, 134 at 1.
    const double coming = RS::smooth(0.5, 0.62, 0.55);
    const struct {
        double phase;
        double upperOfNew, alternative, currentY;
    } table[] = {{0.3, 0, 1, 86},
                 {0.55, coming, 1.0 - RS::smooth(0.5, 0.56, 0.55), 110 + 24 * (2 * coming - 1)},
                 {0.7, 1, 0, 134}};
    for (const auto& c : table) {
        const auto f = live(scene, at(RS::benchmark, c.phase));
        EXPECT_NEAR(f.cards[1].opacity, c.upperOfNew, 1e-9) << c.phase;
        EXPECT_EQ(f.cards[1].center.y(), 86) << "the new model takes the upper slot";
        EXPECT_NEAR(f.cards[0].center.y(), c.currentY, 1e-9) << c.phase;
        // The alternative still counts as shown at phase 0.7, where its opacity is 0. Only another
        // strategy takes it away, as checked after the loop.
        EXPECT_TRUE(f.alternative.shown);
        EXPECT_NEAR(f.alternative.opacity, c.alternative, 1e-9) << c.phase;
    }
    EXPECT_FALSE(live(scene, at(3, 0.5)).alternative.shown);

    const auto swap = live(scene, at(RS::fallback, 0.5));
    EXPECT_EQ(swap.cards[0].contentOpacity, 0) << "texts fade while the pair is swapped";
    EXPECT_EQ(swap.cards[0].opacity, 1) << "the card's shape stays";
    // By phase 0.53 the two models have changed places and the texts are back at full opacity.
    const auto after = live(scene, at(RS::fallback, 0.53));
    EXPECT_EQ(after.cards[0].model, "Haiku 5.5");
    EXPECT_EQ(after.cards[1].model, "GPT-6 Luna");
    EXPECT_EQ(after.cards[0].contentOpacity, 1);

    const auto down = live(scene, at(RS::fallback, 0.3));
    EXPECT_EQ(down.cards[0].right, "Down");
    EXPECT_EQ(down.cards[0].rightInk, StrategyLoop::Ink::problem);
    EXPECT_TRUE(down.cards[1].picked);
    EXPECT_EQ(down.cards[1].rightInk, StrategyLoop::Ink::pelmYellow);
    EXPECT_EQ(down.cards[1].line, StrategyLoop::Ink::glassLineStrong);
}
