/*
 * Tests how a spend source becomes the content of its detail card, and how model shares become
 * breakdown lines and bar segments. The fixture fixes the locale, time zone, text widths and
 * current time, so texts and card widths can be compared exactly. Its tests build a source, wrap
 * it with input() and check what content() returns. The list model's test at the end calls static
 * functions on plain values and fixes only the locale.
 */
#include "menu/panel/SourceDetailModel.h"

#include "menu/panel/ModelBreakdownListModel.h"
#include "support/TestEnvironment.h"
#include "usage/RowLayout.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using Part = AISpend::Source::Part;

struct SourceDetailTest : ::testing::Test {
    void SetUp() override {
        TestEnvironment::pinLocale("en_US");
        TestEnvironment::pinTimeZone("UTC");
        // Every text is 6 points per character, so widths are known.
        previous = RowLayout::setTextMeasurer(
            [](const QString& text, double, QFont::Weight) { return 6.0 * text.size(); });
    }
    // The measurer is set through a static call and would outlast the fixture, so the earlier one
    // is put back for the tests that follow.
    void TearDown() override { RowLayout::setTextMeasurer(previous); }
    RowLayout::TextMeasurer previous;

    // The reference for every age below: times on 5 June 2026 UTC count as today.
    const QDateTime now = QDateTime(QDate(2026, 6, 5), QTime(18, 30), QTimeZone::utc());

    static AISpend::Source source(const char* id, double amount, std::vector<Part> models) {
        AISpend::Source s;
        s.id = id;
        s.name = id;
        s.amount = amount;
        s.models = std::move(models);
        s.tokens = 48'200;
        return s;
    }
    // Leaves the loading flag, key hint and stale time at their defaults, and a test sets those it
    // is about.
    SourceDetailModel::Input input(AISpend::Source s) const {
        SourceDetailModel::Input in;
        in.source = std::move(s);
        in.window = QStringLiteral("Last 7 days");
        in.now = now;
        return in;
    }
    static QStringList names(const QList<ModelBreakdownPartValue>& list) {
        QStringList out;
        for (const ModelBreakdownPartValue& part : list)
            out << part.name;
        return out;
    }
};

// An unknown time gives the general delay, a time on the same day gives the hour alone, and an
// earlier day adds the date.
TEST_F(SourceDetailTest, FreshnessSaysHowOldTheFiguresAre) {
    EXPECT_EQ(SourceDetailModel::freshness(std::nullopt, now), "Up to 3 hours delayed");
    const QDateTime today(QDate(2026, 6, 5), QTime(14, 5), QTimeZone::utc());
    // The character before PM is a narrow no-break space, and an ordinary space would not compare
    // equal.
    EXPECT_EQ(SourceDetailModel::freshness(today, now), QString("As of 2:05\u202fPM"));
    const QDateTime yesterday(QDate(2026, 6, 4), QTime(14, 5), QTimeZone::utc());
    EXPECT_EQ(SourceDetailModel::freshness(yesterday, now),
              QString("As of Jun 4, 2026, 2:05\u202fPM"));
}

TEST_F(SourceDetailTest, TheRestSourceShowsTokensAndItsKeyAndNeverLoads) {
    // Loading, key hint and stale time are all set and stay set for the second half, where only
    // the source's id changes. The differences therefore come from the id alone.
    SourceDetailModel::Input in = input(source("corvane-rest", 8, {{"gpt-4o", 8, {}}}));
    in.spendLoading = true;
    in.keyHint = QStringLiteral("ci-runner");
    in.staleSince = now;
    const SourceDetailModel::Content c = SourceDetailModel::content(in);
    EXPECT_FALSE(c.loading);
    EXPECT_EQ(c.section, SourceDetailModel::Section::Models);
    EXPECT_EQ(c.modelsTitle, "Spend by model");
    EXPECT_EQ(c.window, "Last 7 days");
    // Made from the 48'200 tokens that source() gives every source. The stale time set above is
    // not shown here.
    EXPECT_EQ(c.windowDetail, "48.2K tokens");
    EXPECT_EQ(c.keyHint, "ci-runner");

    // Any other source: the skeleton while loading, freshness on the window line, no key.
    in.source.id = "openai";
    const SourceDetailModel::Content other = SourceDetailModel::content(in);
    EXPECT_TRUE(other.loading);
    EXPECT_EQ(other.section, SourceDetailModel::Section::Loading);
    EXPECT_EQ(other.windowDetail, QString("As of 6:30\u202fPM"));
    EXPECT_EQ(other.keyHint, "");
}

