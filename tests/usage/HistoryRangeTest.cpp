/*
 * Checks how a history range, whether relative to now or given by day keys, turns into day bounds,
 * sets of day keys, command arguments, a numeric key and labels. Tests that depend on time pass
 * both a moment and a Calendar, so that the machine's clock and zone don't matter; the one on the
 * local calendar pins the process zone instead. Many cases sit on edges where counting hours and
 * counting calendar days disagree: UTC day turns, clock changes, month ends and skipped midnights.
 * The remembered variants are held to the same answers, also from several threads.
 */
#include "usage/HistoryRange.h"

#include "support/TestEnvironment.h"
#include "usage/HistoryMetric.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The text carries an offset or a Z, so it names the same moment on every machine. Text that
// doesn't parse is reported here but does not stop the test.
QDateTime at(const char* iso) {
    QDateTime instant = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    EXPECT_TRUE(instant.isValid()) << iso;
    return instant;
}

// The locale is the same for every zone, so that labels such as 1/15 keep the American order of
// month and day.
Calendar in(const char* zone) {
    return Calendar{QTimeZone(zone), QLocale(QLocale::English, QLocale::UnitedStates)};
}

QSet<QString> keys(std::initializer_list<const char*> list) {
    QSet<QString> set;
    for (const char* key : list)
        set.insert(QString::fromLatin1(key));
    return set;
}

