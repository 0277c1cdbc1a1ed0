/*
 * Checks how the line chart becomes points and layers. The sampling functions turn fractions of
 * the scale into screen points inside a frame, and HistoryPlotLayers keeps the drawn lines, dots
 * and area and moves them from one model to the next. The layers are passed the time with each
 * call, so the tests step a clock by hand and read exact values midway and at the end of an
 * animation. A layout has to come before anything can be drawn.
 */
#include "charts/HistoryPlotLayers.h"
#include "charts/HistoryPlotPoints.h"

#include <gtest/gtest.h>

namespace {

using HistoryPlotPoints::Frame;
using HistoryPlotPoints::sampleCount;

// A 300 x 100 plot with the line chart's gutter and top: days from x = 40 to 298.
const Frame frame = Frame::of({300, 100}, 38, 8);

TEST(HistoryPlotPoints, OneDayIsAFlatLineAcrossTheWholeWidth) {
    for (const std::vector<double>& values : {std::vector<double>{}, std::vector<double>{0.5}}) {
        const auto points = HistoryPlotPoints::sample(values, frame);
        ASSERT_EQ(points.size(), std::size_t(sampleCount));
        // The plot runs from y = 99 at the bottom to 8 at the top, 91 points high. A value of 0.5
        // lies at 53.5, and a missing value is drawn at the bottom.
        const double y = values.empty() ? 99 : 99 - 91 * 0.5;
        EXPECT_DOUBLE_EQ(points.front().x(), 40);
        EXPECT_DOUBLE_EQ(points.back().x(), 298);
        for (const QPointF& p : points)
            EXPECT_DOUBLE_EQ(p.y(), y);
    }
}

TEST(HistoryPlotPoints, FewDaysPassThroughEveryDayWithCurvesBetween) {
    const std::vector<double> values{0.1, 0.9, 0.3, 0.3, 0.7, 0, 1, 0.5, 0.2, 0.6};
    const auto points = HistoryPlotPoints::sample(values, frame);
    ASSERT_EQ(points.size(), std::size_t(sampleCount));
    const double dayWidth = 258.0 / 9;
    for (std::size_t day = 0; day < values.size(); ++day) {
        const QPointF at(40 + day * dayWidth, frame.y(values[day]));
        // Each day must be one of the samples itself, not just lie near the curve, or its peak
        // would be cut off.
        const bool hit = std::any_of(points.begin(), points.end(), [&](const QPointF& p) {
            return std::abs(p.x() - at.x()) < 1e-9 && std::abs(p.y() - at.y()) < 1e-9;
        });
        EXPECT_TRUE(hit) << "day " << day;
    }
    // Between days the line stays within its two days and runs forward.
    for (std::size_t i = 1; i < points.size(); ++i) {
        EXPECT_GE(points[i].x(), points[i - 1].x());
        // k is the day to the left of the point. It stops at 8 so that the last point, at 298,
        // still has a day k + 1 to compare with.
        const int k = std::min(int((points[i].x() - 40) / dayWidth), 8);
        const double lo = std::min(frame.y(values[k]), frame.y(values[k + 1]));
        const double hi = std::max(frame.y(values[k]), frame.y(values[k + 1]));
        // A curve that overshoots would show values higher or lower than either day had.
        EXPECT_GE(points[i].y(), lo - 1e-9);
        EXPECT_LE(points[i].y(), hi + 1e-9);
    }
}

TEST(HistoryPlotPoints, AYearKeepsEveryPeakAtItsOwnDay) {
    // A quiet year with a spike every 9 days, and spikes on the two days beside each end.
    std::vector<double> values(365, 0.1);
    // Days 1 and 363 lie right beside the ends, 0 and 364, where a sampler that treats the ends
    // specially could drop them.
    std::vector<int> peaks{1, 363};
    for (int d = 5; d < 360; d += 9)
        peaks.push_back(d);
    for (int d : peaks)
        values[d] = 0.8;
    const auto points = HistoryPlotPoints::sample(values, frame);
    const double dayWidth = 258.0 / 364;
    for (int d : peaks) {
        // The sample must have both the day's own x and its full height. A peak that was averaged
        // or moved to a neighbouring day fails.
        const bool kept = std::any_of(points.begin(), points.end(), [&](const QPointF& p) {
            return std::abs(p.x() - (40 + d * dayWidth)) < 1e-9 &&
                   std::abs(p.y() - frame.y(0.8)) < 1e-9;
        });
        EXPECT_TRUE(kept) << "day " << d;
    }
}

TEST(HistoryPlotPoints, ValuesOutsideThePlotAreClamped) {
    EXPECT_DOUBLE_EQ(frame.y(-2), 99);
    // NaN compares false with everything, so a plain range check does not catch it; it goes to the
    // bottom like a value that is too low.
    EXPECT_DOUBLE_EQ(frame.y(std::nan("")), 99);
    EXPECT_DOUBLE_EQ(frame.y(7), 8);
    // A narrow plot has no span: every day sits at its left edge.
    const Frame narrow = Frame::of({30, 100}, 38, 8);
    // The gutter alone is wider than 30 points, and the span stops at 0 instead of turning
    // negative.
    EXPECT_EQ(narrow.span, 0);
    for (const QPointF& p : HistoryPlotPoints::sample({0.2, 0.4, 0.6}, narrow))
        EXPECT_DOUBLE_EQ(p.x(), 40);
}

TEST(HistoryPlotPoints, BudgetRunsBetweenItsKnownDays) {
    using B = std::vector<std::optional<double>>;
    // Only days 1 and 4 are known. The days between are filled in evenly, (0.7 - 0.4) / 3 = 0.1
    // each, and nothing is added before the first or after the last known day.
    auto run = HistoryPlotPoints::budgetRun(
        {std::nullopt, 0.4, std::nullopt, std::nullopt, 0.7, std::nullopt});
    ASSERT_TRUE(run);
    EXPECT_EQ(run->from, 1);
    // The full number of days is kept next to the run, because the spacing on screen depends on
    // it.
    EXPECT_EQ(run->of, 6);
    ASSERT_EQ(run->values.size(), 4u);
    EXPECT_DOUBLE_EQ(run->values[1], 0.5);
    EXPECT_DOUBLE_EQ(run->values[2], 0.6);
    // Drawn under its days: day 1 to day 4 of six.
    const auto points = HistoryPlotPoints::sample(run->values, frame, run->from, run->of);
    // Six days are 258 / 5 = 51.6 points apart, so the run goes from 91.6 to 246.4.
    EXPECT_DOUBLE_EQ(points.front().x(), 40 + 258.0 / 5);
    EXPECT_DOUBLE_EQ(points.back().x(), 40 + 4 * 258.0 / 5);

    // A line needs two known days; one or none gives no run.
    for (const B& hidden : {B{}, B{std::nullopt}, B{std::nullopt, 0.3, std::nullopt}})
        EXPECT_FALSE(HistoryPlotPoints::budgetRun(hidden));
}

// --- layers

struct Layers : ::testing::Test {
    HistoryPlotLayers layers{38, 8};
    // The time in seconds, moved only by wait().
    double t = 100;
    void SetUp() override { layers.layout({300, 100}, t, false); }
    void apply(const HistoryPlotModel& m, bool animated = true, bool reduce = false) {
        layers.apply(m, animated, t, reduce);
    }
    // settle() lets finished animations end, which is also when a line that has faded out is
    // dropped.
    void wait(double seconds) {
        t += seconds;
        layers.settle(t);
    }
    // Every series has the same values, and colours are handed out by position, so an id listed at
    // another place gets another colour.
    static HistoryPlotModel lines(std::vector<QString> ids) {
        HistoryPlotModel m;
        std::uint32_t hex = 0x102030;
        for (const QString& id : ids)
            m.series.push_back({id, hex++, {0.2, 0.5, 0.4}});
        m.total = {0.6, 0.9, 0.8};
        return m;
    }
};

TEST_F(Layers, AnEmptyModelShowsNothingAndAnEqualModelDoesNoWork) {
    apply(HistoryPlotModel{});
    wait(1);
    EXPECT_TRUE(layers.picture(t).items.empty());

    const HistoryPlotModel m = lines({"a"});
    // apply() returns whether the model led to any work. The second call passes an equal model and
    // must not start an animation.
    EXPECT_TRUE(layers.apply(m, true, t, false));
    wait(1);
    EXPECT_FALSE(layers.animating(t));
    EXPECT_FALSE(layers.apply(m, true, t, false));
    EXPECT_FALSE(layers.animating(t));
}

TEST_F(Layers, FocusWidensOneLineAndDimsTheOthers) {
    apply(lines({"a", "b"}));
    wait(1);
    HistoryPlotModel focused = lines({"b", "a"}); // the chart moves the focused line last
    focused.focused = "a";
    apply(focused);
    // Halfway through the change the width lies between 1.7 and 2.4; after another 0.09 s it has
    // arrived.
    wait(0.09);
    EXPECT_GT(layers.line("a", t)->width, 1.7);
    EXPECT_LT(layers.line("a", t)->width, 2.4);
    wait(0.09);
    EXPECT_DOUBLE_EQ(layers.line("a", t)->width, 2.4);
    EXPECT_DOUBLE_EQ(layers.line("a", t)->opacity, 1);
    EXPECT_DOUBLE_EQ(layers.line("b", t)->opacity, 0.18);
    EXPECT_DOUBLE_EQ(layers.lineDot("b", t)->opacity, 0.18);
    // The height of a line follows its focus, so it is painted over the dimmed ones.
    EXPECT_GT(layers.line("a", t)->z, layers.line("b", t)->z);
    // Beside a focused line the total line is strong.
    EXPECT_DOUBLE_EQ(layers.totalLine(t).width, 1.6);
    EXPECT_DOUBLE_EQ(layers.totalLine(t).opacity, 1);

    apply(lines({"a", "b"}));
    wait(0.2);
    EXPECT_DOUBLE_EQ(layers.line("a", t)->width, 1.7);
    EXPECT_DOUBLE_EQ(layers.line("b", t)->opacity, 1);
    EXPECT_DOUBLE_EQ(layers.totalLine(t).width, 1.4);
    EXPECT_DOUBLE_EQ(layers.totalLine(t).opacity, 0.85);
}

TEST_F(Layers, EmphasizedTotalLiesAboveSubduedSeries) {
    HistoryPlotModel m = lines({"a", "b"});
    m.emphasizeTotal = true;
    m.totalDot = true;
    apply(m, false);
    // An emphasized total is wider, white and above the series, while the series become thinner
    // and half transparent.
    EXPECT_DOUBLE_EQ(layers.totalLine(t).width, 2.0);
    EXPECT_EQ(layers.totalLine(t).color, QColor(Qt::white));
    EXPECT_DOUBLE_EQ(layers.totalLine(t).z, 4);
    EXPECT_DOUBLE_EQ(layers.totalDot(t).z, 4.5);
    EXPECT_DOUBLE_EQ(layers.line("a", t)->width, 1.5);
    EXPECT_DOUBLE_EQ(layers.line("a", t)->opacity, 0.5);
    // The items are listed in painting order, so the last one is on top.
    const auto items = layers.picture(t).items;
    ASSERT_FALSE(items.empty());
    EXPECT_TRUE(items.back().dot); // the total dot on top of everything
    EXPECT_DOUBLE_EQ(items.back().z, 4.5);
}

TEST_F(Layers, WithoutSeriesTheTotalStandsAloneOverItsArea) {
    HistoryPlotModel m = lines({"a"});
    apply(m, false);
    // While there are series the area below the total stays invisible.
    EXPECT_DOUBLE_EQ(layers.areaOpacity(t), 0);
    m.series.clear();
    m.totalDot = true;
    apply(m);
    wait(0.2);
    EXPECT_DOUBLE_EQ(layers.totalLine(t).width, 1.6);
    EXPECT_DOUBLE_EQ(layers.totalLine(t).opacity, 1);
    EXPECT_DOUBLE_EQ(layers.areaOpacity(t), 1);
    EXPECT_DOUBLE_EQ(layers.totalDot(t).opacity, 1);
    // The dot marks the last day: x at the right end and y from the last total, 0.8.
    EXPECT_DOUBLE_EQ(layers.totalDot(t).center.x(), 298);
    EXPECT_DOUBLE_EQ(layers.totalDot(t).center.y(), frame.y(0.8));
    // The line that went away is gone once it has faded.
    EXPECT_FALSE(layers.line("a", t));
}

TEST_F(Layers, ALineThatReturnsBeforeItFadedKeepsItsLayers) {
    apply(lines({"a", "b"}));
    wait(1);
    apply(lines({"a"}));
    EXPECT_TRUE(layers.leaving("b"));
    wait(0.1);
    // Taken in the middle of the fade, to prove below that the returning line goes on from this
    // opacity rather than starting at 0.
    const double midway = layers.line("b", t)->opacity;
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 1);
    apply(lines({"a", "b"}));
    // Coming back must cancel the pending removal, or the line would vanish when the first fade
    // was due to end.
    EXPECT_FALSE(layers.leaving("b"));
    wait(0.1); // past the end of the first fade
    ASSERT_TRUE(layers.line("b", t));
    EXPECT_GT(layers.line("b", t)->opacity, midway);
    wait(1);
    EXPECT_DOUBLE_EQ(layers.line("b", t)->opacity, 1);

