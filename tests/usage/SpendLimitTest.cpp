/*
 * Checks the two stages of a spend limit: AISpend::limit() validates and normalises the limit read
 * from the wire into a SpendProgress, and windowLine() then sets the spend of a chosen date range
 * against it. When the range is exactly one period of the limit, the line speaks of the limit
 * itself; otherwise the limit is prorated into a budget for the range's days. The clock, calendar
 * and locale are passed in, so the expected percentages follow from fixed dates.
 */
#include "usage/AISpend.h"
#include "usage/HistoryRange.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// A fixed locale keeps the expected currency text independent of the machine's settings.
const QLocale us(QLocale::English, QLocale::UnitedStates);

// An omitted amount or spend stays unset, which differs from zero: limit() accepts 0 but refuses a
// missing value.
AISpend withLimit(std::optional<double> amount, std::optional<double> current,
                  std::optional<QString> interval = "monthly") {
    AISpend spend;
    spend.available = true;
    AISpend::Limit limit;
    if (amount)
        limit.amount = Amount{*amount};
    if (current)
        limit.currentSpend = Amount{*current};
    limit.interval = interval;
    spend.spendLimit = limit;
    return spend;
}

// A limit needs both an amount and a current spend, each a real number that is not negative. One
// bad value discards the whole limit instead of being replaced by zero.
TEST(SpendLimit, ValidatesTheWireLimit) {
    EXPECT_TRUE(withLimit(0, 0).limit());
    EXPECT_FALSE(withLimit(100, -1).limit());
    EXPECT_FALSE(withLimit(100, nan).limit());
    EXPECT_FALSE(withLimit(100, std::nullopt).limit());
    EXPECT_FALSE(withLimit(-1, 0).limit());
    EXPECT_FALSE(withLimit(std::nullopt, 0).limit());
    AISpend unavailable = withLimit(100, 10);
    // An unknown availability is treated like a false one, however complete the limit is.
    unavailable.available = std::nullopt;
    EXPECT_FALSE(unavailable.limit());
    EXPECT_FALSE(AISpend{true}.limit());
}

// Text is normalised on the way in: the interval and source become lower case and the name loses
// its surrounding white space. Alert thresholds keep only positive numbers and are sorted, so
// {100, 0, 50, -5, nan} becomes {50, 100}.
TEST(SpendLimit, ProgressFields) {
    AISpend spend = withLimit(500, 312, "Monthly");
    spend.spendLimit->name = " \tTeam cap \t";
    spend.spendLimit->source = "Admin";
    spend.spendLimit->autoLockEnabled = true;
    spend.spendLimit->thresholdPercentages = std::vector<double>{100, 0, 50, -5, nan};
    const auto progress = spend.limit();
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->spent, 312);
    EXPECT_EQ(progress->amount, 500);
    EXPECT_EQ(progress->interval, "monthly");
    EXPECT_EQ(progress->label(), "Monthly spend limit");
    EXPECT_EQ(progress->unit(), LimitUnit::month);
    EXPECT_EQ(progress->name, "Team cap");
    EXPECT_EQ(progress->source, "admin");
    EXPECT_EQ(progress->blocks, true);
    EXPECT_EQ(progress->alerts, (std::vector<double>{50, 100}));
    EXPECT_EQ(progress->value(us), "$312.00 of $500.00");

    // An interval that is not recognised does not void the limit. It only removes what depends on
    // a period: the unit, the specific label and the window line. A name of nothing but spaces
    // counts as no name.
    AISpend odd = withLimit(2000, 1500, "biweekly");
    odd.spendLimit->name = "   ";
    const auto other = odd.limit();
    ASSERT_TRUE(other);
    EXPECT_EQ(other->interval, std::nullopt);
    EXPECT_EQ(other->label(), "Spend limit");
    EXPECT_EQ(other->unit(), std::nullopt);
    EXPECT_EQ(other->name, std::nullopt);
    // Amounts in the thousands are shortened, unlike the $312.00 of $500.00 above.
    EXPECT_EQ(other->value(us), "$1.5K of $2K");
    EXPECT_EQ(other->windowLine(HistoryRange::today(), 1, QDateTime::currentDateTimeUtc(),
                                Calendar::utc(), us),
              std::nullopt);
}

// Builds the progress directly, without the checks and lower-casing of AISpend::limit(), so the
// interval is stored just as given.
SpendProgress progress(double spent, double amount, const char* interval) {
    SpendProgress p;
    p.spent = spent;
    p.amount = amount;
    p.interval = interval;
    return p;
}

// Noon by default, well away from either midnight, so the date is plain in tests that are not
// about time zones.
QDateTime utcAt(int year, int month, int day, int hour = 12) {
    return QDateTime(QDate(year, month, day), QTime(hour, 0), QTimeZone::utc());
}

