/*
 * Checks the model behind the line chart, from the prepared plot to pointer handling, haptic ticks
 * and the axis labels below it. A chart is fed a history, a width and shared flags for focus,
 * hidden lines, reveal and hover; prepared() then gives the series, total, scale and budget to
 * draw. Changing a flag changes what prepared() returns, so the tests set flags and read it again.
 * Pure rules such as budgetLine() and nearestDay() are called directly with tables of cases.
 */
#include "charts/HistoryLineModel.h"

#include "ChartHistories.h"
#include "charts/Haptics.h"
#include "charts/HistoryAxisModel.h"
#include "charts/HoverFlags.h"
#include "support/TestEnvironment.h"
#include "ui/Flag.h"
#include "ui/ViewTestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using ChartHistories::days;
using ChartHistories::make;

// The range totals are 22 for a, 16 for b and 5 for c, so the ranked order is a, b, c.
const UsageHistory week = make(
    days(7),
    {{"a", {5, 1, 2, 8, 3, 1, 2}}, {"b", {1, 4, 2, 1, 1, 6, 1}}, {"c", {0, 1, 1, 1, 0, 1, 1}}});

// A chart as its QML view makes it: own hover boxes and focus, laid out 300 points wide.
struct Chart {
    // The model is given pointers to these flags. They are declared before it, so they are
    // destroyed after it.
    Flag focus;
    Flag hidden{QStringList()};
    Flag reveal{false};
    HoverFlags hover;
    HistoryLineModel line;

    // Without own toggles the model never gets a hidden flag. componentComplete() comes last, as
    // in QML, once all properties are set.
    explicit Chart(const UsageHistory& history, bool ownToggles = true, bool revealed = false) {
        reveal.setValue(revealed);
        line.setFocus(&focus);
        if (ownToggles)
            line.setHidden(&hidden);
        line.setReveal(&reveal);
        line.setHover(&hover);
        line.setHistory(history);
        line.setWidth(300);
        line.componentComplete();
    }
    std::optional<int> day() { return HoverFlags::index(*hover.day()); }
    std::optional<int> card() { return HoverFlags::index(*hover.card()); }
};

TEST(HistoryLineModel, HidingLinesNeverMovesTheTotalsOrTheScale) {
    TestEnvironment::pinLocale();
    Chart chart(week);
    // Kept by value, so it still holds the first result after the flags change.
    const HistoryLineModel::Prepared before = chart.line.prepared();
    EXPECT_EQ(before.plot.series.size(), 3u);
    EXPECT_FALSE(before.plot.totalDot);

    chart.hidden.setValue(QStringList{"a", "c"});
    const HistoryLineModel::Prepared& one = chart.line.prepared();
    ASSERT_EQ(one.plot.series.size(), 1u);
    EXPECT_EQ(one.plot.series[0].id, "b");
    EXPECT_EQ(one.plot.total, before.plot.total);
    EXPECT_EQ(one.scale, before.scale);
    // The legend keeps every group, so hidden ones can be shown again.
    EXPECT_EQ(one.ranked.size(), 3u);

    chart.hidden.setValue(QStringList{"a", "b", "c"});
    EXPECT_TRUE(chart.line.prepared().plot.series.empty());
    // With every series hidden the total is all that is left, and it gets its end dot.
    EXPECT_TRUE(chart.line.prepared().plot.totalDot);
    EXPECT_EQ(chart.line.prepared().scale, before.scale);
}

TEST(HistoryLineModel, TheFocusedLineIsDrawnLastAndAFocusOnAHiddenLineCountsForNothing) {
    TestEnvironment::pinLocale();
    Chart chart(week);
    // The ranked order a, b, c becomes b, c, a.
    chart.focus.setValue(QStringLiteral("a"));
    const auto& plot = chart.line.prepared().plot;
    EXPECT_EQ(plot.focused, QStringLiteral("a"));
    ASSERT_EQ(plot.series.size(), 3u);
    EXPECT_EQ(plot.series.back().id, "a");
    EXPECT_EQ(plot.series.front().id, "b"); // the others keep their ranked order

    chart.hidden.setValue(QStringList{"a"});
    EXPECT_FALSE(chart.line.prepared().plot.focused);
}

