/*
 * Checks how per-model usage becomes an ordered, folded and coloured list of rows. Small JSON
 * snippets pass through Wire::decode into a Usage, the breakdown is built from it, and ids()
 * reduces the rows to their ids so that order and folding are compared in one step. The last test
 * builds the rows from an AISpend::Source instead, with the same kind of chart lines supplying
 * labels and colours.
 */
#include "usage/HarnessModelBreakdown.h"

#include "usage/SpendPalette.h"

#include <gtest/gtest.h>

namespace {

Usage usageOf(const char* models) {
    return Wire::decode<Usage>(std::string(R"({"summary":{"spend_usd":1},"models":)") + models +
                               "}");
}

UsageHistory::Group group(const char* id, const char* label, int rank, bool isOther = false) {
    UsageHistory::Group g;
    g.id = id;
    g.label = label;
    g.rank = rank;
    g.isOther = isOther;
    return g;
}

std::vector<QString> ids(const HarnessModelBreakdown& breakdown) {
    std::vector<QString> out;
    for (const auto& row : breakdown.rows)
        out.push_back(row.id);
    return out;
}

using Ids = std::vector<QString>;

// The spends add up to 21, the denominator of the share checked below.
const char* sixModels = R"([{"id":"a","spend_usd":6},{"id":"b","spend_usd":5},
    {"id":"c","spend_usd":4},{"id":"d","spend_usd":3},{"id":"e","spend_usd":2},
    {"id":"f","spend_usd":1}])";

TEST(HarnessModelBreakdown, NoUsageOrNoModels) {
    EXPECT_TRUE(HarnessModelBreakdown(std::nullopt, HistoryMetric::cost, {}).isEmpty());
    EXPECT_TRUE(
        HarnessModelBreakdown(Wire::decode<Usage>(R"({"summary":{}})"), HistoryMetric::cost, {})
            .isEmpty());
}

TEST(HarnessModelBreakdown, LimitAndOther) {
    const HarnessModelBreakdown six(usageOf(sixModels), HistoryMetric::cost, {});
    // Four models keep their own rows, while e (2) and f (1) fold into one row worth 3, with a
    // share of 3/21.
    EXPECT_EQ(ids(six), (Ids{"a", "b", "c", "d", "other"}));
    EXPECT_EQ(six.rows.back().value, 3);
    EXPECT_DOUBLE_EQ(six.rows.back().share, 3.0 / 21);
    EXPECT_EQ(six.rows.back().fillHex, SpendPalette::other);

    const char* five = R"([{"id":"a","spend_usd":6},{"id":"b","spend_usd":5},
        {"id":"c","spend_usd":4},{"id":"d","spend_usd":3},{"id":"e","spend_usd":2}])";
    // A remainder of a single model is not folded: the fifth keeps its own id, as "other" would
    // save no row.
    EXPECT_EQ(ids(HarnessModelBreakdown(usageOf(five), HistoryMetric::cost, {})),
              (Ids{"a", "b", "c", "d", "e"}));

    // With a limit of 0 everything folds into one row holding the whole share, yet a lone model
    // still shows under its own id.
    const HarnessModelBreakdown none(usageOf(sixModels), HistoryMetric::cost, {}, 0);
    EXPECT_EQ(ids(none), Ids{"other"});
    EXPECT_EQ(none.rows[0].share, 1);
    EXPECT_EQ(ids(HarnessModelBreakdown(usageOf(R"([{"id":"a","spend_usd":6}])"),
                                        HistoryMetric::cost, {}, 0)),
              Ids{"a"});
}

TEST(HarnessModelBreakdown, TokenMetricAndTies) {
    const char* models = R"([{"id":"costly","spend_usd":9},{"id":"zero","spend_usd":9,
        "total_tokens":0},{"id":"x","total_tokens":50},{"id":"y","total_tokens":50},
        {"label":"Labelled","total_tokens":10}])";
    const HarnessModelBreakdown tokens(usageOf(models), HistoryMetric::tokens, {});
    // Models without a token count, or with a count of 0, get no row whatever they cost. The tied
    // x and y stay in input order, and a model that has no id takes its label as id.
    EXPECT_EQ(ids(tokens), (Ids{"x", "y", "Labelled"}));
    EXPECT_EQ(tokens.rows[2].label, "Labelled");
}

TEST(HarnessModelBreakdown, ColoursFollowTheChart) {
    std::vector<UsageHistory::Group> chart{group("other", "Other", 4, true),
                                           group("m-b", "MODEL B", 1), group("a", "A", 7)};
    // Without a colour of its own, this line has to supply its fill through rank 1.
    chart[1].colorHex = std::nullopt;
    const char* models = R"([{"id":"a","spend_usd":3},{"id":"b","label":"Model b","spend_usd":2},
        {"id":"other","spend_usd":1}])";
    const HarnessModelBreakdown breakdown(usageOf(models), HistoryMetric::cost, chart);
    ASSERT_EQ(breakdown.rows.size(), 3u);
    EXPECT_EQ(breakdown.rows[0].fillHex, 0xe39a5bu);               // rank 7 takes the fifth fill
    EXPECT_EQ(breakdown.rows[1].fillHex, SpendPalette::ranked[1]); // by label, any case
    EXPECT_EQ(breakdown.rows[2].fillHex, SpendPalette::other);     // only the Other line matches
}

TEST(HarnessModelBreakdown, SpendSourceParts) {
    AISpend::Source source;
    source.models = {{"unclassified", 2, {}}, {"gpt-5", 5, {}}, {"chart-id", 1, {}}};
    const std::vector chart{group("chart-id", "Chart Name", 0), group("unclassified", "U", 2)};
    const HarnessModelBreakdown breakdown(source, chart, 4);
    ASSERT_EQ(breakdown.rows.size(), 3u);
    // Rows come by falling value: 5, 2, 1. No chart line matches gpt-5, so its label comes from
    // AISpend.
    EXPECT_EQ(breakdown.rows[0].label, AISpend::modelLabel("gpt-5"));
    // The label "Other models" wins over the chart's "U", but the colour still follows that chart
    // line's rank, 2.
    EXPECT_EQ(breakdown.rows[1].label, "Other models");
    EXPECT_EQ(breakdown.rows[1].fillHex, SpendPalette::ranked[2]);
    EXPECT_EQ(breakdown.rows[2].label, "Chart Name");
    EXPECT_EQ(breakdown.rows[2].fillHex, SpendPalette::ranked[0]);
}

} // namespace
