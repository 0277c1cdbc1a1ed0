/*
 * Checks how a spending limit and a history window become the share, used amount and texts of a
 * BudgetFigure. The helpers build a monthly limit and a noon UTC instant, and figure() passes both
 * on with the UTC calendar and a fixed US locale, so dates and dollar texts do not depend on the
 * machine. The cases cover the current period, an ended one, a window of another length, and input
 * that gives no figure.
 */
#include "usage/BudgetFigure.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

const QLocale us(QLocale::English, QLocale::UnitedStates);

SpendProgress monthly(double spent, double amount) {
    SpendProgress limit;
    limit.spent = spent;
    limit.amount = amount;
    limit.interval = QStringLiteral("monthly");
    return limit;
}

QDateTime utcAt(int year, int month, int day) {
    return QDateTime(QDate(year, month, day), QTime(12, 0), QTimeZone::utc());
}

std::optional<BudgetFigure> figure(const SpendProgress& limit, const HistoryRange& range,
                                   double spent, double pending, const QDateTime& now) {
    return BudgetFigure::make(limit, range, spent, pending, now, Calendar::utc(), us);
}

TEST(BudgetFigure, TheCurrentPeriodUsesTheLimitsOwnSpend) {
    // The window's 999 is ignored here: 420 of 1000 gives 42% and $580 left, and the pending 12 is
    // carried through.
    auto f = figure(monthly(420, 1000), HistoryRange::month(), 999, 12, utcAt(2025, 6, 20));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->value, "42%");
    EXPECT_EQ(f->detail, "$580 left");
    EXPECT_TRUE(f->enforced);
    EXPECT_EQ(f->share, 1000);
    EXPECT_EQ(f->used, 420);
    EXPECT_EQ(f->pendingSync, 12);
    EXPECT_FALSE(f->over());

    // 1234.5 of 1000 is 123.45%, shown as 123%. A negative pending amount becomes 0.
    auto over = figure(monthly(1234.5, 1000), HistoryRange::month(), 0, -3, utcAt(2025, 6, 20));
    EXPECT_EQ(over->value, "123%");
    EXPECT_EQ(over->detail, "$234.50 over");
    EXPECT_EQ(over->pendingSync, 0);
    EXPECT_TRUE(over->over());
}

TEST(BudgetFigure, AnEndedPeriodUsesTheWindowsSpend) {
    // Seen from July, June has ended, so the window's 250.25 replaces the limit's 420, the text
    // says "under" instead of "left", and pending spend is dropped.
    auto f = figure(monthly(420, 1000), HistoryRange::lastMonth(), 250.25, 12, utcAt(2025, 7, 9));
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->enforced);
    EXPECT_EQ(f->used, 250.25);
    EXPECT_EQ(f->detail, "$749.75 under");
    EXPECT_EQ(f->pendingSync, 0);
}

TEST(BudgetFigure, OtherWindowsGetAProratedTarget) {
    // June has 30 days, so 14 of them get 3000 * 14 / 30 = 1400.
    auto f = figure(monthly(0, 3000), HistoryRange::recent(14), 700, 5, utcAt(2025, 6, 20));
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->enforced);
    EXPECT_DOUBLE_EQ(f->share, 1400);
    EXPECT_EQ(f->used, 700);
    EXPECT_EQ(f->value, "50%");
    EXPECT_EQ(f->detail, "$700 left");
    EXPECT_EQ(f->pendingSync, 0);
}

TEST(BudgetFigure, NoShareOrNoPeriod) {
    // With an amount of 0 there is no percentage to compute; a figure still comes back, showing a
    // dash.
    auto zero = figure(monthly(0, 0), HistoryRange::recent(14), 5, 0, utcAt(2025, 6, 20));
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->value, "\u2014");
    EXPECT_EQ(zero->detail, "$0 limit");

    SpendProgress odd = monthly(1, 10);
    odd.interval = QStringLiteral("biweekly");
    EXPECT_FALSE(figure(odd, HistoryRange::month(), 1, 0, utcAt(2025, 6, 20)));
    EXPECT_FALSE(
        figure(monthly(1, 10), HistoryRange::month(), std::nan(""), 0, utcAt(2025, 6, 20)));
}

TEST(BudgetFigure, Dollars) {
    struct Case {
        double amount;
        const char* text;
    };
    // Cents appear only below $1,000 and only when the amount is not whole.
    for (const Case& c : std::vector<Case>{{0, "$0"},
                                           {42, "$42"},
                                           {12.5, "$12.50"},
                                           {999.99, "$999.99"},
                                           {1000, "$1,000"},
                                           {1234.56, "$1,235"}})
        EXPECT_EQ(budgetDollars(c.amount, us), c.text) << c.amount;
}

} // namespace