TEST_F(SourceDetailTest, PartsListTheOwnPartFirstWithTheEstimateNote) {
    AISpend::Source s = source("vistrel", 9, {});
    s.own = Part{"Your sessions", 5, {{"claude-sonnet-4", 5, {}}}};
    // Docs has no models of its own and must still be listed.
    s.parts = {{"Reviews", 3, {{"gpt-4o", 3, {}}}}, {"Docs", 1, {}}};
    s.modelsEstimated = true;
    const SourceDetailModel::Content c = SourceDetailModel::content(input(s));
    EXPECT_EQ(c.section, SourceDetailModel::Section::Parts);
    EXPECT_EQ(names(c.parts), QStringList({"Your sessions", "Reviews", "Docs"}));
    EXPECT_EQ(c.parts[1].amount, "$3.00");
    EXPECT_TRUE(c.estimated);
    EXPECT_TRUE(c.showsChart) << "one of the maker's own products";

    // Without parts, models all at zero show no breakdown and no note.
    AISpend::Source idle = source("openai", 0, {{"gpt-4o", 0, {}}});
    // The flag is set, yet the note must stay away because there is no breakdown for it to
    // describe.
    idle.modelsEstimated = true;
    const SourceDetailModel::Content none = SourceDetailModel::content(input(idle));
    EXPECT_EQ(none.section, SourceDetailModel::Section::None);
    EXPECT_FALSE(none.estimated);
    EXPECT_FALSE(none.showsChart);
}

TEST_F(SourceDetailTest, TheCardIsSizedToItsRowsBetween260And340) {
    // With no rows to measure, the card takes the lower bound.
    EXPECT_EQ(SourceDetailModel::content(input(source("openai", 1, {}))).width, 260);
    // A row measures label + 88 + amount: 20 characters and "$1.00" give 120 + 88 + 30.
    const QString twenty(20, u'm');
    // The sum is 238, which is raised to 260.
    EXPECT_EQ(SourceDetailModel::content(input(source("openai", 1, {{twenty, 1, {}}}))).width, 260);
    const QString thirty(30, u'm');
    // The sum of 298 lies between the bounds and is used as it is.
    EXPECT_EQ(SourceDetailModel::content(input(source("openai", 1, {{thirty, 1, {}}}))).width,
              180 + 88 + 30);
    const QString long_(80, u'm');
    // 480 + 88 + 30 is 598, which is cut to 340.
    EXPECT_EQ(SourceDetailModel::content(input(source("openai", 1, {{long_, 1, {}}}))).width, 340);
}

TEST(ModelBreakdownListModel, LinesSharesAndSegments) {
    TestEnvironment::pinLocale("en_US");
    HarnessModelBreakdown one;
    one.rows = {{"gpt-4o", "GPT-4o", 2.5, 1, 0x6061F8}};
    const QList<ModelBreakdownLineValue> lines =
        ModelBreakdownListModel::lines(one, HistoryMetric::cost);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].amount, "$2.50");
    EXPECT_EQ(lines[0].percent, "100%");
    EXPECT_EQ(lines[0].color, QColor("#6061f8"));
    EXPECT_EQ(ModelBreakdownListModel::lines(HarnessModelBreakdown(), HistoryMetric::cost).size(),
              0);

    HarnessModelBreakdown tokens;
    // The percentage comes from the share given with each row, not from the counts: 12 of about
    // 1.2 million tokens still reads 40% because its share is 0.4.
    tokens.rows = {{"a", "A", 1'200'000, 0.6, 0}, {"b", "B", 12, 0.4, 0}};
    const QList<ModelBreakdownLineValue> counted =
        ModelBreakdownListModel::lines(tokens, HistoryMetric::tokens);
    EXPECT_EQ(counted[0].amount, "1.2M");
    EXPECT_EQ(counted[1].percent, "40%");

    // One segment fills the bar; a tiny share still gets 2 points; gaps are 1.5 points.
    EXPECT_EQ(ModelBreakdownListModel::segmentWidth(1, 238, 1), 238);
    // Three segments have two gaps, 3 points in all, which leaves 235 to divide. A share of 0.001
    // would get 0.235 points and is raised to 2.
    EXPECT_EQ(ModelBreakdownListModel::segmentWidth(0.001, 238, 3), 2);
    EXPECT_EQ(ModelBreakdownListModel::segmentWidth(0.5, 238, 3), (238 - 3) * 0.5);

    // An empty title asks for the metric's default one, while no value at all means no title.
    EXPECT_EQ(ModelBreakdownListModel::title(QString(), HistoryMetric::cost), "Spend by model");
    EXPECT_EQ(ModelBreakdownListModel::title(QString(), HistoryMetric::tokens), "Tokens by model");
    EXPECT_EQ(ModelBreakdownListModel::title(std::nullopt, HistoryMetric::cost), std::nullopt);
    EXPECT_EQ(ModelBreakdownListModel::title(QStringLiteral("Direct"), HistoryMetric::cost),
              "Direct");
}

} // namespace
