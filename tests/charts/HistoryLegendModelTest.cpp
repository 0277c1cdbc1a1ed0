/*
 * Checks that legend entries follow two flags shared with their surroundings: one holds the
 * focused id, the other the list of hidden ids. The test calls the pointer and toggle handlers,
 * then reads both the flags and the entry fields that result.
 */
#include "charts/HistoryLegendModel.h"

#include "ChartHistories.h"
#include "support/TestEnvironment.h"
#include "ui/Flag.h"

#include <gtest/gtest.h>

namespace {

TEST(HistoryLegendModel, EntriesDimAroundTheFocusAndToggleTheirLines) {
    TestEnvironment::pinLocale();
    const UsageHistory h =
        ChartHistories::make(ChartHistories::days(2), {{"a", {3, 1}}, {"b", {1, 1}}});
    Flag focus;
    Flag hidden{QStringList()};
    HistoryLegendModel legend;
    legend.setFocus(&focus);
    legend.setHidden(&hidden);
    legend.setGroups(h.ranked(HistoryMetric::cost));
    // Looks the row up anew on each call, so it sees changes made by the steps in between.
    const auto field = [&](int row, const char* name) {
        return legend.entries()->rows()[row].fields.value(name);
    };
    EXPECT_EQ(field(0, "amount").toString(), "$4.00");
    EXPECT_EQ(field(0, "accessibleName").toString(), "Model a, $4.00");

    legend.entered("a");
    legend.entered("b");
    legend.left("a"); // a late exit of a leaves b focused
    EXPECT_EQ(focus.value().toString(), "b");
    EXPECT_DOUBLE_EQ(field(0, "emphasis").toDouble(), 0.55);
    EXPECT_DOUBLE_EQ(field(1, "emphasis").toDouble(), 1);

    legend.toggle("b");
    EXPECT_EQ(hidden.value().toStringList(), QStringList{"b"});
    EXPECT_FALSE(field(1, "shown").toBool());
    EXPECT_DOUBLE_EQ(field(1, "emphasis").toDouble(), 0.42); // hidden, even while focused
    // A second toggle takes the id out of the list again.
    legend.toggle("b");
    EXPECT_TRUE(hidden.value().toStringList().isEmpty());
    EXPECT_DOUBLE_EQ(field(1, "emphasis").toDouble(), 1);
}

} // namespace
