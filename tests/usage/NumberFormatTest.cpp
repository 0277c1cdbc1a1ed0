/*
 * Checks the texts for money and token counts: the Wire functions for full and compact numbers,
 * and HistoryFormat for chart axes, amounts and legends. Most of the tables sit at points where
 * rounding changes the unit or the number of decimals. Locales are passed in where the result
 * depends on them, except in the tests that change the default locale or the process's numeric
 * locale to see what follows it.
 */
#include "usage/NumberFormat.h"

#include "support/TestEnvironment.h"
#include "usage/HistoryFormat.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

const QLocale us(QLocale::English, QLocale::UnitedStates);
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

struct Case {
    double value;
    const char* text;
};

TEST(NumberFormat, MissingOrNonFiniteIsUnavailable) {
    for (std::optional<double> value :
         {std::optional<double>(), std::optional(nan), std::optional(inf), std::optional(-inf)}) {
        EXPECT_EQ(Wire::money(value, us), "Unavailable");
        EXPECT_EQ(Wire::count(value, us), "Unavailable");
        EXPECT_EQ(Wire::compactCount(value, us), "Unavailable");
        EXPECT_EQ(Wire::shortMoney(value, us), "Unavailable");
        // Here there is no placeholder text: a missing or non-finite cost or token count gives no
        // value at all.
        EXPECT_EQ(Wire::costPerMillionTokens(value, 1000, us), std::nullopt);
        EXPECT_EQ(Wire::costPerMillionTokens(1, value, us), std::nullopt);
    }
}

TEST(NumberFormat, MoneyAndCount) {
    EXPECT_EQ(Wire::money(1234.5, us), "$1,234.50");
    EXPECT_EQ(Wire::money(-3, us), "-$3.00");
    EXPECT_EQ(Wire::count(1234567.6, us), "1,234,568");
    EXPECT_EQ(Wire::count(-12.4, us), "-12");
}

// Started without LANG (or with C.UTF-8) the app's locale is C: money reads as in en_US.
TEST(NumberFormat, TheCLocaleReadsAsAmericanEnglish) {
    for (const QLocale& locale : {QLocale::c(), QLocale("C.UTF-8"), us}) {
        SCOPED_TRACE(locale.name().toStdString());
        EXPECT_EQ(Wire::money(293.42, locale), "$293.42");
        EXPECT_EQ(Wire::currency(1234, 0, locale), "$1,234");
        EXPECT_EQ(Wire::shortMoney(293.42, locale), Wire::shortMoney(293.42, us));
    }
}

