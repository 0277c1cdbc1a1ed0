#include "graphics/SpendTally.h"

#include "RouteFixtures.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using Kind = RouteScene::Kind;
namespace RS = RouteSchedule;
constexpr double inf = std::numeric_limits<double>::infinity();

// The first request from k on that reaches the chip on the strategy with the given choice.
std::int64_t requestOn(int strategy, int choice, std::int64_t k = 0) {
    while (RS::strategy(RS::atStrategy(k)) != strategy || RS::choice(RS::atStrategy(k)) != choice)
        ++k;
    return k;
}

class SpendTallyTest : public ::testing::Test {
protected:
    RouteFixtures::CleanSchedule clean;
    RouteScene steady = RouteFixtures::steadyAgents(2);
};

} // namespace

TEST_F(SpendTallyTest, EachStrategyCreditsItsShare) {
    const struct {
        int strategy, choice;
        double spend, saved;
    } table[] = {
        {1, 0, 1, 0}, {1, 1, 0.5, 0.5}, {3, 0, 1, 0}, {3, 1, 5.0 / 38, 33.0 / 38},
        {4, 0, 1, 0}, {4, 1, 0.4, 0.6},
    };
    for (const auto& c : table) {
        const std::int64_t k = requestOn(c.strategy, c.choice);
        const double amount = 18 * RS::cost(k);
        const TallyTotals t = SpendTally::contribution(k);
        EXPECT_NEAR(t.spend, amount * c.spend, 1e-12) << c.strategy << "/" << c.choice;
        EXPECT_NEAR(t.saved, amount * c.saved, 1e-12) << c.strategy << "/" << c.choice;
        EXPECT_EQ(t.seconds, 0);
        EXPECT_EQ(t.rescued, 0);
    }
    for (std::int64_t k = 0; k < 100; ++k) {
        const double w = RS::atStrategy(k);
        const TallyTotals t = SpendTally::contribution(k);
        if (RS::strategy(w) == RS::fallback) {
            EXPECT_EQ(t.rescued, RS::primaryDown(w) ? 18 : 0) << k;
        }
        if (RS::strategy(w) == 0) {
            EXPECT_GE(t.seconds, 0);
            EXPECT_LT(t.seconds, 18 * (120.0 / 60 - 120.0 / 130) + 1e-9);
        }
    }
}

TEST_F(SpendTallyTest, FiguresAndTheirUnits) {
    EXPECT_EQ(SpendTally::timeSaved(89.9), "89.9 s");
    EXPECT_EQ(SpendTally::timeSaved(90), "1.5 min");
    EXPECT_EQ(SpendTally::timeSaved(5400), "1.5 hr");
    EXPECT_EQ(SpendTally::money(0.004), "$0.00");

    // Before the run begins nothing is added; the readings still move.
    TallyCache cache;
    const auto at = [&](int strategy, double phase) {
        return SpendTally::advance(cache, inf, steady, (strategy + phase) * 4);
    };
    EXPECT_EQ(at(1, 0.5).left.value, "$0.00");
    EXPECT_EQ(at(1, 0.5).right.label, "Saved by routing");
    EXPECT_EQ(at(0, 0.5).right.value, "0.0 s");
    EXPECT_EQ(at(0, 0.5).left.label, "Throughput");
    EXPECT_TRUE(at(0, 0.5).left.value.endsWith(" tok/s"));
    EXPECT_EQ(at(2, 0.5).right.value, "0");
    EXPECT_EQ(at(2, 0.5).left.value, "0");
    EXPECT_EQ(at(4, 0.5).left.value, "80.0%") << "the reading before its \" · \"";
    EXPECT_EQ(at(4, 0.5).left.label, "SWE-bench Pro");
    EXPECT_EQ(cache.next, -1);
    EXPECT_EQ(at(1, 0.5).opacity, 1);
}

TEST_F(SpendTallyTest, CompletedRequestsStayWithTheirOwnStrategy) {
    TallyCache cache;
    // A run that began at 3.05 s counts from request 16 on.
    SpendTally::advance(cache, 3.05, steady, 3.1);
    EXPECT_EQ(cache.next, 16);

    // Run on to the middle of the service tier's next cycle (24 s): every completed request is
    // credited where it reached the chip.
    TallyTotals expected[5];
    double t = 3.1;
    for (; t < 25.5; t += 1.0 / 60)
        SpendTally::advance(cache, 3.05, steady, t);
    const auto last = std::int64_t(std::floor((RS::stair(t - 1.0 / 60) - 1.2) / 0.2));
    for (std::int64_t k = 16; k <= last; ++k) {
        const TallyTotals c = SpendTally::contribution(k);
        TallyTotals& e = expected[RS::strategy(RS::atStrategy(k))];
        e.spend += c.spend, e.saved += c.saved, e.seconds += c.seconds, e.rescued += c.rescued;
    }
    EXPECT_EQ(cache.next, last + 1);
    for (int s = 0; s < 5; ++s) {
        EXPECT_NEAR(cache.totals[s].spend, expected[s].spend, 1e-9) << s;
        EXPECT_NEAR(cache.totals[s].saved, expected[s].saved, 1e-9) << s;
        EXPECT_NEAR(cache.totals[s].seconds, expected[s].seconds, 1e-9) << s;
        EXPECT_NEAR(cache.totals[s].rescued, expected[s].rescued, 1e-9) << s;
    }
    EXPECT_GT(cache.totals[1].spend, 0);
    EXPECT_GT(cache.totals[2].rescued, 0);

    // A request whose agent does not send adds nothing, and the figures dim while no agent
    // sends.
    RouteScene silent = RouteFixtures::scene({{{240, 110}, Kind::connect}});
    TallyCache quiet;
    for (double u = 3.1; u < 25.5; u += 0.5)
        SpendTally::advance(quiet, 3.05, silent, u);
    for (const TallyTotals& totals : quiet.totals)
        EXPECT_EQ(totals, TallyTotals{});
    EXPECT_NEAR(SpendTally::advance(quiet, 3.05, silent, 26).opacity, 0.35, 1e-9);
}

TEST_F(SpendTallyTest, TravellingRequestsShowTheirShareOnlyOnTheirStrategy) {
    // Request k leaves 2 s into the fallback's cycle; by the stair after its departure it is
    // part of the way: its rescued share shows while the fallback is on show.
    const std::int64_t k = requestOn(RS::fallback, 1);
    TallyCache cache;
    const double now = RS::departure(k) + 0.7;
    const SpendTally::Frame f = SpendTally::advance(cache, RS::departure(k) - 0.01, steady, now);
    const double share = std::clamp((RS::stair(now) - RS::departure(k)) / 1.2, 0.0, 1.0);
    double rescued = 0;
    for (std::int64_t n = k; n <= std::int64_t(std::floor(RS::stair(now) / 0.2)); ++n)
        if (RS::strategy(RS::atStrategy(n)) == RS::fallback)
            rescued += SpendTally::contribution(n).rescued *
                       std::clamp((RS::stair(now) - RS::departure(n)) / 1.2, 0.0, 1.0);
    ASSERT_GT(share, 0);
    EXPECT_EQ(f.right.value, QString::number(std::lround(rescued)));
    EXPECT_EQ(f.right.label, "Requests rescued");
}
