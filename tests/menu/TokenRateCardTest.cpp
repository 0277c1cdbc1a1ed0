/*
 * Checks the plain functions behind the token rate card and its plot. Usage is turned into day
 * points and the history into table rows; headline, mix and chart lines are then derived from
 * these. A hovered day is passed as an optional index, and in the rows, mix and headline an index
 * beyond the days counts as no hover. Rates are dollars per million tokens. Locale, calendar and
 * current time are passed in where a text depends on them, so nothing has to be pinned globally.
 */
#include "menu/usage/TokenRateCard.h"

#include "charts/SegmentBar.h"
#include "cli/Wire.h"
#include "menu/usage/TokenRatePlot.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using namespace TokenRateCard;

const QLocale us(QLocale::English, QLocale::UnitedStates);
const QString dash = QStringLiteral("\u2014");

// The id serves as the label as well. Input and cached tokens may be left out, which gives a group
// with empty series for them.
UsageHistory::Group group(const char* id, std::vector<double> spend, std::vector<double> tokens,
                          std::vector<double> input = {}, std::vector<double> cached = {}) {
    UsageHistory::Group g;
    g.id = QString::fromLatin1(id);
    g.label = g.id;
    g.spendByDay = std::move(spend);
    g.tokensByDay = std::move(tokens);
    g.inputTokensByDay = std::move(input);
    g.cachedInputTokensByDay = std::move(cached);
    return g;
}

// Builds the dates and daily totals from the groups, so a test states only the groups. The first
// group sets the number of days, starting at 2025-06-01; a shorter group adds 0 on the days it
// lacks, and no groups give an empty history.
UsageHistory history(std::vector<UsageHistory::Group> groups) {
    UsageHistory h;
    h.groups = std::move(groups);
    const std::size_t n = h.groups.empty() ? 0 : h.groups.front().tokensByDay.size();
    for (std::size_t d = 0; d < n; ++d) {
        h.dates.push_back(QStringLiteral("2025-06-%1").arg(d + 1, 2, 10, QLatin1Char('0')));
        double tokens = 0;
        for (const auto& g : h.groups)
            tokens += d < g.tokensByDay.size() ? g.tokensByDay[d] : 0;
        h.tokensByDay.push_back(tokens);
    }
    h.mode = UsageHistory::Mode::line;
    return h;
}

Usage usage(const std::string& json) {
    return Wire::decode<Usage>(json);
}

// The first day costs $2 for 1M tokens, so its rate is 2, not the 9 that spend_usd would give.
// Token counts missing from the reply stay absent rather than becoming 0.
TEST(TokenRateCard, DayPoints) {
    const Usage u = usage(R"({"summary":{},"series":[
        {"date":"2025-06-01","estimated_usage_cost_usd":2,"spend_usd":9,"total_tokens":1000000,
         "input_tokens":800000,"cached_input_tokens":200000},
        {"date":"2025-06-02","spend_usd":3,"total_tokens":0},
        {"spend_usd":3,"total_tokens":10},
        {"date":"2025-06-03","spend_usd":-1,"total_tokens":100}]})");
    const auto points = dailyPoints(&u);
    // The entry without a date is dropped, so four entries give three points.
    ASSERT_EQ(points.size(), 3u);
    // The estimate wins over the spend; no tokens, or a negative cost, gives 0.
    EXPECT_EQ(points[0], (DayPoint{"2025-06-01", 2, 800000, 200000, 1000000}));
    EXPECT_EQ(points[1].rate, 0);
    EXPECT_EQ(points[2].rate, 0);
    EXPECT_FALSE(points[2].inputTokens);
    EXPECT_TRUE(dailyPoints(nullptr).empty());
}

TEST(TokenRateCard, RowsFromTheHistory) {
    // b costs more than a over the window; c and a cost the same (a comes first); z has no tokens.
    const UsageHistory h = history({
        group("a", {1, 1}, {1e6, 1e6}, {1000, 1000}, {0, 0}),
        group("b", {3, 3}, {1e6, 0}, {0, 0}, {0, 0}),
        group("z", {5, 5}, {0, 0}),
        group("c", {1, 1}, {1e6, 1e6}, {500, 500}, {800, 100}),
    });
    // z has the highest spend, but without tokens it has no rate and gets no row. b costs 6 for
    // its 1M tokens, a and c cost 2 for 2M each.
    const auto rows = breakdownRows(h, std::nullopt, us);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, "b");
    EXPECT_EQ(rows[0].rateText, "$6.00");
    // Input without cache is 0%; no input is a dash; cached beyond the input counts as all.
    EXPECT_EQ(rows[0].cacheText, dash);
    EXPECT_EQ(rows[1].id, "a");
    EXPECT_EQ(rows[1].cacheText, "0%");
    EXPECT_EQ(rows[2].id, "c");
    // The cached tokens are added up before they are held against the input: 800 + 100 of 1000
    // give 90%. Limiting the first day to its input of 500 would give 60%.
    EXPECT_EQ(rows[2].cacheText, "90%");
    EXPECT_TRUE(rows[0].active);

    // On the second day b has no tokens: dashes, inactive.
    const auto day = breakdownRows(h, 1, us);
    EXPECT_EQ(day[0].id, "b");
    EXPECT_FALSE(day[0].active);
    EXPECT_EQ(day[0].rateText, dash);
    EXPECT_EQ(day[0].cacheText, dash);
    EXPECT_EQ(day[2].cacheText, "20%");
    // A hover index beyond the days is no hover.
    EXPECT_EQ(breakdownRows(h, 7, us), rows);
}