TEST(HistoryLineModel, BudgetLineRules) {
    TestEnvironment::pinLocale();
    const std::vector<double> totals{2, 4, 3};
    BudgetPace pace{};
    // The highest spend is 4, so an allowance of 50 would stretch the scale while one of 3 fits
    // inside it.
    const std::vector<std::optional<double>> high{50, std::nullopt, 50};
    const std::vector<std::optional<double>> low{3, 3, 3};
    struct Case {
        const char* name;
        HistoryMetric metric;
        std::vector<std::optional<double>> allowances;
        bool ownToggles;
        bool drawn;
    };
    for (const Case& c : {
             Case{"tokens never", HistoryMetric::tokens, low, false, false},
             Case{"usage section stretches", HistoryMetric::cost, high, false, true},
             Case{"own toggles drop a stretching budget", HistoryMetric::cost, high, true, false},
             Case{"own toggles keep one inside the scale", HistoryMetric::cost, low, true, true},
         }) {
        const auto budget =
            HistoryLineModel::budgetLine(c.metric, totals, {pace, c.allowances}, c.ownToggles);
        // The pace and the allowances are returned together or not at all.
        EXPECT_EQ(budget.pace.has_value(), c.drawn) << c.name;
        EXPECT_EQ(!budget.allowances.empty(), c.drawn) << c.name;
    }
    // Allowances without a pace draw nothing, even where the line would fit.
    EXPECT_FALSE(
        HistoryLineModel::budgetLine(HistoryMetric::cost, totals, {std::nullopt, low}, false).pace);

    // A budget far above the spend grows the scale to hold it.
    const UsageHistory three = make(days(3), {{"a", totals}});
    const auto stretched = HistoryLineModel::prepare(three, HistoryMetric::cost, {}, {pace, high},
                                                     std::nullopt, false);
    EXPECT_GE(stretched.scale.yMax, 50);
    ASSERT_EQ(stretched.plot.budget.size(), 3u);
    // A day without an allowance stays empty in the plot rather than becoming 0.
    EXPECT_FALSE(stretched.plot.budget[1]);
    // Plot values are fractions of the top of the scale, not amounts.
    EXPECT_DOUBLE_EQ(*stretched.plot.budget[0], 50 / stretched.scale.yMax);
}

TEST(HistoryLineModel, NearestDayTakesTheEarlierOfTwoAsNear) {
    TestEnvironment::pinLocale();
    // Seven days over 300 points: 43 points apart from x = 40.
    struct Case {
        double x;
        std::optional<int> day;
    };
    // Days 0 and 1 lie at 40 and 83, so 61.5 is exactly halfway and goes to day 0. Positions
    // outside the plot, such as 0 and 500, go to the first or last day.
    for (const Case& c :
         {Case{0, 0}, Case{40, 0}, Case{61.5, 0}, Case{61.6, 1}, Case{83, 1}, Case{500, 6}})
        EXPECT_EQ(HistoryLineModel::nearestDay(c.x, 7, 300), c.day) << c.x;
    // One day is nearest wherever the pointer is; with no days there is no answer.
    EXPECT_EQ(HistoryLineModel::nearestDay(10, 1, 300), 0);
    EXPECT_EQ(HistoryLineModel::nearestDay(10, 0, 300), std::nullopt);
}

TEST(HistoryLineModel, TheCardKeepsTheLastDayAfterThePointerLeaves) {
    TestEnvironment::pinLocale();
    Chart chart(week);
    // 83 is the exact position of day 1, which both boxes take. Leaving clears only the day box,
    // so the card still has content to show.
    chart.line.hoverAt(83);
    EXPECT_EQ(chart.day(), 1);
    EXPECT_EQ(chart.card(), 1);
    chart.line.hoverLeft();
    EXPECT_EQ(chart.day(), std::nullopt);
    EXPECT_EQ(chart.card(), 1);

    // Hovering an empty plot changes nothing.
    Chart empty(UsageHistory{});
    empty.line.hoverAt(100);
    EXPECT_EQ(empty.day(), std::nullopt);
}

