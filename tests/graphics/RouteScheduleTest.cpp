/*
 * Checks the clock arithmetic behind the animation: which strategy and phase a moment falls on,
 * how fades, turns and chip widths follow from that, and when requests leave and what they cost.
 * Apart from the start shift and the pin, which are shared state, the results depend only on the
 * arguments. The fixture therefore resets both around each test, and tests that need a shift or a
 * pin set it first.
 */
#include "graphics/RouteSchedule.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace RouteSchedule;

// Every test starts from an unshifted, unpinned loop.
class RouteScheduleTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        // The loop stands at 4.36 s at the moment passed to begin, so passing 4.36 itself gives a
        // shift of zero.
        begin(4.36);
        setPinned(std::nullopt);
    }
};

// Moments after a start at t0 at which the loop stands at the given strategy and phase.
double at(double t0, int strategyNumber, double p) {
    // Loop second L falls at t0 - 4.36 + L. With the 4 s cycle, strategy 2 at phase 0.5 is loop
    // second 10, which after begin(12.5) is the moment 18.14. Strategy 0 lies before t0, as the
    // loop begins within strategy 1.
    return t0 - 4.36 + (strategyNumber + p) * cycle;
}

} // namespace

TEST_F(RouteScheduleTest, UnshiftedLoopStartsAtTheFirstStrategyInvisible) {
    EXPECT_EQ(strategy(0), 0);
    EXPECT_EQ(phase(0), 0);
    EXPECT_EQ(visibility(0), 0);
    EXPECT_EQ(strategy(-3), 0) << "times before the epoch read as 0";
}

// Hours and weeks of uptime must not blur the phases: single-precision seconds would put these
// moments a quarter second off after 24 days.
TEST_F(RouteScheduleTest, BeginAndTheChoiceTableHoldAfterLongUptime) {
    for (const double t0 : {12.5, 3 * 3600.0 + 0.7, 40 * 86400.0 + 0.3}) {
        begin(t0);
        EXPECT_EQ(strategy(t0), firstStrategy) << t0;
        // 4.36 s is 1.09 cycles of 4 s: strategy 1 at phase 0.09, just past the fade-in, hence the
        // full visibility below.
        EXPECT_NEAR(phase(t0), 0.09, 1e-9) << t0;
        EXPECT_EQ(visibility(t0), 1) << t0;
        EXPECT_EQ(turn(t0), 1) << t0;
        EXPECT_EQ(strategy(t0 + 3.7), fallback) << t0;

        // Pairs of close phases bracket the switches: the fallback changes at 0.2, 0.5 and 0.72,
        // the benchmark at 0.64. For the fallback, choice 1 means that the primary is down.
        const struct {
            int strategy;
            double phase;
            int choice;
        } table[] = {
            {fallback, 0.19, 0}, {fallback, 0.201, 1}, {fallback, 0.49, 1},  {fallback, 0.501, 0},
            {fallback, 0.71, 0}, {fallback, 0.721, 1}, {benchmark, 0.63, 0}, {benchmark, 0.641, 1},
            {0, 0.1, 0},         {0, 0.3, 1},          {0, 0.6, 0},          {0, 0.9, 1},
            {3, 0.26, 1},        {1, 0.74, 0},
        };
        for (const auto& c : table) {
            const double t = at(t0, c.strategy, c.phase);
            EXPECT_EQ(strategy(t), c.strategy) << t0 << " " << c.phase;
            EXPECT_EQ(choice(t), c.choice) << t0 << " strategy " << c.strategy << " " << c.phase;
            EXPECT_EQ(primaryDown(t), c.strategy == fallback && c.choice == 1) << t0;
        }
    }
}

TEST_F(RouteScheduleTest, FadesAndTheBenchmarkRelease) {
    begin(0);
    EXPECT_NEAR(visibility(at(0, 2, 0.035)), 0.5, 1e-9) << "half-way through the fade-in";
    EXPECT_NEAR(visibility(at(0, 2, 0.965)), 0.5, 1e-9) << "half-way through the fade-out";
    // The turn eases out as a cube: half-way through it stands at 1 - 0.5^3 = 0.875.
    EXPECT_NEAR(turn(at(0, 2, turnLength / 2)), 0.875, 1e-9);

    // The benchmark hands over in order: the alternative is gone by phase 0.56, destination 1 is
    // fully there by 0.62, and only then does the choice move to it at 0.64.
    EXPECT_EQ(appearance(benchmark, 1, at(0, benchmark, 0.49)), 0);
    EXPECT_EQ(appearance(benchmark, 1, at(0, benchmark, 0.62)), 1);
    EXPECT_EQ(appearance(benchmark, 0, at(0, benchmark, 0.49)), 1);
    EXPECT_EQ(appearance(3, 1, at(0, 3, 0.49)), 1);
    EXPECT_EQ(altPresence(at(0, benchmark, 0.49)), 1);
    EXPECT_EQ(altPresence(at(0, benchmark, 0.56)), 0);
    EXPECT_EQ(altPresence(at(0, 3, 0.2)), 0) << "only on the benchmark strategy";
}