// Rows are ordered by rate, not by spend: the nameless model costs 4 for 2M tokens and comes
// second with $2.00. A missing id is replaced by the label, and if that is missing too, by
// "Model". Models without spend or without tokens have no rate to show, and m6 at $0.50 would be
// the fifth row, beyond the four that are kept.
TEST(TokenRateCard, FallbackRowsFromTheModels) {
    const Usage u = usage(R"({"summary":{},"models":[
        {"id":"m1","spend_usd":1,"total_tokens":1000000},
        {"id":"m2","label":"Second","spend_usd":5,"total_tokens":1000000},
        {"label":"Third","spend_usd":1,"total_tokens":1000000},
        {"spend_usd":4,"total_tokens":2000000},
        {"id":"free","spend_usd":0,"total_tokens":1000000},
        {"id":"tokenless","spend_usd":3},
        {"id":"m6","spend_usd":0.5,"total_tokens":1000000},
        {"id":"cheap","estimated_usage_cost_usd":0.001,"total_tokens":1000000}]})");
    const auto rows = fallbackBreakdownRows(u, us);
    const std::vector<BreakdownRow> expected{
        {"m2", "Second", 0x7fa2f0, dash, "$5.00", true},
        {"Model", "Model", 0xe48da0, dash, "$2.00", true},
        {"m1", "m1", 0x4db5a0, dash, "$1.00", true},
        {"Third", "Third", 0xb18ad8, dash, "$1.00", true},
    };
    EXPECT_EQ(rows, expected);
    // Texts of five characters such as "$5.00" fit the narrow column; one of six, "<$0.01" or
    // "$12.50", widens it. An empty table keeps the narrow width.
    EXPECT_EQ(rateColumnWidth(rows), 30);
    EXPECT_EQ(rateColumnWidth({{"x", "x", 0, dash, "<$0.01", true}}), 38);
    EXPECT_EQ(rateColumnWidth({{"x", "x", 0, dash, "$12.50", true}}), 38);
    EXPECT_EQ(rateColumnWidth({}), 30);
}

// An idle row has its own opacity, whatever the focus. An active row dims only when the table is
// interactive and another row is focused.
TEST(TokenRateCard, RowOpacity) {
    const BreakdownRow a{"a", "A", 0, "1%", "$1.00", true};
    const BreakdownRow idle{"b", "B", 0, dash, dash, false};
    EXPECT_EQ(rowOpacity(a, true, std::nullopt), 1);
    EXPECT_EQ(rowOpacity(a, true, QStringLiteral("a")), 1);
    EXPECT_EQ(rowOpacity(a, true, QStringLiteral("b")), 0.45);
    EXPECT_EQ(rowOpacity(a, false, QStringLiteral("b")), 1);
    EXPECT_EQ(rowOpacity(idle, true, QStringLiteral("a")), 0.38);
    EXPECT_EQ(rowOpacity(idle, false, std::nullopt), 0.38);
}

