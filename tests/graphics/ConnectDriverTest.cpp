/*
 * Checks when a ConnectDriver begins, lands and ends its rows, against a flow set by hand and a
 * fake scheduler. The route clock reads that same scheduler, so timers and recorded times agree.
 * Most tests fill the flow, start the driver, then take turns changing the flow and stepping with
 * until(), because the driver notices a change only at a later round. Progress is read back from
 * index(), which is -1 before the first row and the row count at the end, and from times(), where
 * an infinite done time means still pending. One test calls only the static rows().
 */
#include "graphics/ConnectDriver.h"

#include "FakeFlow.h"
#include "RouteFixtures.h"
#include "graphics/RouteClock.h"
#include "support/FakeScheduler.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using Kind = RouteScene::Kind;
using Setup = ProgressFlow::Setup;
constexpr double inf = std::numeric_limits<double>::infinity();

// Clock time runs from 100 s with the fake scheduler's clock; the loop is restored afterwards.
class ConnectDriverTest : public ::testing::Test {
protected:
    FakeScheduler scheduler;
    // Declared before the clock override, whose lambda subtracts it: members are initialised in
    // order of declaration.
    std::chrono::steady_clock::time_point origin = scheduler.clock().monotonic();
    RouteClock::Override clock{[this] {
        return 100 + std::chrono::duration<double>(scheduler.clock().monotonic() - origin).count();
    }};
    RouteFixtures::CleanSchedule clean;
    FakeFlow flow;
    // As the last member the driver is destroyed first, while the flow, clock and scheduler still
    // exist.
    ConnectDriver driver{&scheduler};

    double now() const { return RouteClock::now(); }
    // Steps to the given clock time.
    void until(double t) {
        // Rounded, not truncated: 100.45 - 100.449 may come out just under 1 ms in doubles, and
        // truncation would then advance by nothing. Times must ascend within a test.
        scheduler.advance(std::chrono::milliseconds(std::llround((t - now()) * 1000)));
    }
    // at() throws for a row without an entry, so rows that must not have begun are checked with
    // count() instead.
    ConnectDriver::Times times(const QString& id) const { return driver.times().at(id); }
};

void expectTimes(const ConnectDriver::Times& t, double start, double done, double expected) {
    EXPECT_NEAR(t.start, start, 1e-9);
    // Infinity minus infinity is NaN, which lies within no tolerance, so a pending row needs its
    // own check.
    if (std::isinf(done))
        EXPECT_TRUE(std::isinf(t.done)) << t.done;
    else
        EXPECT_NEAR(t.done, done, 1e-9);
    EXPECT_NEAR(t.expected, expected, 1e-9);
}

} // namespace

// Rows A (connect), B (steady), C (connect), D (disconnect), run at 100 s; the rounds of the
// connect loop fall every 40 ms from 100.45.
TEST_F(ConnectDriverTest, TheWorkedExample) {
    flow.add("a");
    flow.add("b", true);
    flow.add("c");
    flow.add("d", true);
    // Leaving b out of the ids makes it steady; d is in both lists, which makes it a disconnect
    // row.
    flow.ids = {"a", "c", "d"};
    flow.disconnects = {"d"};
    driver.run(&flow);
    EXPECT_EQ(driver.items().size(), 4u);
    EXPECT_EQ(driver.items()[1].kind, Kind::steady);
    EXPECT_EQ(driver.startedAt(), 100);
    EXPECT_EQ(driver.index(), -1);
    EXPECT_EQ(RouteSchedule::strategy(100), RouteSchedule::firstStrategy) << "loop re-phased";

    until(100.449);
    EXPECT_EQ(driver.index(), -1);
    until(100.45);
    EXPECT_EQ(driver.index(), 0);
    expectTimes(times("a"), 100.45, inf, 6);
    // Both connect rows get their entry in the same round, c with a start 0.12 s ahead of the
    // clock. The expected time is 1.5 s per connect row plus 3 s, here 1.5 * 2 + 3 = 6.
    expectTimes(times("c"), 100.57, inf, 6);
    EXPECT_FALSE(driver.times().count("b"));

    until(102.0);
    flow.done.insert("c");
    // A round falls here, 100.45 + 39 * 0.04 = 102.01, and its time is recorded, not the 102.0 at
    // which c finished.
    until(102.01);
    expectTimes(times("c"), 100.57, 102.01, 6);
    EXPECT_EQ(driver.index(), 0) << "A is still pending";

    until(103.0);
    flow.done.insert({"a", "d"});
    until(103.01);
    expectTimes(times("a"), 100.45, 103.01, 6);

    // The last landing plus 0.3 s is 103.01 + 0.3 = 103.31. The loop leaves one round after that
    // landing, at 103.05, so 0.26 s are left to wait.
    until(103.309);
    EXPECT_EQ(driver.index(), 0) << "the landing pause of 0.26 s";
    until(103.31);
    // The index counts all rows, so it jumps from 0 to 3, past c and the steady b.
    EXPECT_EQ(driver.index(), 3);
    expectTimes(times("d"), 103.31, inf, 0.95);
    until(104.0);
    flow.state = Setup::done;
    until(104.01);
    expectTimes(times("d"), 103.31, 104.01, 0.95); // shown for its 0.7 s
    EXPECT_FALSE(driver.finished());
    until(104.39);
    EXPECT_EQ(driver.index(), 4);
    EXPECT_TRUE(driver.finished());
    EXPECT_EQ(flow.finishCalls, 0) << "the page's button leaves on success";

    driver.run(&flow);
    EXPECT_EQ(driver.startedAt(), 100) << "a second run is a no-op";

    // The figures hide 0.6 s before the benchmark strategy and while it shows (100 + 11.64 s).
    until(111.03);
    // 111.64 - 0.6 = 111.04, so 10 ms earlier the figures still show. The run ended long before;
    // this answer follows the clock.
    EXPECT_FALSE(driver.figuresHidden());
    until(111.13);
    EXPECT_TRUE(driver.figuresHidden());
    until(115.63);
    EXPECT_TRUE(driver.figuresHidden());
    until(115.69);
    EXPECT_FALSE(driver.figuresHidden());
}

