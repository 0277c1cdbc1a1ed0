/*
 * Drives the tally's run with chosen times and request numbers and checks the counted money,
 * rescues and texts. Most cases step a bare run through advance(); the last one goes through the
 * whole model under a replaced clock. What a request costs and where it goes comes from the route
 * schedule, whose pin is global, so the fixture sets it before each test and clears it afterwards.
 */
#include "workload/WorkloadTallyModel.h"

#include "graphics/RouteClock.h"
#include "graphics/RouteSchedule.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using Strategy = WorkloadDraft::Strategy;
using Count = WorkloadTallyModel::Run;

class WorkloadTallyTest : public ::testing::Test {
protected:
    WorkloadTallyTest() { RouteSchedule::setPinned(3); }
    ~WorkloadTallyTest() override { RouteSchedule::setPinned(std::nullopt); }

    // The first request from `from` on that reaches the chip while the pattern picks `side`.
    static std::int64_t sentTo(int side, std::int64_t from = 100) {
        // Has no upper bound: it returns only because the pinned pattern picks each asked side
        // sooner or later.
        for (std::int64_t n = from;; ++n)
            if (RouteSchedule::choice(RouteSchedule::atStrategy(n)) == side)
                return n;
    }
    // Counts exactly request n.
    static Count one(std::int64_t n, Strategy strategy) {
        Count run;
        run.strategy = strategy;
        run.next = n;
        // Request n lands at n * 0.2 + 1.2. The extra 0.01 passes that moment but stays 0.19 short
        // of the next landing: for n = 100 the time is 21.21, and request 101 lands at 21.4.
        run.advance(n * 0.2 + 1.2 + 0.01, strategy);
        EXPECT_EQ(*run.next, n + 1);
        return run;
    }
};

TEST_F(WorkloadTallyTest, FiguresStayAtZeroUntilTheFirstCountedPacketLands) {
    // Three phases of the 0.2 s grid. From 50.1 the next request leaves at 50.2 and lands at 51.4,
    // so 51.29 counts nothing and 51.51 counts it.
    for (double t0 : {50.0, 50.1, 50.19}) {
        Count run;
        run.advance(t0, Strategy::Classifier);
        run.advance(t0 + 1.19, Strategy::Classifier);
        EXPECT_EQ(run.spend, 0) << t0;
        run.advance(t0 + 1.41, Strategy::Classifier);
        EXPECT_GT(run.spend, 0) << t0;
    }
}

TEST_F(WorkloadTallyTest, APacketsPriceIsSplitByWhereTheStrategySendsIt) {
    const std::int64_t second = sentTo(1), first = sentTo(0);
    // One request is priced at its cost times 18. On side 1 only the share is spent and the rest
    // is saved; side 0 spends it whole.
    const double price = RouteSchedule::cost(second) * 18;
    struct Case {
        Strategy strategy;
        double share;
    } cases[] = {
        {Strategy::Classifier, 0.5}, {Strategy::Vivizavovo, 5.0 / 38}, {Strategy::Benchmark, 0.4}};
    for (const Case& c : cases) {
        const Count run = one(second, c.strategy);
        EXPECT_DOUBLE_EQ(run.spend, price * c.share);
        EXPECT_DOUBLE_EQ(run.saved, price * (1 - c.share));
        const Count whole = one(first, c.strategy);
        EXPECT_DOUBLE_EQ(whole.spend, RouteSchedule::cost(first) * 18);
        EXPECT_EQ(whole.saved, 0);
    }
}

TEST_F(WorkloadTallyTest, TheFallbackListCountsRescuedRequestsOnly) {
    RouteSchedule::setPinned(RouteSchedule::fallback);
    Count run;
    // The first call only sets where counting starts.
    run.advance(100, Strategy::ModelList);
    run.advance(140, Strategy::ModelList); // a pause: everything landed meanwhile is counted
    EXPECT_EQ(*run.next, std::int64_t(std::floor((140 - 1.2) / 0.2)) + 1);
    EXPECT_GT(run.rescued, 0);
    // Rescues are added in whole steps of 18.
    EXPECT_EQ(std::fmod(run.rescued, 18), 0);
    EXPECT_EQ(run.spend, 0);
    EXPECT_EQ(WorkloadTallyModel::left(run, Strategy::ModelList),
              (WorkloadTallyModel::Figure{"0", "Failed requests"}));
    EXPECT_EQ(WorkloadTallyModel::right(run, Strategy::ModelList).label,
              "Potential rescued · illustrative");

    // Another strategy starts the totals again.
    run.advance(141, Strategy::Classifier);
    EXPECT_EQ(run.rescued, 0);
}

TEST_F(WorkloadTallyTest, MoneyHasTwoDecimalsAndNoGrouping) {
    Count run;
    run.spend = 1234.5;
    run.saved = 0.004;
    EXPECT_EQ(WorkloadTallyModel::left(run, Strategy::Benchmark),
              (WorkloadTallyModel::Figure{"$1234.50", "Spend · illustrative"}));
    EXPECT_EQ(WorkloadTallyModel::right(run, Strategy::Benchmark),
              (WorkloadTallyModel::Figure{"$0.00", "Potential savings"}));
}

TEST_F(WorkloadTallyTest, EditingOtherInputsKeepsTheTotalsAndAStrategyChangeResetsThem) {
    double now = 200;
    // The lambda reads `now` by reference, so adding to it moves the model's time.
    RouteClock::Override clock([&] { return now; });
    WorkloadTallyModel tally;
    tally.setStrategy("classifier");
    tally.frame();
    now += 5;
    tally.frame();
    const double counted = tally.run().spend;
    EXPECT_GT(counted, 0);
    tally.setStrategy("classifier"); // the same strategy: nothing
    EXPECT_EQ(tally.run().spend, counted);
    tally.setStrategy("vivizavovo");
    EXPECT_EQ(tally.leftValue(), "$0.00");
    // The first frame after a change starts the count afresh, so it adds nothing.
    tally.frame();
    EXPECT_EQ(tally.run().spend, 0);
}

} // namespace
