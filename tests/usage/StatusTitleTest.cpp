/*
 * Checks the short text shown for each status mode, the way the chosen mode is stored and
 * restored, and the comparison of actual spend with the spend there would have been without
 * savings. The title text has two kinds of nothing: no value when the mode shows no text at all,
 * and a dash when the mode wants a figure that is missing or unusable. SpendComparison likewise
 * drops unusable inputs first, so its scale can be used as a divisor.
 */
#include "usage/SpendComparison.h"
#include "usage/SpendProgress.h"
#include "usage/StatusDisplay.h"
#include "usage/Usage.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
const QLocale us(QLocale::English, QLocale::UnitedStates);
const QString dash = QStringLiteral("\u2014");

// Leaves the interval unset, since the percentage needs only the two amounts.
SpendProgress limit(double spent, double amount) {
    SpendProgress p;
    p.spent = spent;
    p.amount = amount;
    return p;
}

// The arguments after the mode are the spend, the savings and the limit. Each mode reads its own
// figure and does not fall back to another: with the spend missing, a saving of 3 still gives a
// dash.
TEST(StatusDisplay, TitleTextPerMode) {
    using namespace StatusDisplays;
    for (double spend : {0.0, 12.34, inf})
        EXPECT_EQ(text(StatusDisplay::pelmFill, spend, 1, limit(1, 2), us), std::nullopt);
    EXPECT_EQ(text(StatusDisplay::spent, 12.34, std::nullopt, std::nullopt, us), "$12.34");
    EXPECT_EQ(text(StatusDisplay::spent, std::nullopt, 3, std::nullopt, us), dash);
    EXPECT_EQ(text(StatusDisplay::spent, inf, 3, std::nullopt, us), dash);
    EXPECT_EQ(text(StatusDisplay::saved, 12, 3, std::nullopt, us), "$3.00");
    EXPECT_EQ(text(StatusDisplay::saved, 12, std::nullopt, std::nullopt, us), dash);
    EXPECT_EQ(text(StatusDisplay::budgetPercent, 1, 1, limit(45, 60), us), "75%");
    // One third is rounded to a whole percent.
    EXPECT_EQ(text(StatusDisplay::budgetPercent, 1, 1, limit(1, 3), us), "33%");
    // A limit of zero has no percentage, even when nothing was spent, so both cases give the dash
    // instead of dividing by zero.
    EXPECT_EQ(text(StatusDisplay::budgetPercent, 1, 1, limit(1, 0), us), dash);
    EXPECT_EQ(text(StatusDisplay::budgetPercent, 1, 1, limit(0, 0), us), dash);
    EXPECT_EQ(text(StatusDisplay::budgetPercent, 1, 1, std::nullopt, us), dash);
    // Overspending is not capped at 100%, and the number is grouped the way the locale does it.
    EXPECT_EQ(text(StatusDisplay::budgetPercent, 1, 1, limit(12345, 100), us), "12,345%");
}

TEST(StatusDisplay, RawValuesAndStoredChoice) {
    using namespace StatusDisplays;
    // Each mode has to survive the trip to its raw text and back, since that text is what
    // restored() reads.
    for (StatusDisplay mode : allCases)
        EXPECT_EQ(fromRawValue(rawValue(mode)), mode);
    EXPECT_EQ(rawValue(StatusDisplay::budgetPercent), "budgetPercent");
    EXPECT_EQ(title(StatusDisplay::budgetPercent), "Spend limit %");
    // Raw values are case-sensitive. fromRawValue reports unknown text as no value, while
    // restored() turns it, or a missing choice, into the spent mode.
    EXPECT_EQ(fromRawValue("Spent"), std::nullopt);
    EXPECT_EQ(restored(QString("fill")), StatusDisplay::spent);
    EXPECT_EQ(restored(QString("")), StatusDisplay::spent);
    EXPECT_EQ(restored(std::nullopt), StatusDisplay::spent);
    EXPECT_EQ(restored(QString("saved")), StatusDisplay::saved);
}

TEST(SpendComparison, Examples) {
    // The spend without savings is 10 + 2 = 12. The scale is the larger of the two amounts, so the
    // actual spend fills 10/12 of it.
    const SpendComparison ten(10, 2);
    EXPECT_EQ(ten.withoutCorvane, 12);
    EXPECT_EQ(ten.scale, 12);
    EXPECT_DOUBLE_EQ(ten.fraction(10), 10.0 / 12);
    EXPECT_TRUE(ten.showsMeaningfulSavings());
    EXPECT_TRUE(ten.hasVisibleSavings());

    // 0.4 is 4% of the actual spend: enough to be visible, but below the 5% that counts as
    // meaningful.
    const SpendComparison small(10, 0.4);
    EXPECT_FALSE(small.showsMeaningfulSavings());
    EXPECT_TRUE(small.hasVisibleSavings());
    // 5% of the actual spend counts, though it is less than 5% of the spend without the service.
    EXPECT_TRUE(SpendComparison(10, 0.5).showsMeaningfulSavings());

    // 10 - 15 would be -5, so the spend without savings stops at 0 and the scale stays at the
    // actual 10.
    const SpendComparison negative(10, -15);
    EXPECT_EQ(negative.withoutCorvane, 0);
    EXPECT_EQ(negative.scale, 10);
    EXPECT_FALSE(negative.hasVisibleSavings());
    EXPECT_FALSE(negative.showsMeaningfulSavings());

    // A negative spend is dropped, and without it there is no sum either, although the savings are
    // known. The scale then falls to its floor of 1e-9, which prevents a division by zero, and the
    // fraction is capped at 1.
    const SpendComparison refund(-1, 2);
    EXPECT_EQ(refund.actual, std::nullopt);
    EXPECT_EQ(refund.withoutCorvane, std::nullopt);
    EXPECT_EQ(refund.scale, 1e-9);
    EXPECT_EQ(refund.fraction(0.5), 1);

    // Unlike a negative spend, a zero is kept as a real amount; only the scale needs the floor.
    const SpendComparison zero(0, 0);
    EXPECT_EQ(zero.actual, 0);
    EXPECT_EQ(zero.withoutCorvane, 0);
    EXPECT_EQ(zero.scale, 1e-9);
    EXPECT_FALSE(zero.hasVisibleSavings());
    EXPECT_FALSE(zero.showsMeaningfulSavings());

    // Infinite savings are dropped while the actual spend stays, so the scale is 4. A missing or
    // negative amount has a fraction of 0.
    const SpendComparison noSavings(4, inf);
    EXPECT_EQ(noSavings.savings, std::nullopt);
    EXPECT_EQ(noSavings.scale, 4);
    EXPECT_EQ(noSavings.fraction(std::nullopt), 0);
    EXPECT_EQ(noSavings.fraction(-2), 0);
}

// The same 5% rule reached through a usage result: 1 of 10 passes and 0.4 of 10 does not. Without
// a spend there is nothing to measure the savings against, so the answer is false.
TEST(SpendComparison, UsageUsesItsSpendAndSavings) {
    const auto usage = [](const char* json) {
        return Wire::decode<Usage>(json);
    };
    EXPECT_TRUE(
        usage(R"({"summary":{"spend_usd":10,"cost_savings_usd":1}})").showsMeaningfulSavings());
    EXPECT_FALSE(
        usage(R"({"summary":{"spend_usd":10,"cost_savings_usd":0.4}})").showsMeaningfulSavings());
    EXPECT_FALSE(usage(R"({"summary":{"cost_savings_usd":1}})").showsMeaningfulSavings());
}

} // namespace
