/*
 * Checks how SpendLimits joins two sources that are updated at different times: a base read of the
 * spend behind a limit, and the usage results held per range. It estimates the spend the base read
 * does not contain yet, adds that to the limit, and picks the read that answers a given range.
 * Buckets in the base read are UTC days while ranges follow the local calendar, so many cases turn
 * on how the two overlap. The fixtures are written as JSON and decoded, and every call gets its
 * own clock and calendar.
 */
#include "usage/SpendLimits.h"

#include "cli/Wire.h"

#include <gtest/gtest.h>

// The spend still to sync, the range's share of the limit and the read that answers a range.

namespace {

template <typename T> T decoded(const QString& json) {
    return Wire::decode<T>(json.toStdString());
}

// A fixed offset has no daylight saving, so the distance between the local and the UTC day stays
// the same for each date used.
Calendar zone(int offsetHours) {
    Calendar c;
    c.timeZone = QTimeZone(offsetHours * 3600);
    return c;
}

// The hour is wall-clock time in the calendar's zone: 22:00 at offset -5 is 03:00 UTC on the next
// day.
QDateTime at(int y, int m, int d, int hour, const Calendar& c) {
    return QDateTime(QDate(y, m, d), QTime(hour, 0), c.timeZone);
}

// A base read over the days, with `service` dollars through the service on `day`.
AISpend base(const QString& start, const QString& end, const QString& interval, double amount,
             double spent, const QString& day, double service) {
    // The numbered placeholders are filled by number and not by position in the text, so the
    // interval is the third argument although %3 comes after %4 and %5.
    return decoded<AISpend>(QStringLiteral(R"({"available":true,"start_date":"%1","end_date":"%2",
        "spend_limit":{"amount":%4,"current_spend":%5,"interval":"%3"},
        "series":[{"provider":"PELM","corvane_api_key_id":"k1",
                   "points":[{"bucket_date":"%6","cost_usd":%7}]}]})")
                                .arg(start, end, interval, QString::number(amount),
                                     QString::number(spent), day, QString::number(service)));
}

// The series starts on 10 March and has one entry per value. The start at 10 keeps the day at two
// digits without padding, which leaves room for 22 entries in the month. Amounts are sent as
// strings, which the decoder accepts as numbers.
Usage usage(double spend, std::vector<double> lastDays = {}) {
    QString series;
    for (std::size_t i = 0; i < lastDays.size(); ++i)
        series += QStringLiteral(R"(%1{"date":"2026-03-%2","spend_usd":"%3"})")
                      .arg(i ? "," : "")
                      .arg(10 + int(i))
                      .arg(lastDays[i]);
    return decoded<Usage>(
        QStringLiteral(R"({"summary":{"spend_usd":"%1"},"series":[%2]})").arg(spend).arg(series));
}

} // namespace

// The month's usage of 130 is 30 ahead of the 100 in the read, but only what the last two days can
// explain is treated as pending: 12 + 9 = 21. An amount under a dollar, such as 0.4 + 0.5, counts
// as nothing. The two series entries are the last by position; their dates need not be close to
// the current day.
TEST(SpendLimitsTest, MonthlyPendingSyncIsBoundByTheLastTwoDaysAndNeedsBothMonthsToStartTogether) {
    struct Case {
        const char* what;
        int offset;
        QDate day;
        int hour;
        std::vector<double> lastDays;
        double expected;
    };
    const std::vector<Case> cases{
        {"west of UTC on the 20th", -5, QDate(2026, 3, 20), 15, {12, 9}, 21},
        {"recent days below a dollar", -5, QDate(2026, 3, 20), 15, {0.4, 0.5}, 0},
        {"east of UTC: the local month starts first", 2, QDate(2026, 3, 20), 15, {12, 9}, 0},
        {"last evening of the month, already April in UTC", -5, QDate(2026, 3, 31), 22, {12, 9}, 0},
    };
    for (const Case& c : cases) {
        Calendar cal = zone(c.offset);
        QDateTime now = at(c.day.year(), c.day.month(), c.day.day(), c.hour, cal);
        AISpend read = base("2026-03-01", "2026-04-01", "monthly", 500, 100, "2026-03-10", 100);
        // The usage is stored under the key that the month range gives for this clock and
        // calendar, so the map has to be built anew for each case.
        std::map<SpendLimits::Key, Usage> ranges{
            {HistoryRange::month().key(now, cal), usage(130, c.lastDays)}};
        EXPECT_DOUBLE_EQ(
            SpendLimits::effectiveLimitPendingSync(std::nullopt, ranges, read, now, cal),
            c.expected)
            << c.what;
        // The limit shows it on top of the spend the read counts.
        auto limit = SpendLimits::effectiveLimit(std::nullopt, ranges, read, now, cal);
        ASSERT_TRUE(limit) << c.what;
        EXPECT_DOUBLE_EQ(limit->spent, 100 + c.expected) << c.what;
    }
}

