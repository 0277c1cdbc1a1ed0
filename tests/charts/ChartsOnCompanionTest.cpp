#include "ChartHistories.h"
#include "charts/GroupByPickerModel.h"
#include "charts/HarnessUsageChartModel.h"
#include "charts/HistoryLegendModel.h"
#include "charts/HistoryLineModel.h"
#include "charts/ProductSpendChartViewModel.h"
#include "companion/Companion.h"
#include "companion/HistoryReads.h"
#include "companion/HistorySelection.h"
#include "companion/PanelRows.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

// The chart view models over the onboarding's preview model: its sample account has a monthly
// spend limit, a week of usage per agent and the AI spend of several products.

namespace {

struct ChartsOnCompanion : ::testing::Test {
    std::unique_ptr<Companion> companion;
    void SetUp() override {
        TestEnvironment::pinLocale();
        companion = std::make_unique<Companion>(Companion::PreviewTag{}, PreviewFixture::load());
    }
    std::vector<QString> weekDays() const {
        const QSet<QString> days = companion->selection().historyRange().dates();
        std::vector<QString> sorted(days.begin(), days.end());
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }
};

TEST_F(ChartsOnCompanion, TheSectionsChartTakesTheCompanionsBudgetAndHiddenLines) {
    // Little spend beside a large allowance: the section's chart stretches its scale.
    const UsageHistory week =
        ChartHistories::make(weekDays(), {{"a", {1, 0.5, 1, 0.2, 0.4, 1, 0.3}},
                                          {"b", {0.2, 0.1, 0.3, 0.1, 0.2, 0.1, 0.1}}});
    HistoryLineModel line;
    line.setCompanion(companion.get());
    line.setHistory(week);
    line.componentComplete();
    ASSERT_TRUE(line.prepared().pace);
    ASSERT_EQ(line.prepared().allowances.size(), 7u);
    EXPECT_GT(line.prepared().scale.yMax, 2);

    // The same data in a chart with toggles of its own drops the budget line instead.
    Flag own{QStringList()};
    HistoryLineModel agent;
    agent.setCompanion(companion.get());
    agent.setHidden(&own);
    agent.setHistory(week);
    agent.componentComplete();
    EXPECT_FALSE(agent.prepared().pace);
    EXPECT_LE(agent.prepared().scale.yMax, 2);

    // A legend without toggles hides lines for every such chart; one with toggles touches
    // only its own set.
    HistoryLegendModel shared;
    shared.setCompanion(companion.get());
    shared.toggle("b");
    nextTurn();
    EXPECT_EQ(companion->selection().hiddenGroups(), std::set<QString>{"b"});
    EXPECT_EQ(line.prepared().visible.size(), 1u);
    HistoryLegendModel local;
    local.setCompanion(companion.get());
    local.setHidden(&own);
    local.toggle("a");
    nextTurn();
    EXPECT_EQ(companion->selection().hiddenGroups(), std::set<QString>{"b"});
    EXPECT_EQ(own.value().toStringList(), QStringList{"a"});
    EXPECT_EQ(agent.prepared().visible.size(), 1u);
    EXPECT_EQ(agent.prepared().visible[0].id, "b");

    // Tokens never carry a budget.
    line.setMetricName("tokens");
    EXPECT_FALSE(line.prepared().pace);
}

TEST_F(ChartsOnCompanion, TheGroupByPickerFollowsTheCompanion) {
    GroupByPickerModel picker;
    picker.setCompanion(companion.get());
    EXPECT_EQ(picker.label(), "Model");
    EXPECT_EQ(picker.accessibilityValue(), "Model, cost");
    std::vector<QString> offered;
    for (const auto& row : picker.groupings()->rows())
        offered.push_back(row.key);
    EXPECT_EQ(offered, (std::vector<QString>{"model", "product", "provider"}));
    EXPECT_TRUE(picker.groupings()->rows()[0].fields.value("current").toBool());

    picker.openGroupBy();
    EXPECT_TRUE(picker.open());
    // The stored choice only closes the card; the metric stays open to choose.
    picker.selectGrouping("model");
    nextTurn();
    EXPECT_FALSE(picker.open());
    picker.openGroupBy();
    picker.selectGrouping("product");
    nextTurn();
    EXPECT_EQ(picker.label(), "Product");
    EXPECT_EQ(picker.accessibilityValue(), "Product, cost");
    picker.openGroupBy();
    picker.selectMetric("tokens");
    nextTurn();
    EXPECT_TRUE(picker.open());
    EXPECT_EQ(picker.label(), "Model");
    EXPECT_EQ(picker.groupings()->count(), 1);
}

TEST_F(ChartsOnCompanion, AgentAndProductChartsShowWhatThePreviewHolds) {
    HarnessUsageChartModel agent;
    agent.setCompanion(companion.get());
    agent.setClient("claude-code");
    // The sample holds the agents' usage of today only.
    EXPECT_FALSE(agent.available());
    companion->selection().setHistoryRange(HistoryRange::today());
    nextTurn();
    EXPECT_TRUE(agent.available());
    EXPECT_TRUE(agent.loaded());
    EXPECT_FALSE(agent.failed());
    agent.setClient("no-such-agent");
    EXPECT_FALSE(agent.available());

    ProductSpendChartViewModel product;
    product.setCompanion(companion.get());
    product.setSourceID("vistrel");
    product.setSourceName("Vistrel");
    companion->selection().setHistoryRange(HistoryRange::week());
    nextTurn();
    EXPECT_TRUE(product.available());
    EXPECT_TRUE(product.loaded());
    const UsageHistory history = product.history();
    ASSERT_FALSE(history.groups.empty());
    EXPECT_EQ(history.groups.front().label, "Vistrel total");
    EXPECT_FALSE(product.legendLoading()); // the preview reads no models
    EXPECT_FALSE(product.showsNote());
    companion->history().selectMetric(HistoryMetric::tokens);
    nextTurn();
    EXPECT_TRUE(product.showsNote());
}

} // namespace