// Counts haptic ticks through a replaced performer. Haptics keeps its state outside any object, so
// it is reset before and after each test.
struct HapticsCount : ::testing::Test {
    ViewTestEnvironment env;
    int ticks = 0;
    void SetUp() override {
        Haptics::resetForTesting();
        Haptics::setEnabled(true);
        Haptics::setPerformer([this](Haptics::Pattern) { ++ticks; });
    }
    void TearDown() override {
        // The performer captures this fixture and must be gone before the fixture is destroyed.
        Haptics::setPerformer({});
        Haptics::resetForTesting();
    }
    // Moves across every day of the chart, one day at a time, slower than the throttle.
    std::vector<int> drag(Chart& chart, int days) {
        std::vector<int> ticked;
        // 42 points are the 40 left of the first day and the 2 right of the last; seven days give
        // steps of 43.
        const double step = (300.0 - 42) / (days - 1);
        for (int d = 0; d < days; ++d) {
            const int before = ticks;
            chart.line.hoverAt(40 + d * step);
            // Advances the test time between moves; without it the throttle could swallow the tick
            // of the next day.
            env.advance(50);
            if (ticks > before)
                ticked.push_back(d);
        }
        return ticked;
    }
};

TEST_F(HapticsCount, WideDaysTickOnEveryChangeNarrowOnesOnlyAtLabelledDays) {
    TestEnvironment::pinLocale();
    Chart seven(week);
    // Day 0 is missing because the first hover has no earlier day to change from.
    EXPECT_EQ(drag(seven, 7), (std::vector<int>{1, 2, 3, 4, 5, 6}));

    std::vector<double> spend(90, 1);
    Chart ninety(make(days(90), {{"a", spend}}));
    const std::vector<int> ticked = drag(ninety, 90);
    // Ninety days over 258 points are about 2.9 points apart, too narrow for a tick on each one.
    const auto snaps = UsageHistory::snapDays(days(90), 300 - 42);
    ASSERT_TRUE(snaps);
    std::vector<int> labelled(snaps->begin(), snaps->end());
    std::sort(labelled.begin(), labelled.end());
    // Day 0 is labelled, but the drag starts there and gives no tick. The list is sorted because
    // the ticks come in day order.
    labelled.erase(std::remove(labelled.begin(), labelled.end(), 0), labelled.end());
    EXPECT_EQ(ticked, labelled);
    EXPECT_LT(ticked.size(), 20u);
}

TEST(HistoryLineModel, MarksOfTheHoveredDay) {
    TestEnvironment::pinLocale();
    UsageHistory h = make(days(3), {{"a", {1, 2, 3}}, {"b", {2, 2, 2}}});
    h.groups[1].spendByDay = {2, 2}; // shorter than the days: no dot past its end
    Chart chart(h);
    EXPECT_FALSE(chart.line.marks(std::nullopt));
    // Three days have indexes 0 to 2, so 3 is past the end and gets no marks, just like no day at
    // all.
    EXPECT_FALSE(chart.line.marks(3));

    auto marks = chart.line.marks(2);
    ASSERT_TRUE(marks);
    // The last day stands at the right end of the span, 40 + 258.
    EXPECT_DOUBLE_EQ(marks->x, 298);
    EXPECT_TRUE(marks->showsLines);
    ASSERT_EQ(marks->dots.size(), 1u); // only a's dot
    EXPECT_EQ(marks->dots[0].color, QColor(QRgb(h.groups[0].lineHex())));
    EXPECT_DOUBLE_EQ(marks->dots[0].center.y(),
                     HistoryLineModel::y(chart.line.prepared().scale, 3));

    // The day still has marks when all lines are hidden; they only stop showing lines.
    chart.hidden.setValue(QStringList{"a", "b"});
    EXPECT_FALSE(chart.line.marks(2)->showsLines);
}

