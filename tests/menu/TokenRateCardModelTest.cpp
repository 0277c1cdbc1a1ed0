/*
 * Drives the token rate card's model the way its view would: inputs are set first, then the
 * pointer moves over the plot or the rows, and the headline, token mix and rows are read back. The
 * hovered day and the focused row are separate states, and both are cleared when the card
 * disappears. Haptic ticks go to a counter in the fixture, so a test can tell a silent move from
 * one that is felt.
 */
#include "menu/usage/TokenRateCardModel.h"

#include "charts/Haptics.h"
#include "cli/Wire.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "ui/ViewTestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Three days of two models: "a" costs $2 per million tokens, "b" $1.
Usage threeDays() {
    // Each arg call fills the lowest numbered place still open, so the first supplies the comma
    // before days 2 and 3 and the second the day number. Every day costs $3 for 2M tokens, $1.50
    // per million, with 250 of 1000 input tokens cached.
    QString days;
    for (int d = 1; d <= 3; ++d)
        days += QStringLiteral(
                    R"(%1{"date":"2025-06-0%2","estimated_usage_cost_usd":3,"total_tokens":2000000,
                    "input_tokens":1000,"cached_input_tokens":250,"groups":{
                    "a":{"estimated_usage_cost_usd":2,"total_tokens":1000000},
                    "b":{"estimated_usage_cost_usd":1,"total_tokens":1000000}}})")
                    .arg(d == 1 ? "" : ",")
                    .arg(d);
    return Wire::decode<Usage>(QStringLiteral(R"({"summary":{"spend_usd":9,"total_tokens":6000000},
        "groups":[{"id":"a","label":"A","estimated_usage_cost_usd":6,"total_tokens":3000000},
                  {"id":"b","label":"B","estimated_usage_cost_usd":3,"total_tokens":3000000}],
        "series":[%1]})")
                                   .arg(days)
                                   .toStdString());
}

struct CardModel : ::testing::Test {
    // Declared before the card, so it is set up first and outlives it.
    ViewTestEnvironment env;
    TokenRateCardModel card;
    int ticks = 0;
    void SetUp() override {
        TestEnvironment::pinLocale();
        Haptics::resetForTesting();
        Haptics::setPerformer([this](Haptics::Pattern) { ++ticks; });
        // The period's rate is handed in as finished text. It agrees with the usage, $9 for 6M
        // tokens, but the headline is taken from this text.
        card.setInputs(QStringLiteral("$1.50 / 1M"), threeDays(),
                       HistoryRange::customKeys("2025-06-01", "2025-06-03"), false);
    }
    void TearDown() override {
        // The performer captures this fixture, so it is removed before the fixture and its counter
        // are gone.
        Haptics::setPerformer({});
        Haptics::resetForTesting();
    }
};

// A plot 242 wide puts the days at 40, 140 and 240; so few days are far enough apart that every
// move between them ticks, except the first hover into the plot.
TEST_F(CardModel, PlotHoverPicksTheNearestDayAndTicksOnMoves) {
    ASSERT_EQ(card.points().size(), 3u);
    int changes = 0;
    QObject::connect(&card, &TokenRateCardModel::changed, [&] { ++changes; });

    card.hoverAt(90, 242); // halfway: the earlier day
    EXPECT_EQ(card.hoverIndex(), 0);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(changes, 1);

    // 95 is past the midpoint of 90, so the second day is picked. It keeps the hover up to the
    // next midpoint at 190, which is why 130 changes nothing.
    card.hoverAt(95, 242);
    EXPECT_EQ(card.hoverIndex(), 1);
    EXPECT_EQ(ticks, 1);

    // Within the same day nothing is written and nothing ticks.
    card.hoverAt(130, 242);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(ticks, 1);

    // Turning haptics off silences the tick but leaves the hover working.
    Haptics::setEnabled(false);
    card.hoverAt(240, 242);
    EXPECT_EQ(card.hoverIndex(), 2);
    EXPECT_EQ(ticks, 1);

    card.hoverEnded();
    EXPECT_EQ(card.hoverIndex(), std::nullopt);
    // The plain integer form uses -1 for no hover.
    EXPECT_EQ(card.hoverIndexValue(), -1);
}