TEST_F(ConnectDriverTest, ClaudeRowsMergeWhereTheyCan) {
    // Two rows merge when both have the same kind or when one connects and the other is steady;
    // only the rows that change are tracked. A disconnect beside a steady row is shown alone, and
    // a disconnect beside a connect keeps both rows apart.
    const struct {
        std::optional<Kind> code, desktop;
        std::vector<QString> shown; // ids of the rows, "Claude" for the merged one
        std::optional<QStringList> tracked;
        Kind kind;
    } table[] = {
        {Kind::disconnect,
         Kind::disconnect,
         {"Claude"},
         QStringList{"claude-code", "desktop"},
         Kind::disconnect},
        {Kind::disconnect, Kind::steady, {"claude-code"}, std::nullopt, Kind::disconnect},
        {Kind::steady, Kind::disconnect, {"desktop"}, std::nullopt, Kind::disconnect},
        {Kind::disconnect,
         Kind::connect,
         {"claude-code", "desktop"},
         std::nullopt,
         Kind::disconnect},
        {Kind::connect, Kind::disconnect, {"claude-code", "desktop"}, std::nullopt, Kind::connect},
        {Kind::connect,
         Kind::connect,
         {"Claude"},
         QStringList{"claude-code", "desktop"},
         Kind::connect},
        {Kind::connect, Kind::steady, {"Claude"}, QStringList{"claude-code"}, Kind::connect},
        {Kind::steady, Kind::connect, {"Claude"}, QStringList{"desktop"}, Kind::connect},
        {Kind::steady, Kind::steady, {"Claude"}, std::nullopt, Kind::steady},
        {Kind::connect, std::nullopt, {"claude-code"}, std::nullopt, Kind::connect},
    };
    for (const auto& c : table) {
        std::vector<Harness> agents{agent("codex", "Codex", true, true)};
        QStringList ids;
        std::set<QString> disconnects;
        for (const auto& [id, kind] : {std::pair{QString("claude-code"), c.code},
                                       std::pair{QString("desktop"), c.desktop}}) {
            if (!kind)
                continue;
            // A row to be connected starts unconnected; steady and disconnect rows start connected
            // and differ only in the id lists filled below.
            agents.push_back(agent(id, id, true, *kind != Kind::connect));
            if (*kind != Kind::steady)
                ids.append(id);
            if (*kind == Kind::disconnect)
                disconnects.insert(id);
        }
        agents.push_back(agent("pi", "Pi", false, true)); // not installed: no row
        const auto rows = ConnectDriver::rows(agents, ids, disconnects);
        // Asserted because rows[1] is read next. The extra row is codex, and *c.code is valid as
        // each case sets code.
        ASSERT_EQ(rows.size(), c.shown.size() + 1) << int(*c.code);
        EXPECT_EQ(rows[0].harness.harness, "codex");
        const auto& first = rows[1];
        EXPECT_EQ(first.name ? *first.name : first.harness.harness, c.shown[0]);
        EXPECT_EQ(first.trackedIDs, c.tracked) << int(*c.code);
        EXPECT_EQ(first.kind, c.kind) << int(*c.code);
        // This holds even where only desktop is tracked.
        if (first.name) {
            EXPECT_EQ(first.harness.harness, "claude-code") << "keyed by the code row";
        }
    }
}

