/*
 * Checks the donut's geometry, its percentages, the focus shown in its centre and the rows beside
 * it. The static segments(), share() and cardHeight() are tested on plain values, while the other
 * tests give a live model a history and then change its pinned and hover boxes or its metric. The
 * same model is read again after each change, so the order of the steps within a test matters.
 */
#include "charts/HistoryDonutModel.h"

#include "ChartHistories.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using ChartHistories::days;
using ChartHistories::make;

TEST(HistoryDonutModel, SegmentsLeaveAGapAtTheirEnds) {
    TestEnvironment::pinLocale();
    const UsageHistory one = make(days(1), {{"a", {5}}});
    auto single =
        HistoryDonutModel::segments(one.ranked(HistoryMetric::cost), HistoryMetric::cost, "a");
    ASSERT_EQ(single.size(), 1u);
    EXPECT_DOUBLE_EQ(single[0].start, 0);
    // Positions are fractions of a full turn. One group owns the whole turn and still gives up the
    // gap at its end, so the ring never closes.
    EXPECT_DOUBLE_EQ(single[0].end, 1 - 0.016 / 3.14159265358979323846);
    EXPECT_TRUE(single[0].active);

    // A sliver still shows; the next segment keeps its true start.
    const UsageHistory three = make(days(1), {{"a", {1000}}, {"b", {1}}, {"c", {999}}});
    auto s =
        HistoryDonutModel::segments(three.ranked(HistoryMetric::cost), HistoryMetric::cost, "a");
    ASSERT_EQ(s.size(), 3u);
    EXPECT_DOUBLE_EQ(s[0].end, 0.5 - HistoryDonutModel::gap);
    EXPECT_DOUBLE_EQ(s[1].start, 0.5);
    EXPECT_DOUBLE_EQ(s[2].start, 0.5 + 999.0 / 2000);
    // The share of b is 1 / 2000 = 0.0005 of the turn. Taking a gap off that would leave less than
    // nothing, so the minimum length is used.
    EXPECT_DOUBLE_EQ(s[2].end, s[2].start + HistoryDonutModel::minimumSegment);
    EXPECT_FALSE(s[1].active);
}

TEST(HistoryDonutModel, SharesRoundOnTheirOwn) {
    TestEnvironment::pinLocale();
    // 1 / 8 is 12.5%, and the half rounds up.
    EXPECT_EQ(HistoryDonutModel::share(1, 8), "13%");
    EXPECT_EQ(HistoryDonutModel::share(5, 5), "100%");
    // Shares are not adjusted to add up: three equal parts read 33% each, 99% together.
    EXPECT_EQ(HistoryDonutModel::share(1, 3), "33%");
    // A zero total gives 0% rather than a division by zero.
    EXPECT_EQ(HistoryDonutModel::share(0, 0), "0%");
}

TEST(HistoryDonutModel, HoverWinsOverThePinAndAMissingPinStillDims) {
    TestEnvironment::pinLocale();
    const UsageHistory h = make(days(1), {{"a", {6}}, {"b", {3}}, {"c", {1}}});
    HistoryDonutModel donut;
    donut.setHistory(h);
    // With nothing hovered or pinned the centre shows the first group, 6 of 10, without counting
    // as focused.
    EXPECT_EQ(donut.share(), "60%");
    EXPECT_FALSE(donut.focused());

    donut.pinned()->setValue("b");
    donut.hover()->setValue("c");
    EXPECT_EQ(donut.share(), "10%");
    EXPECT_EQ(donut.name(), "Model c");
    // An invalid QVariant means nothing is hovered, so the pinned b shows again with 3 of 10.
    donut.hover()->setValue(QVariant());
    EXPECT_EQ(donut.share(), "30%");
    EXPECT_TRUE(donut.focused());

    donut.pinned()->setValue("gone");
    EXPECT_EQ(donut.share(), "60%"); // the first group, and the rest dimmed
    EXPECT_TRUE(donut.focused());
    EXPECT_TRUE(donut.shownSegments()[0].active);
    EXPECT_EQ(donut.accessibilityValue(), "Model a $6.00, Model b $3.00, Model c $1.00");
}

TEST(HistoryDonutModel, TheOtherRowCountsWhatItsCardListsTheMembersWithValue) {
    TestEnvironment::pinLocale();
    // The two numbers are cost and tokens: m1 and m3 have only cost, m2 has only tokens.
    const std::vector<UsageHistory::Member> members{
        {"m1", "Member one", 2, 0}, {"m2", "Member two", 0, 10}, {"m3", "Member three", 1, 0}};
    const UsageHistory h = make(days(1), {{"a", {5}}, {"other", {3}, true}}, members);
    HistoryDonutModel donut;
    donut.setHistory(h);
    const auto& rows = donut.rows()->rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[1].fields.value("isOther").toBool());
    EXPECT_EQ(rows[1].fields.value("label").toString(), "Other");
    EXPECT_EQ(rows[1].fields.value("count").toInt(), 2) << "the member at $0 is not listed";
    // -1 marks a row that has no member card.
    EXPECT_EQ(rows[0].fields.value("count").toInt(), -1);
    ASSERT_EQ(donut.members().size(), 2);
    EXPECT_EQ(donut.members()[1].label, "Member three");
    // 26 points for each listed member plus 12 around them, here 64.
    EXPECT_DOUBLE_EQ(donut.cardHeight(), 2 * 26 + 12);

    // With no members to list, under this metric or at all, an Other group is an ordinary row.
    donut.setMetricName("tokens");
    // Only m2 has tokens, so the list and the count both shrink to one.
    ASSERT_EQ(donut.members().size(), 1);
    EXPECT_EQ(donut.rows()->rows()[1].fields.value("count").toInt(), 1);
    HistoryDonutModel plain;
    plain.setHistory(make(days(1), {{"a", {5}}, {"other", {3}, true}}));
    EXPECT_FALSE(plain.rows()->rows()[1].fields.value("isOther").toBool());
    plain.setHistory(make(days(1), {{"a", {5}}, {"other", {3}, true}}, {{"m0", "Zero", 0, 0}}));
    EXPECT_FALSE(plain.rows()->rows()[1].fields.value("isOther").toBool());

    EXPECT_DOUBLE_EQ(HistoryDonutModel::cardHeight(3), 90);
    // Forty members would need 40 x 26 + 12 = 1052 points, so the height stops at 154.
    EXPECT_DOUBLE_EQ(HistoryDonutModel::cardHeight(40), 154);
}

TEST(HistoryDonutModel, AnEmptyHistoryDrawsOnlyTheTrack) {
    TestEnvironment::pinLocale();
    HistoryDonutModel donut;
    // The group exists but its spend is 0, which leaves no segment, no centre text and no row.
    donut.setHistory(make(days(1), {{"a", {0}}}));
    EXPECT_TRUE(donut.shownSegments().empty());
    EXPECT_FALSE(donut.hasCentre());
    EXPECT_EQ(donut.rows()->count(), 0);
}

} // namespace
