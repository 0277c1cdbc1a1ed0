/*
 * Checks the vertical scale of a chart, the date labels under it, and the days on which a moving
 * selection snaps. ChartScale picks a round step and a top from the largest value. axisTicks thins
 * the labels to fit the plot width, and snapDays reuses those labelled days when single days are
 * too narrow to aim at. snaps then decides whether a move from one day to another reaches or
 * passes such a day.
 */
#include "usage/ChartScale.h"
#include "usage/UsageHistory.h"

#include <QDate>
#include <gtest/gtest.h>
#include <limits>

namespace {

std::vector<QString> days(QDate first, int count) {
    std::vector<QString> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back(first.addDays(i).toString(Qt::ISODate));
    return keys;
}

std::vector<int> indexes(const std::vector<UsageHistory::AxisTick>& ticks) {
    std::vector<int> out;
    for (const auto& tick : ticks)
        out.push_back(tick.index);
    return out;
}

std::vector<QString> labels(const std::vector<UsageHistory::AxisTick>& ticks) {
    std::vector<QString> out;
    for (const auto& tick : ticks)
        out.push_back(tick.label);
    return out;
}

TEST(ChartScale, StepCountAndTop) {
    struct Case {
        double value;
        double step;
        int count;
        double yMax;
    };
    // The top is normally step times count: 7.3 takes 4 steps of 2 and ends at 8. For 101, four
    // steps of 25 reach only 100, so the value itself becomes the top and a fifth step is not
    // added.
    const Case cases[] = {
        {1, 0.2, 5, 1},    {3, 1, 3, 3},        {7.3, 2, 4, 8},       {10, 2, 5, 10},
        {12.5, 5, 3, 15},  {37, 10, 4, 40},     {100, 25, 4, 100},    {101, 25, 4, 101},
        {230, 50, 5, 250}, {0.37, 0.1, 4, 0.4}, {1234, 250, 5, 1250},
    };
    for (const Case& c : cases) {
        const ChartScale scale(c.value);
        EXPECT_DOUBLE_EQ(scale.step, c.step) << c.value;
        EXPECT_EQ(scale.count, c.count) << c.value;
        EXPECT_DOUBLE_EQ(scale.yMax, c.yMax) << c.value;
    }
}

TEST(ChartScale, UnusableValuesGiveTheDefault) {
    // Zero, negative, NaN and infinite values have no usable step, so the scale falls back to the
    // default one with ticks 1 to 4.
    for (double value : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity()}) {
        const ChartScale scale(value);
        EXPECT_EQ(scale, ChartScale()) << value;
        EXPECT_EQ(scale.ticks(), (std::vector<double>{1, 2, 3, 4}));
    }
}

