/*
 * Checks the parts of telemetry that work in memory: how a value turns into JSON, how the buffer
 * gates, caps, hands out and requeues events, and how the daily budget grants sends. Buffer and
 * budget meet in take, which hands out pending events for a given day and charges the budget for
 * the fresh ones. No recorder, queue or server is involved, and days and times are passed in, so
 * nothing depends on the real clock.
 */
#include "support/TestEnvironment.h"
#include "telemetry/TelemetryBuffer.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <limits>

namespace {

using Gate = TelemetryBuffer::Gate;

TelemetryTime at(qint64 ms) {
    return TelemetryTime(std::chrono::milliseconds(ms));
}

// The events carry the same time and no fields, so tests tell them apart by name. A retried event
// is one that was sent before: take doesn't charge it and requeue doesn't accept it again.
TelemetryEvent named(const QString& name, bool retried = false) {
    return TelemetryEvent{name, TelemetryLevel::info, {}, at(0), retried};
}

std::vector<QString> names(const std::vector<TelemetryEvent>& events) {
    std::vector<QString> result;
    for (const TelemetryEvent& event : events)
        result.push_back(event.name);
    return result;
}

TEST(TelemetryValue, JsonFormCutsTextAndZeroesNonFiniteNumbers) {
    EXPECT_EQ(TelemetryValue(QString(130, QLatin1Char('x'))).json(), Json(std::string(120, 'x')));
    EXPECT_EQ(TelemetryValue("short").json(), Json("short"));
    // JSON has no spelling for infinity or NaN, so both have to become a plain 0.
    EXPECT_EQ(TelemetryValue(std::numeric_limits<double>::infinity()).json(), Json(0));
    EXPECT_EQ(TelemetryValue(std::nan("")).json(), Json(0));
    EXPECT_EQ(TelemetryValue(2.5).json(), Json(2.5));
    EXPECT_EQ(TelemetryValue(7).json(), Json(7));
    EXPECT_EQ(TelemetryValue(true).json(), Json(true));
    // Cut by user-perceived characters: a flag emoji is two code points, four UTF-16 units.
    QString flags;
    // 121 flags are 484 UTF-16 units. Cutting after 120 flags keeps 480 of them, which is the 120
    // * 4 below; a cut after 120 units would keep only 30 flags.
    for (int i = 0; i < 121; ++i)
        flags += QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");
    EXPECT_EQ(TelemetryValue(flags).json().toQString(), flags.left(120 * 4));
}

TEST(TelemetryValue, EqualityAndLevels) {
    EXPECT_EQ(TelemetryValue(1), TelemetryValue(1));
    // Equality looks at the type as well as the number, so the integer 1 and the double 1.0
    // differ. NaN differs even from itself, as it does for plain doubles.
    EXPECT_FALSE(TelemetryValue(1) == TelemetryValue(1.0));
    EXPECT_FALSE(TelemetryValue(std::nan("")) == TelemetryValue(std::nan("")));
    EXPECT_EQ(telemetryLevel("warn"), TelemetryLevel::warn);
    // An unknown level name gives no value instead of falling back to some level.
    EXPECT_EQ(telemetryLevel("fatal"), std::nullopt);
    EXPECT_EQ(telemetryLevelText(TelemetryLevel::error), "error");
}

TEST(TelemetryBuffer, GateDecidesWhatIsKept) {
    TelemetryBuffer buffer;
    // No gate has been set yet, and the buffer already keeps events and counters, so nothing is
    // lost while the flag is still unknown.
    buffer.add(named("a"));
    buffer.count("menu_opened");
    EXPECT_EQ(buffer.pending.size(), 1u);
    EXPECT_EQ(buffer.counts.at("menu_opened"), 1);

    // Turning the gate off does two things: it empties what was held, and it makes later add and
    // count calls do nothing.
    buffer.set(Gate::off);
    EXPECT_TRUE(buffer.pending.empty());
    EXPECT_TRUE(buffer.counts.empty());
    buffer.add(named("b"));
    buffer.count("menu_opened");
    EXPECT_TRUE(buffer.pending.empty());
    EXPECT_TRUE(buffer.counts.empty());
}

TEST(TelemetryBuffer, KeepsTheNewest200InOrder) {
    TelemetryBuffer buffer;
    for (int i = 0; i < 201; ++i)
        buffer.add(named(QString::number(i)));
    // 201 events were added, one over the cap, so the oldest, "0", has gone and "1" is now in
    // front.
    ASSERT_EQ(buffer.pending.size(), 200u);
    EXPECT_EQ(buffer.pending.front().name, "1");
    EXPECT_EQ(buffer.pending.back().name, "200");
}

TEST(TelemetryBuffer, TakeWaitsForTheFlag) {
    TelemetryBuffer buffer;
    buffer.add(named("a"));
    DailyBudget budget;
    // With the gate not yet on, take returns nothing, leaves the event pending and doesn't even
    // write the day into the budget.
    EXPECT_TRUE(buffer.take(budget, "2025-03-07").empty());
    EXPECT_EQ(buffer.pending.size(), 1u);
    EXPECT_EQ(budget, DailyBudget{});
}

TEST(TelemetryBuffer, TakeSpendsTheBudgetOnFreshEventsOnly) {
    TelemetryBuffer buffer;
    buffer.set(Gate::on);
    for (int i = 0; i < 80; ++i)
        buffer.add(named(QStringLiteral("f%1").arg(i)));
    // Index 10 puts r0 just before f10. The list is then one longer, so index 40 holds f39 and r1
    // lands before that, which is why the expected order below uses 39.
    buffer.pending.insert(buffer.pending.begin() + 10, named("r0", true));
    buffer.pending.insert(buffer.pending.begin() + 40, named("r1", true));
    buffer.add(named("r2", true));
    DailyBudget budget{"2025-03-07", 250};

    const std::vector<TelemetryEvent> taken = buffer.take(budget, "2025-03-07");
    // 250 of 300 are used, so 50 fresh events pass, f0 to f49, and the three retried ones pass
    // without charge: 53. The other 30 fresh events are dropped and not kept for later, so pending
    // ends up empty.
    ASSERT_EQ(taken.size(), 53u);
    EXPECT_EQ(budget.used, 300);
    EXPECT_TRUE(buffer.pending.empty());
    std::vector<QString> expected;
    for (int i = 0; i < 80; ++i) {
        if (i == 10)
            expected.push_back("r0");
        if (i == 39)
            expected.push_back("r1");
        if (i < 50)
            expected.push_back(QStringLiteral("f%1").arg(i));
    }
    expected.push_back("r2");
    EXPECT_EQ(names(taken), expected);

    // A new UTC day starts from nothing, even after a spent day.
    buffer.add(named("next"));
    EXPECT_EQ(buffer.take(budget, "2025-03-08").size(), 1u);
    EXPECT_EQ(budget, (DailyBudget{"2025-03-08", 1}));
}

TEST(TelemetryBuffer, RequeueOncePutsEventsFirst) {
    TelemetryBuffer buffer;
    buffer.set(Gate::on);
    buffer.add(named("later"));
    // "gone" was already retried and is dropped. The other two are marked as retried and go ahead
    // of "later", because they are older.
    buffer.requeue({named("a"), named("b"), named("gone", true)});
    EXPECT_EQ(names(buffer.pending), (std::vector<QString>{"a", "b", "later"}));
    EXPECT_TRUE(buffer.pending[0].retried);
    EXPECT_FALSE(buffer.pending[2].retried);

    DailyBudget budget;
    EXPECT_EQ(names(buffer.take(budget, "2025-03-07")), (std::vector<QString>{"a", "b", "later"}));
    // Three events were taken, but "a" and "b" were paid for the first time they went out, so only
    // "later" counts.
    EXPECT_EQ(budget.used, 1);

    // Requeueing needs an open gate: events that come back while it is unknown are dropped,
    // although add would keep new ones in that state.
    buffer.set(Gate::unknown);
    buffer.requeue({named("c")});
    EXPECT_TRUE(buffer.pending.empty());
}

TEST(TelemetryBuffer, RequeueOverflowDropsTheRequeuedFirst) {
    TelemetryBuffer buffer;
    buffer.set(Gate::on);
    for (int i = 0; i < 199; ++i)
        buffer.add(named("new"));
    // 199 + 2 is one over the cap of 200. The cut is made at the front, where the requeued events
    // stand, so old0 goes and no new event is lost.
    buffer.requeue({named("old0"), named("old1")});
    ASSERT_EQ(buffer.pending.size(), 200u);
    EXPECT_EQ(buffer.pending.front().name, "old1");
}

TEST(TelemetryBuffer, SummarizeTurnsCountersIntoOneEvent) {
    TelemetryBuffer buffer;
    // With no counters there is nothing to report, so no empty event is added.
    buffer.summarize("menu_usage", at(5));
    EXPECT_TRUE(buffer.pending.empty());

    buffer.count("menu_opened");
    buffer.count("menu_opened");
    buffer.count("menu_opened");
    buffer.count("range_selected");
    buffer.summarize("menu_usage", at(5));
    ASSERT_EQ(buffer.pending.size(), 1u);
    const TelemetryEvent& summary = buffer.pending[0];
    EXPECT_EQ(summary.name, "menu_usage");
    EXPECT_EQ(summary.level, TelemetryLevel::info);
    EXPECT_EQ(summary.date, at(5));
    EXPECT_EQ(summary.fields, (TelemetryFields{{"menu_opened", 3}, {"range_selected", 1}}));
    // Counters restart from zero after a summary, so the same clicks aren't reported twice.
    EXPECT_TRUE(buffer.counts.empty());
}

TEST(DailyBudget, GrantTable) {
    struct Case {
        DailyBudget before;
        qint64 wanted;
        QString day;
        qint64 granted;
        DailyBudget after;
    };
    // The rows cover a first use, a partial grant (295 used leaves 5 of the 10 wanted), a spent
    // day, a new day, and requests of zero or less. The last row shows that a new day resets the
    // count even when nothing is granted.
    const Case cases[] = {
        {{"", 0}, 10, "2025-03-07", 10, {"2025-03-07", 10}},
        {{"2025-03-07", 295}, 10, "2025-03-07", 5, {"2025-03-07", 300}},
        {{"2025-03-07", 300}, 1, "2025-03-07", 0, {"2025-03-07", 300}},
        {{"2025-03-07", 300}, 4, "2025-03-08", 4, {"2025-03-08", 4}},
        {{"2025-03-07", 20}, 0, "2025-03-07", 0, {"2025-03-07", 20}},
        {{"2025-03-07", 20}, -3, "2025-03-07", 0, {"2025-03-07", 20}},
        {{"2025-03-07", 20}, -3, "2025-03-09", 0, {"2025-03-09", 0}},
    };
    for (const Case& c : cases) {
        DailyBudget budget = c.before;
        EXPECT_EQ(budget.grant(c.wanted, c.day), c.granted) << c.wanted;
        EXPECT_EQ(budget, c.after) << c.wanted;
    }
}

TEST(DailyBudget, DayIsTheUtcDay) {
    // The pinned zone is behind UTC, so taking the local day would give 2025-03-07 and fail. 23:30
    // at five hours behind is 04:30 UTC on the 8th.
    TestEnvironment::pinTimeZone("America/New_York");
    // 2025-03-07 23:30 five hours behind UTC.
    const QDateTime local(QDate(2025, 3, 7), QTime(23, 30), QTimeZone(-5 * 3600));
    const TelemetryTime time(std::chrono::milliseconds(local.toMSecsSinceEpoch()));
    EXPECT_EQ(DailyBudget::dayOf(time), "2025-03-08");
}

} // namespace