TEST(TokenRateCard, TokenMix) {
    const Usage windowTotals =
        usage(R"({"summary":{},"input_tokens":1000,"cached_input_tokens":1500})");
    const std::vector<DayPoint> points{{"2025-06-01", 1, 100, 25, 200},
                                       {"2025-06-02", 1, 300, std::nullopt, 400}};
    // The hovered day, then the window's totals (cache clamped to the input), then the days' sums.
    EXPECT_EQ(tokenMix(points, &windowTotals, 0), (TokenMix{25, 75, true}));
    // The second day has no cached figure, so the window's totals step in: 1500 cached is limited
    // to the input of 1000, and nothing is left uncached.
    EXPECT_EQ(tokenMix(points, &windowTotals, 1), (TokenMix{1000, 0, false}));
    // Without totals the days are summed: 400 input tokens, 25 of them cached, with the missing
    // figure counted as 0. Index 5 is past the end and so no hover.
    EXPECT_EQ(tokenMix(points, nullptr, 5), (TokenMix{25, 375, false}));
    // With no input tokens there is no share to compute, so the mix is absent rather than 0%.
    EXPECT_FALSE(tokenMix({{"2025-06-01", 1, 0, 0, 0}}, nullptr, std::nullopt));
    EXPECT_FALSE(tokenMix({}, nullptr, std::nullopt));

    EXPECT_EQ(mixCaption({1, 1, true}), "Cache hit");
    EXPECT_EQ(mixCaption({1, 1, false}), "Cache hit (period)");
    EXPECT_EQ(mixShare({0, 50, false}, us), "0%");
    EXPECT_EQ(mixShare({50, 0, false}, us), "100%");
    // A tiny segment is still 2 points wide.
    const auto widths = SegmentBar::widths({1, 9999}, 10000, 101.5);
    EXPECT_EQ(widths[0], 2);
    // This is 0.9999 of 100, not of 101.5: two segments hold back 1.5 of the width, while a single
    // one takes all of it.
    EXPECT_DOUBLE_EQ(widths[1], 99.99);
    EXPECT_EQ(SegmentBar::widths({1}, 1, 80), (std::vector<double>{80}));
}

// The period's rate loses its " / 1M" ending. A day's rate of 0.004 would round to "$0.00", so it
// is shown as "<$0.01" to keep it apart from a day that really has 0.
TEST(TokenRateCard, Headline) {
    const std::vector<DayPoint> points{{"2025-06-03", 0.004, {}, {}, {}},
                                       {"2025-06-04", 0, {}, {}, {}}};
    const QString rate = QStringLiteral("$2.50 / 1M");
    EXPECT_EQ(headlineRate(rate, points, std::nullopt, us), "$2.50");
    EXPECT_EQ(headlineRate(std::nullopt, points, std::nullopt, us), dash);
    EXPECT_EQ(headlineRate(rate, points, 0, us), "<$0.01");
    EXPECT_EQ(headlineRate(rate, points, 1, us), "$0.00");
    EXPECT_EQ(headlineRate(rate, points, 2, us), "$2.50");

    Calendar utc = Calendar::utc();
    utc.locale = us;
    const QDateTime now(QDate(2025, 6, 20), QTime(12, 0), QTimeZone::utc());
    EXPECT_EQ(headlineDate(points, 1, HistoryRange::week(), now, utc), "Jun 4");
    // A week is seven days including today, so on Jun 20 it starts on Jun 14.
    EXPECT_EQ(headlineDate(points, std::nullopt, HistoryRange::week(), now, utc), "Jun 14\u201320");
    EXPECT_EQ(headlineDate({}, std::nullopt, HistoryRange::today(), now, utc), "Today, Jun 20");
}

TEST(TokenRatePlot, Lines) {
    const std::vector<DayPoint> points(2, DayPoint{"2025-06-01", 1, {}, {}, {}});
    // Of 4M tokens, big carries 3.96M; small 40K (1%): only big gets a line. On day 2 big
    // carries under 1% of the day's tokens, so it has no value there.
    const UsageHistory share = history({
        group("big", {4, 0.001}, {1.96e6, 2e6 * 0.005}, {}, {}),
        group("small", {1, 1}, {2e4, 2e4}),
        group("rest", {1, 1}, {2e4, 1.99e6 - 2e4}),
    });
    const auto lines = TokenRatePlot::lines(points, &share);
    // The day totals are 2M each. Over both days big has 1.97M tokens and rest 1.99M, about half
    // each, so both get a line, while small stays out.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].id, "big");
    EXPECT_NEAR(lines[0].rates[0], 4 / 1.96, 1e-9);
    // big has 10K of the second day's 2M tokens, 0.5%, too few for a meaningful rate, so the value
    // is 0.
    EXPECT_EQ(lines[0].rates[1], 0);
    EXPECT_EQ(lines[1].id, "rest");

    // When no group has 5%, the first three that have a rate; a series of the wrong length is out.
    std::vector<UsageHistory::Group> many;
    for (const char* id : {"g1", "g2", "g3", "g4"})
        many.push_back(group(id, {1, 1}, {1e6, 1e6}));
    // The fillers bring the count to 24 equal groups, about 4% of the tokens each, so none reaches
    // 5%. They have no spend and therefore no rate.
    for (int i = 0; i < 20; ++i)
        many.push_back(group("filler", {0, 0}, {1e6, 1e6}));
    many[1].spendByDay = {1};
    const UsageHistory crowded = history(many);
    const auto firstThree = TokenRatePlot::lines(points, &crowded);
    // g2 is taken among the first three and then dropped for having one spend value for two days.
    // g4 does not move up to replace it.
    ASSERT_EQ(firstThree.size(), 2u);
    EXPECT_EQ(firstThree[0].id, "g1");
    EXPECT_EQ(firstThree[1].id, "g3");
    EXPECT_TRUE(TokenRatePlot::lines(points, nullptr).empty());

    // The focused line moves to the end; an unknown focus is none.
    const std::vector<TokenRatePlot::Line> order{{"a", 0, {}}, {"b", 0, {}}, {"c", 0, {}}};
    EXPECT_EQ(TokenRatePlot::focused(order, QStringLiteral("x")), std::nullopt);
    // The last line is drawn on top, so the focused one goes there and the others keep their
    // order.
    const auto drawn = TokenRatePlot::drawOrder(order, QStringLiteral("a"));
    EXPECT_EQ(drawn[0].id, "b");
    EXPECT_EQ(drawn[1].id, "c");
    EXPECT_EQ(drawn[2].id, "a");
}