TEST_F(RouteScheduleTest, PinnedStrategyHoldsButItsStoryRuns) {
    const std::vector<double> widths{100, 110, 120, 130, 140};
    setPinned(fallback);
    for (const double t : {0.0, 7.3, 8 * 3600.0 + 0.9}) {
        EXPECT_EQ(strategy(t), fallback);
        EXPECT_EQ(visibility(t), 1);
        EXPECT_EQ(turn(t), 1);
        EXPECT_EQ(width(t, widths), 120);
    }
    // A pin fixes the strategy but not the phase. These moments lie in the first cycle, which
    // unpinned would belong to strategy 0.
    EXPECT_FALSE(primaryDown(0.19 * cycle));
    EXPECT_TRUE(primaryDown(0.3 * cycle));
    EXPECT_FALSE(primaryDown(0.6 * cycle));
    EXPECT_TRUE(primaryDown(0.8 * cycle));

    setPinned(7);
    EXPECT_EQ(pinned(), std::nullopt) << "out of range clears the pin";
}

TEST_F(RouteScheduleTest, ChipWidth) {
    const std::vector<double> widths{100, 110, 120, 130, 140};
    EXPECT_EQ(width(0, {}), 0);
    EXPECT_EQ(width(0, {90, 80, 70, 60}), 90);
    EXPECT_EQ(width(0, widths), 140) << "phase 0 of strategy 0 still shows the last one";
    EXPECT_EQ(width(1, widths), 100) << "the turn is over";
    // Two turn lengths in seconds are half a turn in phase, as a cycle lasts 4 s. The width is
    // then 87.5% of the way from strategy 0's 100 to strategy 1's 110, that is 108.75.
    EXPECT_NEAR(width(cycle + turnLength * 2, widths), 100 + 10 * 0.875, 1e-9);
}

TEST_F(RouteScheduleTest, RequestsAndTheirHash) {
    // Reference values of the published PCG hash, computed apart.
    const struct {
        std::int64_t n;
        std::uint32_t hash;
    } table[] = {{0, 129708002u},     {1, 2831084092u},         {2, 2055130248u}, {7, 2120684060u},
                 {1000, 2163870295u}, {123456789, 4272394698u}, {-5, 129708002u}};
    // Negative request numbers hash like 0, so -5 gives the same value as the first row.
    for (const auto& c : table)
        EXPECT_EQ(hash(c.n), c.hash) << c.n;

    // Without agents the answer is 0 rather than a division by zero. Otherwise the hash loses its
    // low 8 bits and is reduced modulo the agent count.
    EXPECT_EQ(agent(12, 0), 0);
    EXPECT_EQ(agent(-5, 3), agent(0, 3));
    EXPECT_EQ(agent(1, 7), int((2831084092u >> 8) % 7));
    // Requests leave 0.2 s apart and reach the strategy chip 0.6 s later.
    EXPECT_DOUBLE_EQ(departure(10), 2.0);
    EXPECT_DOUBLE_EQ(atStrategy(10), 2.6);
    for (std::int64_t n = 0; n < 5000; ++n) {
        EXPECT_GE(cost(n), 0.002);
        EXPECT_LE(cost(n), 0.029972 + 1e-12);
    }
}

TEST_F(RouteScheduleTest, StairNeverRunsAheadAndStepsUnevenly) {
    EXPECT_EQ(stair(-1), 0);
    double previous = 0;
    int steps = 0;
    for (double x = 0; x < 60; x += 0.01) {
        const double s = stair(x);
        EXPECT_LE(s, x) << x;
        EXPECT_GE(s, previous) << x;
        // The stair may pause, but its lag behind real time stays under 12 slots.
        EXPECT_LT(x - s, 12 * stairStep) << x;
        if (s != previous)
            ++steps;
        previous = s;
    }
    // About 72 of 100 slots hold a step.
    EXPECT_GT(steps, 250);
    EXPECT_LT(steps, 330);
    EXPECT_GT(stair(3.5 * 86400), 3.5 * 86400 - 12 * stairStep) << "still steps after days";
}
