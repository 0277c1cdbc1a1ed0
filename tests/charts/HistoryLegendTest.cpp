/*
 * Checks the legend's scrolling helpers and its entries. fades() turns measured scroll values into
 * the widths of the two edge fades, and merged() decides which new measurements replace the stored
 * ones; both are static and work on plain maps. The last test drives a live legend through its
 * focus and hidden flags.
 */
#include "charts/HistoryLegend.h"

#include "ChartHistories.h"
#include "support/TestEnvironment.h"
#include "ui/Flag.h"

#include <gtest/gtest.h>

namespace {

TEST(HistoryLegend, EdgeFades) {
    TestEnvironment::pinLocale();
    struct Case {
        const char* name;
        std::map<QString, double> scroll;
        double leading;
        double trailing;
    };
    for (const Case& c : {
             // An empty map stands for a legend that has not been measured yet; it gets no fades.
             Case{"not measured", {}, 0, 0},
             Case{"fits", {{"offset", 0}, {"content", 200}, {"viewport", 300}}, 0, 0},
             Case{"scrolled less than the inset",
                  {{"offset", 6}, {"content", 500}, {"viewport", 300}},
                  6,
                  28},
             Case{"scrolled past the inset",
                  {{"offset", 40}, {"content", 500}, {"viewport", 300}},
                  17,
                  28},
             Case{"near the end", {{"offset", 190}, {"content", 500}, {"viewport", 300}}, 17, 10},
             Case{"at the end", {{"offset", 200}, {"content", 500}, {"viewport", 300}}, 17, 0},
             Case{"bounced before the start",
                  {{"offset", -5}, {"content", 500}, {"viewport", 300}},
                  0,
                  28},
         }) {
        // The leading fade grows with the offset up to the inset of 17, and a negative offset
        // counts as 0. The trailing fade is the distance left to scroll, up to 28: near the end
        // that is 500 - 300 - 190 = 10.
        const auto f = HistoryLegend::fades(c.scroll, 17);
        EXPECT_DOUBLE_EQ(f.leading, c.leading) << c.name;
        EXPECT_DOUBLE_EQ(f.trailing, c.trailing) << c.name;
    }
}

TEST(HistoryLegend, ScrollMetricsMoveOnlyBeyondHalfAPoint) {
    TestEnvironment::pinLocale();
    std::map<QString, double> stored{{"offset", 10}};
    stored = HistoryLegend::merged(stored, {{"offset", 10.4}, {"content", -0.8}});
    // 10.4 is only 0.4 away, so the old value stays. The next step is measured from this 10, not
    // from 10.4, which lets small moves add up until one is stored.
    EXPECT_DOUBLE_EQ(stored["offset"], 10);
    EXPECT_FALSE(stored.count("content")); // -0.8 is within half a point of "missing" (-1)
    stored = HistoryLegend::merged(stored, {{"offset", 10.6}, {"viewport", 0}});
    EXPECT_DOUBLE_EQ(stored["offset"], 10.6);
    // A real 0 is a full point away from the missing value -1, so it is stored.
    EXPECT_DOUBLE_EQ(stored["viewport"], 0);
}

TEST(HistoryLegend, EntriesDimAroundTheFocusAndToggleTheirLines) {
    TestEnvironment::pinLocale();
    const UsageHistory h =
        ChartHistories::make(ChartHistories::days(2), {{"a", {3, 1}}, {"b", {1, 1}}});
    Flag focus;
    // Starts as an empty list, because the flag holds the ids of all hidden lines.
    Flag hidden{QStringList()};
    HistoryLegend legend;
    legend.setFocus(&focus);
    legend.setHidden(&hidden);
    legend.setGroups(h.ranked(HistoryMetric::cost));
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
    legend.toggle("b");
    EXPECT_TRUE(hidden.value().toStringList().isEmpty());
    EXPECT_DOUBLE_EQ(field(1, "emphasis").toDouble(), 1);
}

} // namespace
