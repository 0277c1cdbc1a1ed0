#include "charts/MarqueeState.h"

#include "ui/ViewTestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using Move = MarqueeState::Move;
constexpr auto inOut = QEasingCurve::InOutCubic;

struct MarqueeTest : ::testing::Test {
    ViewTestEnvironment env;
    MarqueeState state;
    void wide(double overflow) {
        state.setBoxWidth(100);
        state.setTextWidth(100 + overflow);
    }
};

TEST_F(MarqueeTest, ScrollCycle) {
    const struct {
        double overflow;
        double out;
    } cases[] = {{10, 0.6}, {96, 3.0}};
    for (const auto& c : cases) {
        MarqueeState s;
        s.setBoxWidth(100);
        s.setTextWidth(100 + c.overflow);
        s.setRunning(true);
        const int out = int(std::lround(c.out * 1000));
        const int back = int(std::lround(c.out * 600));
        env.advance(449);
        EXPECT_EQ(s.lastMove(), Move{}) << c.overflow;
        env.advance(1);
        EXPECT_EQ(s.lastMove(), (Move{c.overflow, c.out, inOut})) << c.overflow;
        // Out, rest 1.2 s, back in 0.6 of the time, rest 0.8 + 0.45 s, and again.
        env.advance(out + 1199);
        EXPECT_EQ(s.lastMove().to, c.overflow);
        env.advance(1);
        EXPECT_EQ(s.lastMove(), (Move{0, c.out * 0.6, inOut})) << c.overflow;
        env.advance(back + 800 + 449);
        EXPECT_EQ(s.lastMove().to, 0);
        env.advance(1);
        EXPECT_EQ(s.lastMove().to, c.overflow);
        s.setRunning(false);
    }
}

TEST_F(MarqueeTest, StartsOverOnlyWhenSomethingChanged) {
    // Half a point of overflow never scrolls.
    wide(0.5);
    state.setRunning(true);
    EXPECT_FALSE(state.looping());
    env.advance(2000);
    EXPECT_EQ(state.lastMove(), Move{});

    wide(10);
    EXPECT_TRUE(state.looping());
    env.advance(300);
    state.setRunning(true); // the same wish: the loop carries on
    env.advance(150);
    EXPECT_EQ(state.lastMove().to, 10);

    // A resize mid-loop starts a new loop with the new overflow, 0.45 s later.
    state.setBoxWidth(90);
    env.advance(449);
    EXPECT_EQ(state.lastMove().to, 10);
    env.advance(1);
    EXPECT_EQ(state.lastMove().to, 20);

    // Stopping eases back to the start over 0.25 s and ends the loop.
    state.setRunning(false);
    EXPECT_FALSE(state.looping());
    EXPECT_EQ(state.lastMove(), (Move{0, 0.25, QEasingCurve::OutCubic}));
    env.advance(10000);
    EXPECT_EQ(state.lastMove().seconds, 0.25);
}

TEST_F(MarqueeTest, EdgesFadeWhereTextIsHidden) {
    state.setBoxWidth(100);
    state.setTextWidth(80);
    EXPECT_FALSE(state.fadesLeft());
    EXPECT_FALSE(state.fadesRight());
    state.setTextWidth(130);
    EXPECT_FALSE(state.fadesLeft());
    EXPECT_TRUE(state.fadesRight());
}

} // namespace