TEST_F(ConnectDriverTest, ManyConnectRowsLandTogetherAndTheLandingPauseIsCut) {
    QStringList ids;
    for (int i = 0; i < 12; ++i) {
        flow.add(QString("agent-%1").arg(i));
        ids.append(QString("agent-%1").arg(i));
    }
    flow.ids = ids;
    // With the setup already done the rows land although flow.done stays empty.
    flow.state = Setup::done;
    driver.run(&flow);
    until(100.45);
    // Each row is shown for 0.6 s from its own start, so the last one lands at 100.45 + 1.32 + 0.6
    // = 102.37, written well ahead of the clock.
    for (int i = 0; i < 12; ++i)
        expectTimes(times(ids[i]), 100.45 + 0.12 * i, 100.45 + 0.12 * i + 0.6, 1.5 * 12 + 3);
    // The last lands at 102.37: 0.3 s after it would be 2.18 s after the loop left at 100.49.
    EXPECT_EQ(driver.index(), 11) << "the last row to land";
    // The pause is cut at 2 s: 100.49 + 2 = 102.49 instead of 102.67.
    until(102.48);
    EXPECT_FALSE(driver.finished());
    until(102.49);
    EXPECT_TRUE(driver.finished());
}

TEST_F(ConnectDriverTest, OnlySteadyRowsAndNoRowsAtAll) {
    flow.add("a", true);
    driver.run(&flow);
    until(103);
    EXPECT_EQ(driver.index(), -1) << "waits while the setup runs";
    flow.state = Setup::done;
    until(103.04);
    EXPECT_TRUE(driver.finished());
    EXPECT_EQ(driver.index(), 1);

    // With nothing to show the run still ends, so the page can offer its way on.
    FakeFlow empty;
    empty.state = Setup::done;
    // It shares the fixture's scheduler, so until() moves this run too, which starts at 103.04.
    ConnectDriver nothing{&scheduler};
    nothing.run(&empty);
    EXPECT_FALSE(nothing.finished());
    until(103.6);
    EXPECT_TRUE(nothing.finished());
}

TEST_F(ConnectDriverTest, FailedSetupLeavesThePageOnce) {
    flow.add("a");
    flow.add("b");
    flow.ids = {"a", "b"};
    driver.run(&flow);
    until(101);
    flow.done.insert("a");
    until(101.01);
    // Noticed in the round at 101.01, but 100.45 + 0.6 = 101.05 is later and wins.
    expectTimes(times("a"), 100.45, 101.05, 6); // never sooner than 0.6 s after its start
    flow.state = Setup::failed;
    until(101.05);
    EXPECT_EQ(flow.finishCalls, 1) << "noticed at the next round";
    flow.done.insert("b");
    until(105);
    EXPECT_EQ(flow.finishCalls, 1);
    EXPECT_TRUE(std::isinf(times("b").done)) << "no row is marked done afterwards";
    EXPECT_FALSE(driver.finished());
}

TEST_F(ConnectDriverTest, StoppingEndsTheRun) {
    // Stopped in the start delay: the connect rows still begin, then the run ends.
    flow.add("a");
    flow.add("d", true);
    flow.ids = {"a", "d"};
    flow.disconnects = {"d"};
    driver.run(&flow);
    until(100.2);
    driver.stop();
    // Runs what stop() made due without moving the clock, hence the start at 100.2 instead of
    // 100.45.
    scheduler.runDue();
    EXPECT_EQ(driver.index(), 0);
    expectTimes(times("a"), 100.2, inf, 4.5);
    // The run is over by now, so this failure must not reach finishProgress().
    flow.state = Setup::failed;
    until(104);
    EXPECT_FALSE(driver.times().count("d"));
    EXPECT_EQ(flow.finishCalls, 0);

    // Stopped while a disconnect row waits: the rest run through at once, and a failed setup is
    // still handed back.
    FakeFlow leaving;
    leaving.add("x", true);
    leaving.add("y", true);
    leaving.ids = {"x", "y"};
    leaving.disconnects = {"x", "y"};
    ConnectDriver second{&scheduler};
    second.run(&leaving);
    until(105);
    EXPECT_EQ(second.index(), 0);
    // Set before stop(), unlike above, so the run still sees the failure as it ends.
    leaving.state = Setup::failed;
    second.stop();
    scheduler.runDue();
    EXPECT_EQ(second.index(), 1);
    // The clock stands still during runDue(), so y starts and lands at the same moment.
    expectTimes(second.times().at("y"), 105, 105, 0.95);
    EXPECT_EQ(leaving.finishCalls, 1);
    EXPECT_FALSE(second.running());
}