TEST(ChartScale, TicksAreProductsAndFractionsClamp) {
    const ChartScale scale(0.37);
    const std::vector<double> ticks = scale.ticks();
    ASSERT_EQ(ticks.size(), 4u);
    EXPECT_EQ(ticks[2], 3 * 0.1); // a product, not 0.1 + 0.1 + 0.1
    // Fractions are held between 0 and 1, and NaN maps to 0, so a drawn height cannot leave the
    // plot. With a top of 0.4, the value 0.2 sits at 0.5.
    EXPECT_EQ(scale.fraction(-1), 0);
    EXPECT_EQ(scale.fraction(1), 1);
    EXPECT_EQ(scale.fraction(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_DOUBLE_EQ(scale.fraction(0.2), 0.5);
}

TEST(AxisTicks, ThirtyDaysOverNarrowPlot) {
    const auto ticks = UsageHistory::axisTicks(days(QDate(2025, 1, 1), 30), 296);
    // At 296 / 30, about 9.9 points a day, each fourth day is labelled. Counting runs back from
    // the last index, 29, so the newest day keeps its label and the first one shown is index 1.
    EXPECT_EQ(indexes(ticks), (std::vector<int>{1, 5, 9, 13, 17, 21, 25, 29}));
    EXPECT_EQ(labels(ticks),
              (std::vector<QString>{"Jan 2", "6", "10", "14", "18", "22", "26", "30"}));
}

TEST(AxisTicks, NewMonthCarriesItsName) {
    const auto ticks = UsageHistory::axisTicks(days(QDate(2025, 1, 20), 15), 1000);
    ASSERT_EQ(ticks.size(), 15u);
    // The month is written on the first label and again where it changes; other labels carry the
    // day number alone.
    EXPECT_EQ(ticks[0].label, "Jan 20");
    EXPECT_EQ(ticks[11].label, "31");
    EXPECT_EQ(ticks[12].label, "Feb 1");
    EXPECT_EQ(ticks[13].label, "2");
}

TEST(AxisTicks, EdgeCounts) {
    EXPECT_TRUE(UsageHistory::axisTicks({}, 300).empty());
    EXPECT_EQ(UsageHistory::axisTicks({"2025-01-05"}, 300),
              (std::vector<UsageHistory::AxisTick>{{0, "Jan 5"}}));
    EXPECT_EQ(indexes(UsageHistory::axisTicks({"2025-01-05", "2025-01-06"}, 300)),
              (std::vector<int>{0, 1}));
    // A quarter point per day: not even 90-day steps fit, so only the last day is labelled.
    EXPECT_EQ(indexes(UsageHistory::axisTicks(days(QDate(2024, 1, 1), 400), 100)),
              (std::vector<int>{399}));
    // Text that is not a date is returned unchanged as its own label.
    EXPECT_EQ(UsageHistory::dateLabel("not a day"), "not a day");
    EXPECT_EQ(labels(UsageHistory::axisTicks({"x", "y"}, 300)), (std::vector<QString>{"x", "y"}));
}

TEST(SnapDays, WideDaysSnapFreelyNarrowOnesToLabels) {
    const auto week = days(QDate(2025, 1, 1), 7);
    // Seven days over 296 points are about 42 points each. An empty result means that no day is
    // singled out, so a move to any other day snaps.
    EXPECT_EQ(UsageHistory::snapDays(week, 296), std::nullopt);
    EXPECT_TRUE(UsageHistory::snaps(2, 3, week, 296));

    const auto year = days(QDate(2024, 1, 1), 365);
    const auto snap = UsageHistory::snapDays(year, 296);
    ASSERT_TRUE(snap.has_value());
    QSet<int> labelled;
    for (int index : indexes(UsageHistory::axisTicks(year, 296)))
        labelled.insert(index);
    EXPECT_EQ(*snap, labelled);
    // Served again from the cache, and after it was emptied by other widths.
    for (int width = 200; width < 230; ++width)
        UsageHistory::snapDays(year, width);
    EXPECT_EQ(UsageHistory::snapDays(year, 296), snap);
    // The two zeros compare equal but differ in their bits, so a cache keyed on the width must not
    // let them lead to different answers.
    EXPECT_EQ(UsageHistory::snapDays(year, -0.0), UsageHistory::snapDays(year, 0.0));
}

TEST(SnapDays, MovesPastSnapDays) {
    struct Case {
        int from, to;
        std::optional<QSet<int>> days;
        bool snaps;
    };
    // The day being left does not count, while the day arrived at and the days passed over do, in
    // either direction. So 4 to 9 snaps for 5 or 9 but not for 4, and 9 to 4 snaps for 4 but not
    // for 9.
    const Case cases[] = {
        {3, 3, std::nullopt, false}, {3, 3, QSet<int>{3}, false}, {3, 4, std::nullopt, true},
        {4, 9, QSet<int>{5}, true},  {4, 9, QSet<int>{4}, false}, {9, 4, QSet<int>{4}, true},
        {9, 4, QSet<int>{9}, false}, {4, 9, QSet<int>{9}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UsageHistory::snaps(c.from, c.to, c.days), c.snaps) << c.from << "->" << c.to;
}

} // namespace