// Today's usage of 40 less the 25 the read has for today leaves 15. At offset -8, 10:00 is 18:00
// UTC on the same date, so the gap holds; 17:00 is 01:00 UTC on the next date, so it does not. At
// offset +1 the local day began at 23:00 UTC the day before, so its usage spans two UTC days and
// nothing is estimated.
TEST(SpendLimitsTest, WeeklyPendingSyncIsTodaysGapWhileTheLocalDayStartsWithinTheUTCDay) {
    struct Case {
        int offset;
        int hour;
        double expected;
    };
    for (const Case& c : {Case{-8, 10, 15}, Case{-8, 17, 0}, Case{1, 10, 0}}) {
        Calendar cal = zone(c.offset);
        QDateTime now = at(2026, 3, 18, c.hour, cal);
        // The read is keyed by the UTC date, which in the second case is already 19 March while
        // the local date is the 18th.
        QString today = HistoryRange::day(now, Calendar::utc());
        AISpend read = base("2026-03-01", today, "weekly", 300, 100, today, 25);
        EXPECT_DOUBLE_EQ(SpendLimits::effectiveLimitPendingSync(usage(40), {}, read, now, cal),
                         c.expected)
            << c.offset << " " << c.hour;
    }
    // A daily limit without today's usage has nothing pending.
    Calendar utc = Calendar::utc();
    QDateTime now = at(2026, 3, 18, 12, utc);
    AISpend daily = base("2026-03-18", "2026-03-18", "daily", 50, 10, "2026-03-18", 5);
    EXPECT_EQ(SpendLimits::effectiveLimitPendingSync(std::nullopt, {}, daily, now, utc), 0);
}

TEST(SpendLimitsTest, TheRangesOwnReadWinsOnlyWhenFetchedWithin900SecondsOfTheBase) {
    Calendar utc = Calendar::utc();
    QDateTime now = at(2026, 4, 20, 12, utc);
    // Puts a fetch time in front of the "available" field by replacing text, so the JSON must
    // begin with exactly that field or it comes back unchanged. The string is taken by value,
    // which leaves the shared fixture as it was.
    auto withFetch = [](QString json, const QString& fetched) {
        json.replace(QStringLiteral("{\"available\""),
                     QStringLiteral("{\"fetched_at\":\"%1\",\"available\"").arg(fetched));
        return decoded<AISpend>(json);
    };
    const QString plain = QStringLiteral(
        R"({"available":true,"start_date":"2026-03-22","end_date":"2026-04-20","series":[]})");
    AISpend baseRead = withFetch(plain, "2026-04-20T12:00:00Z");
    // The base was fetched at 12:00. A read from 11:46 is 840 seconds older and still wins; one
    // from 11:44 is 960 seconds older and loses to the base.
    for (auto [fetched, ownWins] :
         {std::pair{"2026-04-20T11:46:00Z", true}, std::pair{"2026-04-20T11:44:00Z", false}}) {
        AISpend own = withFetch(plain, fetched);
        // Reads of their own are keyed by the number of days, 7 for the week. The base covers
        // these days too, so only the fetch times decide.
        auto chosen = SpendLimits::spendData(HistoryRange::week(), baseRead, {{7, own}}, now, utc);
        ASSERT_TRUE(chosen);
        // Both reads have the same content otherwise, so the fetch time is what shows which was
        // chosen.
        EXPECT_EQ(chosen->fetchedAt, ownWins ? own.fetchedAt : baseRead.fetchedAt) << fetched;
    }
    // Not covered, no read of its own: an ended range has none, a range ending today the base.
    HistoryRange ended = HistoryRange::customKeys("2025-11-01", "2025-11-05");
    // November 2025 ends long before the base begins on 22 March 2026.
    EXPECT_FALSE(SpendLimits::spendData(ended, baseRead, {}, now, utc));
    // Ninety days back also reach past the start of the base, yet the base is returned because the
    // range ends today.
    EXPECT_TRUE(SpendLimits::spendData(HistoryRange::recent(90), baseRead, {}, now, utc));
}