TEST(TokenRatePlot, ScaleGeometryAndHover) {
    EXPECT_EQ(TokenRatePlot::scale({}, {}), ChartScale());
    const std::vector<DayPoint> points(3, DayPoint{"2025-06-01", 3, {}, {}, {}});
    const ChartScale scale = TokenRatePlot::scale(points, {{"a", 0, {1, 12, 2}}});
    // The day totals reach only 3, so the scale must take in the model lines as well, or the line
    // at 12 would leave the plot.
    EXPECT_GE(scale.yMax, 12);

    // 242 wide: days at 40, 140 and 240; 0 lies 1 point above the bottom, the top 8 below the top.
    EXPECT_EQ(TokenRatePlot::x(0, 3, 242), 40);
    EXPECT_EQ(TokenRatePlot::x(2, 3, 242), 240);
    EXPECT_EQ(TokenRatePlot::y(0, scale, 112), 111);
    EXPECT_EQ(TokenRatePlot::y(scale.yMax, scale, 112), 8);
    // 90 lies exactly between the first two days and goes to the earlier one. A pointer left of
    // the first day still picks it, and without days there is nothing to pick.
    EXPECT_EQ(TokenRatePlot::nearest(90, 3, 242), 0);
    EXPECT_EQ(TokenRatePlot::nearest(91, 3, 242), 1);
    EXPECT_EQ(TokenRatePlot::nearest(5, 3, 242), 0);
    EXPECT_EQ(TokenRatePlot::nearest(90, 0, 242), std::nullopt);

    const std::vector<QString> dates{"2025-06-01", "2025-06-02", "2025-06-03"};
    // Entering the plot and staying on the same day are silent; a tick needs a move from one day
    // to another.
    EXPECT_FALSE(TokenRatePlot::ticks(std::nullopt, 1, dates, 242));
    EXPECT_FALSE(TokenRatePlot::ticks(1, 1, dates, 242));
    EXPECT_TRUE(TokenRatePlot::ticks(0, 1, dates, 242));

    EXPECT_EQ(TokenRatePlot::tickLabel(2.5, us), "$2.50");
    // Whole dollars drop their cents on the axis.
    EXPECT_EQ(TokenRatePlot::tickLabel(10, us), "$10");
}

// The plot takes values as fractions of the scale, not as dollars, so lines and total must be
// converted with the same scale to stay comparable.
TEST(TokenRatePlot, PlotModelForTheHistoryPlot) {
    const std::vector<DayPoint> points{{"2025-06-01", 1, {}, {}, {}},
                                       {"2025-06-02", 3, {}, {}, {}}};
    const std::vector<TokenRatePlot::Line> lines{{"a", 0x112233, {2, 0}}, {"b", 0x445566, {4, 1}}};
    const ChartScale scale = TokenRatePlot::scale(points, lines);
    const HistoryPlotModel model = TokenRatePlot::plotModel(points, lines, scale, QString("a"));
    // The focused line last; every value a fraction of the scale; the total emphasised, drawn
    // in, with its end dot and no fill or budget.
    ASSERT_EQ(model.series.size(), 2u);
    EXPECT_EQ(model.series[0].id, "b");
    EXPECT_EQ(model.series[1].id, "a");
    EXPECT_EQ(model.series[1].hex, 0x112233u);
    EXPECT_DOUBLE_EQ(model.series[0].values[0], scale.fraction(4));
    EXPECT_EQ(model.total, (std::vector<double>{scale.fraction(1), scale.fraction(3)}));
    EXPECT_EQ(model.focused, "a");
    EXPECT_TRUE(model.drawIn && model.totalDot && model.emphasizeTotal);
    EXPECT_FALSE(model.fillTotal);
    EXPECT_TRUE(model.budget.empty());
}

} // namespace