TEST(NumberFormat, CompactCountThresholds) {
    // A number that reaches 1,000.0 when rounded to one decimal moves to the next unit: 999.96
    // becomes 1K and 999,960 becomes 1M. 999.94 rounds to 999.9, stays a plain count and is then
    // written without decimals as 1,000.
    const Case cases[] = {
        {12.4, "12"},     {999.94, "1,000"},       {999.96, "1K"},       {1234, "1.2K"},
        {-2500, "-2.5K"}, {999'960, "1M"},         {1'049'000, "1.05M"}, {2'000'000'000, "2B"},
        {0, "0"},         {1'234'567'890, "1.23B"}};
    for (const Case& c : cases)
        EXPECT_EQ(Wire::compactCount(c.value, us), c.text) << c.value;
}

TEST(NumberFormat, CompactSuffixAlwaysWritesAPoint) {
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(Wire::compactCount(1234, german), "1.2K");
    // Below the first suffix the locale applies again: this point is the German thousands
    // separator.
    EXPECT_EQ(Wire::compactCount(999.94, german), "1.000");
}

TEST(NumberFormat, ShortMoney) {
    // Unlike the compact count, 999,999 stays in thousands after rounding. The minus sign follows
    // the dollar sign here, while money() puts it in front.
    const Case cases[] = {{999.99, "$999.99"},   {1000, "$1K"},       {1500, "$1.5K"},
                          {1'234'567, "$1.23M"}, {2'000'000, "$2M"},  {1'234'567'890, "$1.23B"},
                          {-1500, "$-1.5K"},     {999'999, "$1,000K"}};
    for (const Case& c : cases)
        EXPECT_EQ(Wire::shortMoney(c.value, us), c.text) << c.value;
}

TEST(NumberFormat, CostPerMillionTokens) {
    EXPECT_EQ(Wire::costPerMillionTokens(0.001, 1'000'000, us), "<$0.01 / 1M");
    // 3 dollars for 1.5 million tokens is 3 / 1.5 = 2 per million.
    EXPECT_EQ(Wire::costPerMillionTokens(3, 1'500'000, us), "$2.00 / 1M");
    // Exactly zero is written as such; the "less than a cent" form is for costs above zero.
    EXPECT_EQ(Wire::costPerMillionTokens(0, 100, us), "$0.00 / 1M");
    EXPECT_EQ(Wire::costPerMillionTokens(3, 0, us), std::nullopt);
    EXPECT_EQ(Wire::costPerMillionTokens(-1, 100, us), std::nullopt);
    // Both inputs are finite, but the quotient overflows to infinity, so the result has to be
    // checked as well.
    EXPECT_EQ(Wire::costPerMillionTokens(1e308, 1e-300, us), std::nullopt);
}

TEST(NumberFormat, DefaultLocaleIsReadAtEveryCall) {
    TestEnvironment::pinLocale("en_US");
    EXPECT_EQ(Wire::money(1234.5), "$1,234.50");
    // Changing the default between two calls would expose a locale stored at the first one.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Wire::money(1234.5), "1.234,50\u00a0$");
}

TEST(HistoryFormat, AxisLabels) {
    const Case tokens[] = {{999, "999"},      {1500, "1.5K"},       {25'000, "25K"},
                           {250'000, "250K"}, {1'250'000, "1.25M"}, {3e9, "3B"}};
    for (const Case& c : tokens)
        EXPECT_EQ(HistoryFormat::axis(HistoryMetric::tokens, c.value), c.text) << c.value;
    // The cost axis has no unit above K, so 1.5 million reads as $1500K, while tokens go on to M
    // and B.
    const Case cost[] = {{0, "$0"},       {12.5, "$12.5"},       {250, "$250"},
                         {2500, "$2.5K"}, {1'500'000, "$1500K"}, {0.25, "$0.25"}};
    for (const Case& c : cost)
        EXPECT_EQ(HistoryFormat::axis(HistoryMetric::cost, c.value), c.text) << c.value;
}

TEST(HistoryFormat, AxisIgnoresTheProcessNumericLocale) {
    // Under a German numeric locale printf writes a decimal comma; the axis must keep its point.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(HistoryFormat::axis(HistoryMetric::cost, 12.5), "$12.5");
}

TEST(HistoryFormat, ExactAndAmount) {
    EXPECT_EQ(HistoryFormat::exact(HistoryMetric::tokens, 1234, us), "1.2K");
    EXPECT_EQ(HistoryFormat::exact(HistoryMetric::cost, 1234.5, us), "$1,234.50");
    EXPECT_EQ(HistoryFormat::exact(HistoryMetric::cost, nan, us), "Unavailable");
    EXPECT_EQ(HistoryFormat::amount(HistoryMetric::cost, 9.99, us), "$9.99");
    // Cents are shown below 10 dollars; from 10 on the amount is rounded to whole dollars.
    EXPECT_EQ(HistoryFormat::amount(HistoryMetric::cost, 10, us), "$10");
    EXPECT_EQ(HistoryFormat::amount(HistoryMetric::cost, 12.4, us), "$12");
    EXPECT_EQ(HistoryFormat::amount(HistoryMetric::cost, 1234.7, us), "$1,235");
    EXPECT_EQ(HistoryFormat::amount(HistoryMetric::cost, nan, us), "Unavailable");
    EXPECT_EQ(HistoryFormat::amount(HistoryMetric::tokens, 999.96, us), "1K");
}

TEST(HistoryFormat, LegendAmountsAddUpToTheRoundedTotal) {
    using V = std::vector<QString>;
    // The total is 50 cents, but rounding down gives 12 + 12 + 25 = 49. The missing cent goes to
    // the largest remainder, and to the earlier entry in a tie.
    EXPECT_EQ(HistoryFormat::legendAmounts(HistoryMetric::cost, {0.125, 0.125, 0.25}, us),
              (V{"$0.13", "$0.12", "$0.25"}));
    // Rounding down gives 99 of 100 cents, and the third entry has the largest remainder, 0.4 of a
    // cent.
    EXPECT_EQ(HistoryFormat::legendAmounts(HistoryMetric::cost, {0.333, 0.333, 0.334}, us),
              (V{"$0.33", "$0.33", "$0.34"}));
    // Negative and NaN entries count as zero and so take nothing from the others.
    EXPECT_EQ(HistoryFormat::legendAmounts(HistoryMetric::cost, {-5, 1}, us),
              (V{"$0.00", "$1.00"}));
    EXPECT_EQ(HistoryFormat::legendAmounts(HistoryMetric::cost, {nan, 2.5}, us),
              (V{"$0.00", "$2.50"}));
    // The total of 1.8 cents rounds to 2, so two of the three equal entries get a cent.
    EXPECT_EQ(HistoryFormat::legendAmounts(HistoryMetric::cost, {0.006, 0.006, 0.006}, us),
              (V{"$0.01", "$0.01", "$0.00"}));
    EXPECT_EQ(HistoryFormat::legendAmounts(HistoryMetric::cost, {}, us), V{});
    // Token amounts are formatted one by one, with no adjustment to a total.
    EXPECT_EQ(HistoryFormat::legendAmounts(HistoryMetric::tokens, {1234, 5}, us), (V{"1.2K", "5"}));
}

} // namespace
