/*
 * Checks how BudgetPace spreads what is left of a limit over the remaining days of its period.
 * make() takes the limit, the daily reads, whether weekends count, the current time and a
 * calendar. An allowance is the amount less what was spent before the day in question, divided by
 * the counted days from that day to the period's end. Periods follow UTC while days follow the
 * calendar's time zone, and the last two tests pin down where these differ.
 */
#include "usage/BudgetPace.h"

#include <gtest/gtest.h>

namespace {

SpendProgress limit(double spent, double amount, const char* interval) {
    SpendProgress p;
    p.spent = spent;
    p.amount = amount;
    p.interval = interval;
    return p;
}

// A read covering first...last with the given spend per day.
AISpend read(const char* first, const char* last, std::map<QString, double> days = {}) {
    AISpend spend;
    spend.available = true;
    spend.startDate = first;
    spend.endDate = last;
    std::vector<AISpend::Series::Point> points;
    for (const auto& [key, cost] : days)
        points.push_back({key, Amount{cost}});
    spend.series = std::vector<AISpend::Series>{AISpend::Series{}};
    spend.series->front().points = points;
    return spend;
}

// The locale is set explicitly so that the texts compared below are fixed. US weeks start on
// Sunday, yet the weekly periods expected here run from Monday to Monday.
Calendar zone(const char* id) {
    Calendar calendar{QTimeZone(id)};
    calendar.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return calendar;
}

QDateTime at(const Calendar& calendar, QDate day, int hour) {
    return QDateTime(day, QTime(hour, 0), calendar.timeZone);
}

const QDate wednesday(2025, 3, 12);

TEST(BudgetPace, WeeklyLimitInUtc) {
    const Calendar utc = zone("UTC");
    const QDateTime now = at(utc, wednesday, 12);
    const auto pace =
        BudgetPace::make(limit(28, 70, "weekly"),
                         {read("2025-03-10", "2025-03-12", {{"2025-03-10", 28}})}, true, now, utc);
    ASSERT_TRUE(pace);
    EXPECT_EQ(pace->period.start, QDateTime(QDate(2025, 3, 10), QTime(0, 0), QTimeZone::utc()));
    EXPECT_EQ(pace->period.end, QDateTime(QDate(2025, 3, 17), QTime(0, 0), QTimeZone::utc()));
    // 70 less 28 leaves 42, spread over Wednesday to Sunday: 42 / 5 = 8.4.
    EXPECT_DOUBLE_EQ(*pace->allowance(now), 8.4);
    EXPECT_EQ(pace->explanation(now), "Per day, 5 days left this week");
    // Monday: nothing was spent before it, so 70 over 7 days.
    EXPECT_DOUBLE_EQ(*pace->allowance(at(utc, QDate(2025, 3, 10), 9)), 10);
    // A day after today has no allowance, and neither does one before the period.
    EXPECT_EQ(pace->allowance(at(utc, QDate(2025, 3, 13), 9)), std::nullopt);
    EXPECT_EQ(pace->allowance(at(utc, QDate(2025, 3, 9), 9)), std::nullopt);
    // Keys are answered one for one in the order given; a key that is no date yields an empty
    // entry instead of shifting the rest.
    EXPECT_EQ(pace->allowances({"2025-03-12", "2025-03-13", "nope", "2025-03-10"}),
              (std::vector<std::optional<double>>{8.4, std::nullopt, std::nullopt, 10}));

    // With weekends left out, the same 42 is shared by Wednesday, Thursday and Friday. No reads
    // are needed for today, since the limit's own spent value stands for what went before.
    const auto weekdays = BudgetPace::make(limit(28, 70, "weekly"), {}, false, now, utc);
    EXPECT_DOUBLE_EQ(*weekdays->allowance(now), 14);
    EXPECT_EQ(weekdays->explanation(now), "Per day, 3 weekdays left this week");
    EXPECT_EQ(weekdays->explanation(at(utc, QDate(2025, 3, 14), 9)),
              "Per day, 1 weekday left this week");
    // A Saturday before today in the same period would not count; here one in the period's
    // future gives none as well.
    EXPECT_EQ(weekdays->allowance(at(utc, QDate(2025, 3, 15), 9)), std::nullopt);
    EXPECT_FALSE(weekdays->countsDay(at(utc, QDate(2025, 3, 16), 9)));
    EXPECT_TRUE(weekdays->countsDay(now));
}

TEST(BudgetPace, UncoveredEarlierDaysGiveNoAllowance) {
    const Calendar utc = zone("UTC");
    const QDateTime now = at(utc, QDate(2025, 3, 20), 12);
    // The two reads together cover March 18 to 20. Spend before a past day is found by subtracting
    // what was recorded from that day on, so every day from it to today must be covered. March 16
    // fails this, March 19 passes.
    const std::vector<AISpend> reads{read("2025-03-20", "2025-03-20", {{"2025-03-20", 2}}),
                                     read("2025-03-18", "2025-03-20", {{"2025-03-19", 3}})};
    const auto pace = BudgetPace::make(limit(50, 310, "monthly"), reads, true, now, utc);
    ASSERT_TRUE(pace);
    EXPECT_EQ(pace->allowance(at(utc, QDate(2025, 3, 16), 12)), std::nullopt);
    // Yesterday: 50 less the 3 + 2 recorded from yesterday on, over the 13 days left.
    EXPECT_DOUBLE_EQ(*pace->allowance(at(utc, QDate(2025, 3, 19), 12)), (310 - 45) / 13.0);
    EXPECT_EQ(pace->explanation(now), "Per day, 12 days left this month");
}

TEST(BudgetPace, OverlappingReadsTakeTheLargerDay) {
    const Calendar utc = zone("UTC");
    const QDateTime now = at(utc, wednesday, 12);
    const auto pace = BudgetPace::make(limit(20, 70, "weekly"),
                                       {read("2025-03-10", "2025-03-12", {{"2025-03-12", 5}}),
                                        read("2025-03-12", "2025-03-12", {{"2025-03-12", 7}})},
                                       true, now, utc);
    // Two reads of the same day are two views of one amount, so the larger is kept, not the sum
    // 12. Spend before today is then 20 - 7 = 13.
    EXPECT_EQ(pace->daily.at("2025-03-12"), 7);
    // There is one entry for each read, even where their days overlap.
    EXPECT_EQ(pace->covered.size(), 2u);
    EXPECT_DOUBLE_EQ(*pace->spent(pace->today), 13);
    // Spent beyond the amount gives 0, never a negative allowance.
    const auto over = BudgetPace::make(limit(100, 70, "weekly"), {}, true, now, utc);
    EXPECT_EQ(over->allowance(now), 0);
}

TEST(BudgetPace, DailyLimitAndUnknownInterval) {
    const Calendar utc = zone("UTC");
    const QDateTime now = at(utc, wednesday, 12);
    const auto pace = BudgetPace::make(limit(1, 5, "daily"), {}, true, now, utc);
    ASSERT_TRUE(pace);
    // A daily limit drops the "this week" ending, and its single day gets the whole remainder, 5 -
    // 1 = 4.
    EXPECT_EQ(pace->explanation(now), "Per day, 1 day left");
    EXPECT_DOUBLE_EQ(*pace->allowance(now), 4);
    // An interval that is not recognised, like one that is absent, gives no pace at all, so
    // callers must test the result before using it.
    EXPECT_FALSE(BudgetPace::make(limit(1, 5, "biweekly"), {}, true, now, utc));
    SpendProgress none = limit(1, 5, "daily");
    none.interval.reset();
    EXPECT_FALSE(BudgetPace::make(none, {}, true, now, utc));
}

TEST(BudgetPace, WestOfUtcCountsTheDayAfterToday) {
    // 10:00 in Bogota (UTC-5) is 15:00 UTC; spend filed under tomorrow's key is today's.
    const Calendar bogota = zone("America/Bogota");
    const QDateTime now = at(bogota, wednesday, 10);
    const auto pace =
        BudgetPace::make(limit(28, 70, "weekly"),
                         {read("2025-03-10", "2025-03-13", {{"2025-03-12", 4}, {"2025-03-13", 2}})},
                         true, now, bogota);
    ASSERT_TRUE(pace);
    EXPECT_EQ(pace->countedDays(now), 5);
    // 4 + 2 count as today's, so 28 - 6 = 22 was spent earlier and 48 is shared by Wednesday to
    // Sunday. Had tomorrow's key been left out, the earlier spend would be 24.
    EXPECT_DOUBLE_EQ(*pace->allowance(now), (70 - 22) / 5.0);

    // Sunday evening there is already Monday in UTC: the new period has begun, and the local
    // day before it has no allowance.
    const QDateTime sunday = at(bogota, QDate(2025, 3, 16), 21);
    const auto next = BudgetPace::make(limit(0, 70, "weekly"), {}, true, sunday, bogota);
    EXPECT_EQ(next->period.start, QDateTime(QDate(2025, 3, 17), QTime(0, 0), QTimeZone::utc()));
    EXPECT_EQ(next->allowance(sunday), std::nullopt);
}

TEST(BudgetPace, EastOfUtcKeepsTheUtcPeriod) {
    // Wednesday 08:00 in Tokyo (UTC+9) is still Tuesday in UTC; the UTC week ends on Monday
    // 09:00 local, so Monday still counts.
    const Calendar tokyo = zone("Asia/Tokyo");
    const QDateTime now = at(tokyo, wednesday, 8);
    const auto pace = BudgetPace::make(limit(28, 70, "weekly"), {}, true, now, tokyo);
    ASSERT_TRUE(pace);
    EXPECT_EQ(pace->today, QDateTime(wednesday, QTime(0, 0), QTimeZone("Asia/Tokyo")));
    // Wednesday to the following Monday makes 6 local days, so (70 - 28) / 6 = 7.
    EXPECT_EQ(pace->countedDays(now), 6);
    EXPECT_DOUBLE_EQ(*pace->allowance(now), 7);
    // That Monday counts as a day left but still lies ahead of today, so it has no allowance of
    // its own yet.
    EXPECT_EQ(pace->allowance(at(tokyo, QDate(2025, 3, 17), 1)), std::nullopt);
}

} // namespace