TEST(HistoryLineModel, AccessibilityValueListsEveryDayWithItsTotal) {
    TestEnvironment::pinLocale();
    Chart chart(make(days(3), {{"a", {1, 2.5, 0}}}));
    EXPECT_EQ(chart.line.accessibilityValue(), "Mar 1 $1.00, Mar 2 $2.50, Mar 3 $0.00");
}

TEST(HistoryLineModel, ARevealIsTakenByTheFirstChartThatShows) {
    TestEnvironment::pinLocale();
    Chart first(week, true, true);
    // A requested reveal holds the chart back until appear() is called, which also clears the
    // shared flag.
    EXPECT_FALSE(first.line.appeared());
    EXPECT_TRUE(first.line.prepared().plot.drawIn);
    first.line.appear();
    EXPECT_TRUE(first.line.appeared());
    EXPECT_FALSE(first.reveal.value().toBool());

    // A chart made afterwards with the same (now cleared) request shows at once.
    HistoryLineModel second;
    second.setReveal(&first.reveal);
    second.setHistory(week);
    second.componentComplete();
    EXPECT_TRUE(second.appeared());
    EXPECT_FALSE(second.prepared().plot.drawIn);
}

TEST(HistoryLineModel, TheGridFollowsTheScaleAndMetric) {
    TestEnvironment::pinLocale();
    Chart chart(week);
    const QString cost = chart.line.prepared().gridIdentity;
    ASSERT_GT(chart.line.grid()->count(), 0);
    // Row keys begin with the grid identity, so another metric or scale gives the rows new keys
    // instead of moving the old ones.
    EXPECT_TRUE(chart.line.grid()->rows().front().key.startsWith(cost));
    EXPECT_EQ(chart.line.grid()->rows().front().fields.value("label").toString().front(), '$');
    chart.line.setMetricName("tokens");
    EXPECT_NE(chart.line.prepared().gridIdentity, cost);
    EXPECT_FALSE(chart.line.grid()->rows().front().key.startsWith(cost));
    EXPECT_FALSE(chart.line.prepared().pace);
}

TEST(HistoryLineModel, TheRevisionChangesWithTheContentOnly) {
    TestEnvironment::pinLocale();
    Chart chart(week);
    // Hover and focus leave the revision alone; hiding a line changes what is plotted and so must
    // move it.
    const int revision = chart.line.revision();
    chart.line.hoverAt(100);
    chart.focus.setValue(QStringLiteral("a"));
    EXPECT_EQ(chart.line.revision(), revision);
    chart.hidden.setValue(QStringList{"b"});
    EXPECT_NE(chart.line.revision(), revision);
}

TEST(HistoryAxisModel, LabelsStandUnderTheirDays) {
    TestEnvironment::pinLocale();
    EXPECT_TRUE(HistoryAxisModel::ticks({}, 300).empty());
    // A single day stands at the left edge of the plot, at 40.
    EXPECT_EQ(HistoryAxisModel::ticks({"2025-03-04"}, 300),
              (QList<HistoryAxisTick>{{40, "Mar 4"}}));
    // Narrower than the gutter and the right edge: no span, every label at the first day.
    for (const HistoryAxisTick& t : HistoryAxisModel::ticks({"2025-03-04", "2025-03-05"}, 30))
        EXPECT_DOUBLE_EQ(t.x, 40);
    const auto week = HistoryAxisModel::ticks({"2025-03-04", "2025-03-05", "2025-03-06"}, 300);
    ASSERT_EQ(week.size(), 3);
    EXPECT_DOUBLE_EQ(week.back().x, 298);
    // A later day of the same month shows its number alone.
    EXPECT_EQ(week[1].label, "5");
}

} // namespace