    // Without animation it goes at once.
    apply(lines({"a"}), false);
    EXPECT_FALSE(layers.line("b", t));
}

TEST_F(Layers, PathsSpringFromWhereTheyAreOnScreen) {
    HistoryPlotModel low;
    low.total = {0.1, 0.1};
    HistoryPlotModel high;
    high.total = {0.9, 0.9};
    apply(low, false);
    apply(high);
    wait(0.05);
    // Both totals are flat, so any sample would do. Screen y grows downwards: the path moves from
    // 89.9 up to 17.1 and must be between the two.
    const double between = layers.totalLine(t).points[80].y();
    EXPECT_LT(between, frame.y(0.1));
    EXPECT_GT(between, frame.y(0.9));
    // Retargeted mid-way: it starts again from where it is.
    apply(low);
    // Read at the same time as the new target is set, so any difference would be a visible jump.
    EXPECT_DOUBLE_EQ(layers.totalLine(t).points[80].y(), between);
    // Two seconds are enough for the spring to come to rest exactly on its target.
    wait(2);
    EXPECT_DOUBLE_EQ(layers.totalLine(t).points[80].y(), frame.y(0.1));
    EXPECT_FALSE(layers.animating(t));

    // Not animated (or before the first layout's size is known) it jumps.
    apply(high, false);
    EXPECT_DOUBLE_EQ(layers.totalLine(t).points[80].y(), frame.y(0.9));
}