// Without a hover the mix covers the whole period and its caption says so. At 140 the second day
// takes over: $3 for 2M tokens is again $1.50, 250 of 1000 input tokens give 25%, and model "a"
// costs $2 for its 1M.
TEST_F(CardModel, TheHoveredDayDrivesTheHeadlineMixAndRows) {
    EXPECT_EQ(card.headlineRate(), "$1.50");
    EXPECT_EQ(card.mixCaption(), "Cache hit (period)");
    card.hoverAt(140, 242);
    EXPECT_EQ(card.headlineRate(), "$1.50");
    EXPECT_EQ(card.headlineDate(), "Jun 2");
    EXPECT_EQ(card.mixCaption(), "Cache hit");
    EXPECT_EQ(card.mixShare(), "25%");
    const auto rows = card.rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, "a");
    EXPECT_EQ(rows[0].rateText, "$2.00");
}

TEST_F(CardModel, RowFocusBelongsToTheRowThatSetItAndLeavesWithTheCard) {
    card.rowEntered(QStringLiteral("a"));
    card.rowEntered(QStringLiteral("b"));
    // Enter and leave can arrive out of order when the pointer passes from row to row. A leave
    // therefore clears the focus only if it names the row that holds it.
    card.rowLeft(QStringLiteral("a")); // a late leave of the older row
    EXPECT_EQ(card.focusedModel(), "b");
    EXPECT_EQ(card.focusedLine(), "b");
    card.rowLeft(QStringLiteral("b"));
    EXPECT_EQ(card.focusedModel(), std::nullopt);

    card.appear();
    card.rowEntered(QStringLiteral("a"));
    card.hoverAt(240, 242);
    card.disappear();
    EXPECT_EQ(card.focusedModel(), std::nullopt);
    EXPECT_EQ(card.hoverIndex(), std::nullopt);
    // Disappearing drops the hover and the focus, but the card still remembers that it has
    // appeared.
    EXPECT_TRUE(card.appeared());
}

TEST_F(CardModel, OneDayHasNoPlotAndItsTableIgnoresThePointer) {
    const Usage one = Wire::decode<Usage>(R"({"summary":{"spend_usd":2,"total_tokens":1000000},
        "series":[{"date":"2025-06-01","estimated_usage_cost_usd":2,"total_tokens":1000000}],
        "models":[{"id":"m","estimated_usage_cost_usd":2,"total_tokens":1000000}]})");
    // Replaces the three days from the fixture. This usage has models but no groups, and the table
    // still gets its row.
    card.setInputs(QStringLiteral("$2.00 / 1M"), one, HistoryRange::today(), false);
    EXPECT_FALSE(card.showsPlot());
    EXPECT_FALSE(card.interactive());
    ASSERT_EQ(card.rows().size(), 1u);
    card.rowEntered(QStringLiteral("m"));
    EXPECT_EQ(card.focusedModel(), std::nullopt);
    // The ignored focus must not dim the row either.
    EXPECT_DOUBLE_EQ(card.rowValues()[0].opacity, 1);
}

// Either condition is enough for the skeleton: a missing rate with loading finished, or loading
// with a rate already there.
TEST_F(CardModel, AnAbsentRateShowsTheSkeletonEvenWhenNotLoading) {
    card.setInputs(std::nullopt, threeDays(), HistoryRange::week(), false);
    EXPECT_TRUE(card.skeleton());
    card.setInputs(QStringLiteral("$1.50 / 1M"), threeDays(), HistoryRange::week(), true);
    EXPECT_TRUE(card.skeleton());
}

} // namespace