TEST(HistoryRange, SpendDaysAroundTheUtcDayBoundary) {
    struct Case {
        const char* now;
        const char* zone;
        QSet<QString> spendDates;
        QStringList spendArguments;
    };
    // 20:00 in New York is 01:00 UTC on the 16th, so today covers both days. 02:00 in Tokyo is
    // 17:00 UTC on the 15th, so the request names the 15th while the day kept is the local 16th.
    const Case cases[] = {
        // West of UTC late in the day: the UTC day has already turned.
        {"2025-01-15T20:00:00-05:00",
         "America/New_York",
         keys({"2025-01-15", "2025-01-16"}),
         {"--start", "2025-01-15", "--end", "2025-01-16"}},
        // East of UTC early in the day: the request never reaches past the UTC day.
        {"2025-01-16T02:00:00+09:00",
         "Asia/Tokyo",
         keys({"2025-01-16"}),
         {"--start", "2025-01-15", "--end", "2025-01-15"}},
        {"2025-01-15T12:00:00Z",
         "UTC",
         keys({"2025-01-15"}),
         {"--start", "2025-01-15", "--end", "2025-01-15"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        const HistoryRange today = HistoryRange::today();
        EXPECT_EQ(today.spendDates(at(c.now), in(c.zone)), c.spendDates);
        EXPECT_EQ(today.spendArguments(at(c.now), in(c.zone)), c.spendArguments);
        EXPECT_EQ(today.usageArguments(at(c.now), in(c.zone)), QStringList({"--days", "1"}));
        // A range that ends today has its length in days as key.
        EXPECT_EQ(today.key(at(c.now), in(c.zone)), 1);
    }
}

TEST(HistoryRange, LastMonthInJanuaryInAnyZone) {
    // These zones lie at UTC, eight hours behind it and fourteen ahead. Noon on the 15th in
    // Kiritimati is still the 14th in UTC, so bounds worked out in UTC would show up here.
    for (const char* zone : {"UTC", "America/Los_Angeles", "Pacific/Kiritimati"}) {
        SCOPED_TRACE(zone);
        const Calendar calendar = in(zone);
        const QDateTime now = calendar.startOfDay(QDate(2025, 1, 15)).addSecs(12 * 3600);
        const HistoryRange range = HistoryRange::lastMonth();
        const auto bounds = range.bounds(now, calendar);
        EXPECT_EQ(HistoryRange::day(bounds.first, calendar), "2024-12-01");
        EXPECT_EQ(HistoryRange::day(bounds.last, calendar), "2024-12-31");
        EXPECT_EQ(bounds.first, calendar.startOfDay(QDate(2024, 12, 1)));
        EXPECT_EQ(range.days(now, calendar), 31);
        EXPECT_FALSE(range.endsToday(now, calendar));
        // The range ends before today, so the day count alone is not enough and the end day is
        // passed too.
        EXPECT_EQ(range.usageArguments(now, calendar),
                  QStringList({"--days", "31", "--end", "2024-12-31"}));
        // Does not fit 32 bits.
        EXPECT_EQ(range.key(now, calendar), -20241231031LL);
        EXPECT_EQ(range.windowLabel(now, calendar), "Last month");
        EXPECT_EQ(range.spentLabel(now, calendar), "Spent last month");
        EXPECT_EQ(range.dates(now, calendar).size(), 31);
        EXPECT_TRUE(range.dates(now, calendar).contains("2024-12-31"));
    }
}

TEST(HistoryRange, BoundsOfEachKind) {
    const Calendar calendar = in("Europe/Berlin");
    // Berlin moved its clocks forward on 30 March 2025, so the week and the last 3 days contain a
    // day of 23 hours. Counting elapsed hours would come out a day short; the counts below are of
    // calendar dates.
    const QDateTime now = at("2025-03-31T10:00:00+02:00");
    struct Case {
        HistoryRange range;
        const char* first;
        const char* last;
        int days;
    };
    // Three months back from 31 March is 31 December, and the day after starts the range: 31 + 28
    // + 31 = 90 days.
    const Case cases[] = {
        {HistoryRange::today(), "2025-03-31", "2025-03-31", 1},
        {HistoryRange::week(), "2025-03-25", "2025-03-31", 7},
        {HistoryRange::month(), "2025-03-01", "2025-03-31", 31},
        {HistoryRange::recent(3), "2025-03-29", "2025-03-31", 3},
        // 31 March minus a month is 28 February (clamped), plus one day.
        {HistoryRange::recentMonths(1), "2025-03-01", "2025-03-31", 31},
        {HistoryRange::recentMonths(3), "2025-01-01", "2025-03-31", 90},
        {HistoryRange::lastMonth(), "2025-02-01", "2025-02-28", 28},
        {HistoryRange::customKeys("2025-03-02", "2025-03-04"), "2025-03-02", "2025-03-04", 3},
        // The empty keys of the placeholder stand for today.
        {HistoryRange::customSlot(), "2025-03-31", "2025-03-31", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range.id().toStdString());
        const auto bounds = c.range.bounds(now, calendar);
        EXPECT_EQ(HistoryRange::day(bounds.first, calendar), c.first);
        EXPECT_EQ(HistoryRange::day(bounds.last, calendar), c.last);
        EXPECT_EQ(c.range.days(now, calendar), c.days);
        // The set holds one key for each day, so its size shows that no day is skipped or
        // repeated.
        EXPECT_EQ(c.range.dates(now, calendar).size(), c.days);
    }
    EXPECT_EQ(HistoryRange::customSlot().dateLabel(false, now, calendar), "3/31");
}

TEST(HistoryRange, WeekAndSevenDaysShareKeysButNotLabels) {
    const Calendar calendar = in("UTC");
    const QDateTime now = at("2025-01-15T12:00:00Z");
    const HistoryRange week = HistoryRange::week();
    const HistoryRange seven = HistoryRange::recent(7);
    EXPECT_EQ(week.key(now, calendar), 7);
    EXPECT_EQ(seven.key(now, calendar), 7);
    EXPECT_EQ(week.dates(now, calendar), seven.dates(now, calendar));
    // Equality compares the kind of range, not the days it covers, so two ranges with equal keys
    // and dates can still differ.
    EXPECT_NE(week, seven);
    EXPECT_EQ(week.shortLabel(now, calendar), "Week");
    EXPECT_EQ(seven.shortLabel(now, calendar), "Last 7 days");
    EXPECT_FALSE(week.isCustom());
    // A range need not have chosen dates to count as custom: recent(7) and lastMonth move with
    // today, yet neither is one of the presets.
    EXPECT_TRUE(seven.isCustom());
    EXPECT_TRUE(HistoryRange::lastMonth().isCustom());
}

TEST(HistoryRange, LongCustomRangeIsClampedForSpend) {
    const Calendar calendar = in("UTC");
    const QDateTime now = at("2025-06-10T12:00:00Z");
    const QDateTime yesterday = now.addDays(-1);
    // Both ends count, so going back 399 days from yesterday makes 400 days.
    const HistoryRange range = HistoryRange::custom(yesterday.addDays(-399), yesterday, calendar);
    EXPECT_EQ(range.days(now, calendar), 400);
    EXPECT_EQ(range.usageArguments(now, calendar),
              QStringList({"--days", "400", "--end", "2025-06-09"}));
    // The spend request keeps the end day and moves the start forward, to 365 days: 10 June 2024
    // to 9 June 2025. The usage request above and the key below keep all 400.
    EXPECT_EQ(range.spendArguments(now, calendar),
              QStringList({"--start", "2024-06-10", "--end", "2025-06-09"}));
    EXPECT_EQ(range.key(now, calendar), -(20250609LL * 1000 + 400));
}

TEST(HistoryRange, CustomRangeOrdersItsInstants) {
    const Calendar calendar = in("America/New_York");
    const QDateTime a = at("2025-01-05T10:00:00Z");
    const QDateTime b = at("2025-01-12T10:00:00Z");
    // The earlier instant becomes the first day whichever way they are passed, so callers need not
    // sort them.
    EXPECT_EQ(HistoryRange::custom(b, a, calendar), HistoryRange::custom(a, b, calendar));
    // What is kept is the day of each instant in the given calendar, without the time: 10:00 UTC
    // is 05:00 in New York, on the same date.
    EXPECT_EQ(HistoryRange::custom(a, b, calendar).id(),
              "custom(first: \"2025-01-05\", last: \"2025-01-12\")");
}

TEST(HistoryRange, Labels) {
    const Calendar calendar = in("UTC");
    const QDateTime now = at("2025-01-15T12:00:00Z");
    const HistoryRange newYear = HistoryRange::customKeys("2024-12-28", "2025-01-03");
    // The flag chooses between numeric months and month names. Neither form shows a year, even
    // where the range crosses into a new one.
    EXPECT_EQ(newYear.dateLabel(false, now, calendar), "12/28\u20131/3");
    EXPECT_EQ(newYear.dateLabel(true, now, calendar), "Dec 28\u2013Jan 3");
    EXPECT_EQ(newYear.shortLabel(now, calendar), "12/28\u20131/3");
    EXPECT_EQ(newYear.spentLabel(now, calendar), "Spent \u00b7 12/28\u20131/3");
    EXPECT_EQ(newYear.tokensLabel(now, calendar), "Tokens \u00b7 12/28\u20131/3");
    EXPECT_EQ(newYear.windowPhrase(now, calendar), "on 12/28\u20131/3");
    // Day keys have no name, which is why the labels above are built from the dates.
    EXPECT_EQ(newYear.name(), std::nullopt);

    const HistoryRange today = HistoryRange::today();
    // For today and the week the shortcut label is the dates covered, while recent(3) further down
    // gives its name.
    EXPECT_EQ(today.shortcutLabel(now, calendar), "1/15");
    EXPECT_EQ(today.windowLabel(now, calendar), "Today");
    EXPECT_EQ(today.spentLabel(now, calendar), "Spent today");
    EXPECT_EQ(HistoryRange::week().tokensLabel(now, calendar), "Tokens last 7 days");
    EXPECT_EQ(HistoryRange::week().shortcutLabel(now, calendar), "1/9\u20131/15");
    EXPECT_EQ(HistoryRange::month().windowPhrase(now, calendar), "this month");

    const HistoryRange three = HistoryRange::recent(3);
    // The name is dereferenced in this list, so recent(3) must have one.
    for (const QString& label :
         {three.shortcutLabel(now, calendar), three.shortLabel(now, calendar),
          three.windowLabel(now, calendar), *three.name()})
        EXPECT_EQ(label, "Last 3 days");
    EXPECT_EQ(three.spentLabel(now, calendar), "Spent last 3 days");
    EXPECT_EQ(HistoryRange::recentMonths(3).name(), "Last 3 months");
}

TEST(HistoryRange, IdsNamedRangesAndInitial) {
    EXPECT_EQ(HistoryRange::today().id(), "today");
    EXPECT_EQ(HistoryRange::lastMonth().id(), "lastMonth");
    EXPECT_EQ(HistoryRange::recent(3).id(), "recent(days: 3)");
    EXPECT_EQ(HistoryRange::recentMonths(3).id(), "recentMonths(3)");
    // Vectors compare element by element, so the order is checked as well as the contents.
    EXPECT_EQ(HistoryRange::presets(),
              (std::vector{HistoryRange::today(), HistoryRange::week(), HistoryRange::month()}));
    EXPECT_EQ(HistoryRange::shortcuts(),
              (std::vector{HistoryRange::recent(3), HistoryRange::recent(14),
                           HistoryRange::recent(30), HistoryRange::recentMonths(3)}));
    // The starting range changes from today to the week between 6 and 7.
    EXPECT_EQ(HistoryRange::initial(6), HistoryRange::today());
    EXPECT_EQ(HistoryRange::initial(7), HistoryRange::week());
}

TEST(HistoryRange, SpendBaseCoversThePresetsAndThirtyDays) {
    const Calendar calendar = in("UTC");
    // On the 15th the 30 days start earliest; on the 31st the month does.
    EXPECT_EQ(HistoryRange::spendBase(at("2025-01-15T12:00:00Z"), calendar),
              HistoryRange::customKeys("2024-12-17", "2025-01-15"));
    // Thirty days ending on the 31st would start on 2 January and miss the first day of the month.
    EXPECT_EQ(HistoryRange::spendBase(at("2025-01-31T12:00:00Z"), calendar),
              HistoryRange::customKeys("2025-01-01", "2025-01-31"));
}

TEST(HistoryRange, DayKeysReadStrictly) {
    const Calendar calendar = in("UTC");
    EXPECT_EQ(HistoryRange::date("2025-01-05", calendar), at("2025-01-05T00:00:00Z"));
    // Refused are empty text, an unpadded month, a day that doesn't exist, slashes, digits outside
    // ASCII and a trailing time. Unicode counts the full-width digits as digits, so a check for
    // any digit would let them pass. They also need fromUtf8 here, as Latin-1 can't hold them.
    for (const char* bad :
         {"", "2025-1-05", "2025-02-30", "2025/01/05", "２０２５-01-05", "2025-01-05T00:00"})
        EXPECT_EQ(HistoryRange::date(QString::fromUtf8(bad), calendar), std::nullopt) << bad;
}

TEST(HistoryRange, DaysWhoseMidnightIsSkipped) {
    // Santiago moves its clocks from 00:00 to 01:00 on 8 September 2024.
    const Calendar calendar = in("America/Santiago");
    // The day begins at its first existing moment, 01:00 local time at UTC-3, which is 04:00 UTC.
    // Insisting on 00:00 would find no such time.
    const QDateTime start = *HistoryRange::date("2024-09-08", calendar);
    EXPECT_EQ(start, at("2024-09-08T04:00:00Z"));
    EXPECT_EQ(HistoryRange::day(start, calendar), "2024-09-08");
    const QDateTime now = at("2024-09-10T15:00:00Z");
    const HistoryRange week = HistoryRange::week();
    EXPECT_EQ(week.days(now, calendar), 7);
    // The short day must appear once, and the days around it must not shift.
    EXPECT_EQ(week.dates(now, calendar),
              keys({"2024-09-04", "2024-09-05", "2024-09-06", "2024-09-07", "2024-09-08",
                    "2024-09-09", "2024-09-10"}));
    EXPECT_EQ(HistoryRange::today().bounds(at("2024-09-08T12:00:00Z"), calendar).first, start);
}

TEST(HistoryRange, MemoFollowsTheLocalDayAndTheZone) {
    const Calendar utc = in("UTC");
    const HistoryRange month = HistoryRange::month();
    // The same range is asked throughout, so an answer remembered too broadly would surface in a
    // later line. Within 31 January the key stays 31; half a minute into February the month has
    // one day.
    EXPECT_EQ(month.rememberedKey(at("2025-01-31T23:59:00Z"), utc), 31);
    EXPECT_EQ(month.rememberedKey(at("2025-01-31T23:59:59Z"), utc), 31);
    EXPECT_EQ(month.rememberedDates(at("2025-01-31T23:59:00Z"), utc).size(), 31);
    // Local midnight.
    EXPECT_EQ(month.rememberedKey(at("2025-02-01T00:00:30Z"), utc), 1);
    EXPECT_EQ(month.rememberedDates(at("2025-02-01T00:00:30Z"), utc), keys({"2025-02-01"}));
    // The same moment in another zone, where it is still January.
    const Calendar newYork = in("America/New_York");
    // 00:00:30 UTC is 19:00:30 on 31 January in New York. The moment equals the one just asked in
    // UTC, so only the zone can tell the two answers apart.
    EXPECT_EQ(month.rememberedKey(at("2025-02-01T00:00:30Z"), newYork), 31);
    EXPECT_EQ(month.rememberedDates(at("2025-02-01T00:00:30Z"), newYork).size(), 31);
}

TEST(HistoryRange, LocalCalendarFollowsTheProcessZone) {
    TestEnvironment::pinTimeZone("Asia/Tokyo");
    EXPECT_EQ(Calendar::local().zoneId(), "Asia/Tokyo");
    // Pinning a second zone shows that the local calendar isn't kept from the first call.
    TestEnvironment::pinTimeZone("America/New_York");
    EXPECT_EQ(Calendar::local().zoneId(), "America/New_York");
    const QDateTime now = HistoryRange::currentMoment();
    // Today's key is 1 on any date, so it can be checked against the real clock.
    EXPECT_EQ(HistoryRange::today().key(), 1);
    EXPECT_EQ(HistoryRange::week().dates(), HistoryRange::week().dates(now, Calendar::local()));
}

TEST(HistoryRange, CachesAnswerEveryThreadAlike) {
    struct Ask {
        HistoryRange range;
        Calendar calendar;
        QDateTime now;
        QSet<QString> spendDates;
        std::int64_t key;
    };
    std::vector<Ask> asks;
    const char* zones[] = {"UTC", "America/New_York", "Asia/Tokyo", "Europe/Berlin"};
    // Lengths run from 1 to 20 days, zones repeat every 4 and hours every 9, so no two of the 80
    // questions are alike. The added hours carry some moments past midnight UTC.
    for (int i = 0; i < 80; ++i) {
        Ask ask{HistoryRange::recent(1 + i % 20),
                in(zones[i % 4]),
                at("2025-01-15T20:00:00Z").addSecs(3600 * (i % 9)),
                {},
                0};
        // The expected answers are worked out on one thread before the others start.
        ask.spendDates = ask.range.spendDates(ask.now, ask.calendar);
        ask.key = ask.range.key(ask.now, ask.calendar);
        asks.push_back(ask);
    }
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    // The index t is captured by value because the loop changes it. The questions are shared by
    // reference without a lock, as nothing modifies them once the threads run, and the joins come
    // before they go out of scope.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 300; ++round)
                for (std::size_t i = t; i < asks.size(); i += 3) {
                    const Ask& ask = asks[i];
                    // The remembered key is compared with the one computed directly beforehand.
                    if (ask.range.spendDates(ask.now, ask.calendar) != ask.spendDates ||
                        ask.range.rememberedKey(ask.now, ask.calendar) != ask.key)
                        ++wrong;
                }
        });
    for (auto& thread : threads)
        thread.join();
    // Read after the joins, when no thread can still add to it.
    EXPECT_EQ(wrong, 0);
}

TEST(HistoryMetric, RawValues) {
    EXPECT_EQ(HistoryMetrics::fromRawValue("cost"), HistoryMetric::cost);
    EXPECT_EQ(HistoryMetrics::fromRawValue("tokens"), HistoryMetric::tokens);
    // Raw values match by exact case, and an unknown one gives no metric instead of a default.
    EXPECT_EQ(HistoryMetrics::fromRawValue("Cost"), std::nullopt);
    EXPECT_EQ(HistoryMetrics::label(HistoryMetric::cost), "$");
    EXPECT_EQ(HistoryMetrics::label(HistoryMetric::tokens), "Tok");
}

} // namespace
