/*
 * Checks the text and rows of the card shown for one hovered day. All but the last test call the
 * static content() with a history, its ranked groups, a metric, the budget per day, an optional
 * pace and a day index, then compare formatted strings, which is why the locale is pinned first.
 * The last test drives a live card instead, which is handed its data once and then reacts to the
 * hover box it follows.
 */
#include "charts/HistoryDayCardModel.h"

#include "ChartHistories.h"
#include "charts/HoverFlags.h"
#include "support/TestEnvironment.h"
#include "usage/Calendar.h"

#include <gtest/gtest.h>

namespace {

using ChartHistories::days;
using ChartHistories::make;

// The cards get their groups in this ranked order, and groups with equal amounts on a day keep it.
std::vector<UsageHistory::Group> linesOf(const UsageHistory& h) {
    return h.ranked(HistoryMetric::cost);
}

TEST(HistoryDayCardModel, TheEightLargestGroupsOfTheDayInLineOrderOnTies) {
    TestEnvironment::pinLocale();
    std::vector<ChartHistories::GroupSpec> specs;
    // Group i costs 10 - i on the first day and, apart from the last, $3.00 on the second. The
    // range totals run 13, 12 and so on down to 5, then 1, so the line order is 0 to 9 although
    // nine groups tie on the second day.
    for (int i = 0; i < 10; ++i)
        specs.push_back({QString::number(i), {double(10 - i), i == 9 ? 0.0 : 3.0}});
    const UsageHistory h = make(days(2), specs);
    const auto lines = linesOf(h);
    const auto card = HistoryDayCardModel::content(h, lines, HistoryMetric::cost, {}, {}, 1);
    ASSERT_EQ(card.rows.size(), 8);
    // Nine lines have $3.00 that day; the first eight in line order are shown.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(card.rows[i].label, lines[i].label) << i;
    EXPECT_EQ(card.rows[0].amount, "$3.00");
    // The total covers the whole day, 9 x $3.00, including the ninth group that has no row.
    EXPECT_EQ(card.total, "$27.00");
    EXPECT_EQ(card.date, "Mar 2");
}

TEST(HistoryDayCardModel, ADayWithoutSpendHasNoRowsAndAnIndexPastTheEndShowsTheLastDay) {
    TestEnvironment::pinLocale();
    const UsageHistory h = make(days(3), {{"a", {1, 0, 2}}});
    auto quiet = HistoryDayCardModel::content(h, linesOf(h), HistoryMetric::cost, {}, {}, 1);
    EXPECT_TRUE(quiet.rows.empty());
    EXPECT_EQ(quiet.total, "$0.00");
    // Index 12 is clamped to the last of the three days.
    auto past = HistoryDayCardModel::content(h, linesOf(h), HistoryMetric::cost, {}, {}, 12);
    EXPECT_EQ(past.date, "Mar 3");
    // An empty history has no last day to fall back on, so the date is blank while the total is
    // still formatted.
    auto none = HistoryDayCardModel::content(UsageHistory{}, {}, HistoryMetric::cost, {}, {}, 4);
    EXPECT_EQ(none.date, "");
    EXPECT_EQ(none.total, "$0.00");
}

TEST(HistoryDayCardModel, TheOtherMetricShowsOnlyWhenTheRangeHasAny) {
    TestEnvironment::pinLocale();
    // The last list holds tokens by day. Both days are 0 here, so the token line stays blank
    // instead of reading "0 tokens".
    const UsageHistory noTokens = make(days(2), {{"a", {1, 2}, false, {0, 0}}});
    EXPECT_EQ(
        HistoryDayCardModel::content(noTokens, linesOf(noTokens), HistoryMetric::cost, {}, {}, 0)
            .other,
        "");
    // Tokens on another day: the hovered day shows its own count, even 0.
    const UsageHistory someTokens = make(days(2), {{"a", {1, 2}, false, {0, 1500}}});
    EXPECT_EQ(HistoryDayCardModel::content(someTokens, linesOf(someTokens), HistoryMetric::cost, {},
                                           {}, 0)
                  .other,
              "0 tokens");
    // With tokens as the main metric the other line is the cost, $2.00 on the second day.
    EXPECT_EQ(HistoryDayCardModel::content(someTokens, someTokens.ranked(HistoryMetric::tokens),
                                           HistoryMetric::tokens, {}, {}, 1)
                  .other,
              "$2.00");
}

TEST(HistoryDayCardModel, TheLimitShowsWithAnAllowanceAPaceAndADayThatParses) {
    TestEnvironment::pinLocale();
    BudgetPace pace{};
    pace.calendar = Calendar::utc();
    pace.interval = QStringLiteral("monthly");
    pace.period.start = QDateTime(QDate(2025, 3, 1), QTime(0, 0), Qt::UTC);
    pace.period.end = QDateTime(QDate(2025, 4, 1), QTime(0, 0), Qt::UTC);
    const UsageHistory h = make(days(3), {{"a", {1, 2, 3}}});
    // One entry per day; the first day has no allowance.
    const std::vector<std::optional<double>> budget{std::nullopt, 12.5, 12.5};

    auto card = HistoryDayCardModel::content(h, linesOf(h), HistoryMetric::cost, budget, pace, 1);
    EXPECT_EQ(card.limit, QStringLiteral("$12.50"));
    // The hovered day counts as left: from Mar 2 through Mar 31 is 30 days.
    EXPECT_EQ(card.explanation, "Per day, 30 days left this month");
    // Index 0 has a pace but no allowance, index 1 an allowance but no pace. Lacking either one
    // removes the limit.
    for (auto [index, withPace] : {std::pair{0, true}, std::pair{1, false}})
        EXPECT_FALSE(HistoryDayCardModel::content(h, linesOf(h), HistoryMetric::cost, budget,
                                                  withPace ? std::optional(pace) : std::nullopt,
                                                  index)
                         .limit);
    UsageHistory unreadable = h;
    // The allowance and the pace are both there for this day, so only the date can be what drops
    // the limit.
    unreadable.dates[1] = QStringLiteral("someday");
    EXPECT_FALSE(
        HistoryDayCardModel::content(unreadable, linesOf(h), HistoryMetric::cost, budget, pace, 1)
            .limit);
}

TEST(HistoryDayCardModel, FollowsOnlyItsDayBox) {
    TestEnvironment::pinLocale();
    const UsageHistory h = make(days(3), {{"a", {1, 2, 3}}});
    HoverFlags flags;
    HistoryDayCardModel card;
    card.follow(flags.card());
    card.setData(h, linesOf(h), HistoryMetric::cost, {}, {});
    int changes = 0;
    // Connected after setData(), so that only changes coming from the boxes are counted.
    QObject::connect(&card, &HistoryDayCardModel::changed, [&] { ++changes; });
    // The card follows card(), so a new value in day() must not make it signal.
    flags.day()->setValue(2);
    EXPECT_EQ(changes, 0);
    flags.card()->setValue(2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(card.total(), "$3.00");
}

} // namespace