TEST_F(Layers, AHiddenBudgetLineShowsUpInPlace) {
    HistoryPlotModel m = lines({"a"});
    apply(m, false);
    // The budget line can be read before it has any days; it is just fully transparent.
    EXPECT_DOUBLE_EQ(layers.budgetLine(t).opacity, 0);
    m.budget = {std::nullopt, 0.4, std::nullopt, std::nullopt, 0.7, std::nullopt};
    apply(m);
    // The path is in place at once; only the opacity moves.
    const auto points = layers.budgetLine(t).points;
    EXPECT_DOUBLE_EQ(points.front().y(), frame.y(0.4));
    EXPECT_DOUBLE_EQ(points.back().y(), frame.y(0.7));
    wait(0.2);
    EXPECT_DOUBLE_EQ(layers.budgetLine(t).opacity, 0.95);
    EXPECT_TRUE(layers.budgetLine(t).dashed);
    // One known day hides it again.
    m.budget = {std::nullopt, 0.5};
    apply(m);
    wait(0.2);
    EXPECT_DOUBLE_EQ(layers.budgetLine(t).opacity, 0);
}

TEST_F(Layers, TheDrawInRunsOnceWhenATotalFirstArrives) {
    HistoryPlotModel m;
    m.drawIn = true;
    // A model without a total does not use up the one draw-in, even when it asks for it.
    apply(m);
    EXPECT_FALSE(layers.drewIn()); // nothing to draw yet
    m = lines({"a"});
    m.drawIn = true;
    apply(m);
    EXPECT_TRUE(layers.drewIn());
    // The draw-in has started but no part of the stroke is visible yet.
    EXPECT_DOUBLE_EQ(layers.totalLine(t).strokeEnd, 0);
    // After 0.47 s the stroke is partly drawn and the dots are still hidden; 0.5 s later both are
    // complete.
    wait(0.12 + 0.35);
    const double half = layers.totalLine(t).strokeEnd;
    EXPECT_GT(half, 0.3);
    EXPECT_LT(half, 0.7);
    EXPECT_DOUBLE_EQ(layers.lineDot("a", t)->opacity, 0); // dots come last
    wait(0.5);
    EXPECT_DOUBLE_EQ(layers.totalLine(t).strokeEnd, 1);
    EXPECT_DOUBLE_EQ(layers.lineDot("a", t)->opacity, 1);

    // Later models asking for it do nothing more.
    m.total = {0.1, 0.2, 0.3};
    apply(m);
    EXPECT_DOUBLE_EQ(layers.totalLine(t).strokeEnd, 1);
}

TEST_F(Layers, LessMotionSkipsTheDrawIn) {
    HistoryPlotModel m = lines({"a"});
    m.drawIn = true;
    apply(m, false, true);
    // The draw-in counts as done although nothing moved, so the line is complete at once.
    EXPECT_TRUE(layers.drewIn());
    EXPECT_DOUBLE_EQ(layers.totalLine(t).strokeEnd, 1);
    EXPECT_FALSE(layers.animating(t));
}

TEST_F(Layers, BeforeTheFirstLayoutAModelIsOnlyKept) {
    // A separate object, because the fixture has already laid out its own layers.
    HistoryPlotLayers fresh(38, 8);
    HistoryPlotModel m = lines({"a"});
    m.drawIn = true;
    fresh.apply(m, true, t, false);
    EXPECT_FALSE(fresh.line("a", t));
    fresh.layout({300, 100}, t, false);
    // The first layout renders without animation, and may start the draw-in.
    EXPECT_DOUBLE_EQ(fresh.line("a", t)->points.front().y(), frame.y(0.2));
    EXPECT_TRUE(fresh.drewIn());
}

} // namespace