using Line = SpendProgress::WindowLine;

// The third field of the expected line is true when the range is one period of the limit. The
// spend argument is chosen to give another percentage than the limit's own figure: 30 of 60 is
// 50%, while the argument of 5 would show 8%.
TEST(SpendLimit, WindowLineOfTheLimitsOwnPeriodUsesTheLimit) {
    const Calendar utc = Calendar::utc();
    const QDateTime wednesday = utcAt(2025, 3, 12);
    // Ending today, the limit's own spent figure wins over the argument.
    EXPECT_EQ(progress(30, 60, "daily").windowLine(HistoryRange::today(), 5, wednesday, utc, us),
              (Line{"50% of limit", 60, true}));
    EXPECT_EQ(progress(31, 310, "monthly").windowLine(HistoryRange::month(), 5, wednesday, utc, us),
              (Line{"10% of limit", 310, true}));
    // Last month is the previous period exactly, so the argument's figure is used.
    EXPECT_EQ(
        progress(200, 310, "monthly").windowLine(HistoryRange::lastMonth(), 31, wednesday, utc, us),
        (Line{"10% of limit", 310, true}));
    // The last 7 days are the week only on a Sunday.
    const QDateTime sunday = utcAt(2025, 3, 16);
    // The seven days ending on Sunday 16 March are Monday 10 to Sunday 16, one full week, so the
    // limit's 35 of 70 counts and the 7 passed in does not.
    EXPECT_EQ(progress(35, 70, "weekly").windowLine(HistoryRange::week(), 7, sunday, utc, us),
              (Line{"50% of limit", 70, true}));
}

TEST(SpendLimit, WindowLineOfOtherWindowsProratesABudget) {
    const Calendar utc = Calendar::utc();
    const QDateTime wednesday = utcAt(2025, 3, 12);
    // The seven days ending on a Wednesday straddle two weeks. The prorated budget is still 70,
    // but the line says "budget" and uses the 14 passed in: 20%.
    EXPECT_EQ(progress(35, 70, "weekly").windowLine(HistoryRange::week(), 14, wednesday, utc, us),
              (Line{"20% of budget", 70, false}));
    // 12 days of March under a weekly limit of 70: a budget of 120.
    EXPECT_EQ(progress(0, 70, "weekly").windowLine(HistoryRange::month(), 60, wednesday, utc, us),
              (Line{"50% of budget", 120, false}));
    // 7 days under a monthly limit of 310 in a 31-day month: a budget of 70.
    EXPECT_EQ(progress(0, 310, "monthly").windowLine(HistoryRange::week(), -3, wednesday, utc, us),
              (Line{"0% of budget", 70, false}));
    // A limit of zero gets its own text, since there is no percentage of nothing. The flag still
    // tells whether the range is the limit's period: false for seven days under a monthly limit,
    // true for today under a daily one.
    EXPECT_EQ(progress(0, 0, "monthly").windowLine(HistoryRange::week(), 3, wednesday, utc, us),
              (Line{"$0 limit", 0, false}));
    EXPECT_EQ(progress(0, 0, "daily").windowLine(HistoryRange::today(), 3, wednesday, utc, us),
              (Line{"$0 limit", 0, true}));
    // A spend that is not finite gives no line at all, rather than a misleading percentage.
    EXPECT_EQ(progress(0, 70, "weekly").windowLine(HistoryRange::week(), nan, wednesday, utc, us),
              std::nullopt);
    EXPECT_EQ(progress(0, 70, "weekly")
                  .windowLine(HistoryRange::week(), std::numeric_limits<double>::infinity(),
                              wednesday, utc, us),
              std::nullopt);
}

TEST(SpendLimit, WindowLinePeriodsFollowTheCallersZone) {
    // 2025-03-31 23:00 in New York is already April in UTC; the window line counts the local
    // month, so "this month" is still exactly March.
    Calendar newYork{QTimeZone("America/New_York")};
    const QDateTime lateMarch(QDate(2025, 4, 1), QTime(3, 0), QTimeZone::utc());
    EXPECT_EQ(
        progress(31, 310, "monthly").windowLine(HistoryRange::month(), 1, lateMarch, newYork, us),
        (Line{"10% of limit", 310, true}));
    // Weeks start on Monday whatever the calendar says.
    newYork.firstDayOfWeek = Qt::Sunday;
    // 20:00 in New York is already midnight, and so Monday, in UTC. The week is complete only when
    // its days are counted in the caller's zone.
    const QDateTime sunday(QDate(2025, 3, 16), QTime(20, 0), QTimeZone("America/New_York"));
    EXPECT_EQ(progress(35, 70, "weekly").windowLine(HistoryRange::week(), 7, sunday, newYork, us),
              (Line{"50% of limit", 70, true}));
}

} // namespace
