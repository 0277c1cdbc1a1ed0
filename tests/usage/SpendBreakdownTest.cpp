/*
 * Checks how SpendBreakdown turns model costs into the segments of a bar and the rows of a detail
 * list. Costs are chosen per model, sorted, and split into at most five named segments plus one
 * "Other", while the detail rows keep a folded model and mark it. A segment carries two ratios:
 * share is its part of the spend, and fraction is its part of the limit when one is given.
 */
#include "usage/SpendBreakdown.h"

#include "usage/SpendPalette.h"
#include "usage/TokenRate.h"

#include <gtest/gtest.h>

namespace {

// Builds a model with only the given fields set, since an absent amount and a zero amount lead to
// different results. The label is the id in upper case, which lets a test tell which of the two
// was used.
Usage::ModelSpend model(const char* id, std::optional<double> spend,
                        std::optional<double> estimate = std::nullopt) {
    Usage::ModelSpend m;
    if (id)
        m.id = QString(id);
    if (id)
        m.label = QString(id).toUpper();
    if (spend)
        m.spendUsd = Amount{spend};
    if (estimate)
        m.estimatedUsageCostUsd = Amount{estimate};
    return m;
}

TEST(SpendBreakdown, WithoutModels) {
    const SpendBreakdown none(std::nullopt, std::nullopt, std::nullopt);
    EXPECT_TRUE(none.segments.empty());
    EXPECT_TRUE(none.detailRows.empty());
    EXPECT_EQ(none.total, 0);

    // Without models the total alone makes one segment. It is all of the spend, so its share is 1,
    // and it fills 12 of the 20 allowed, so its fraction is 0.6.
    const SpendBreakdown total(std::vector<Usage::ModelSpend>{}, 12, 20);
    ASSERT_EQ(total.segments.size(), 1u);
    EXPECT_EQ(total.segments[0].id, "total");
    EXPECT_EQ(total.segments[0].label, "Today's spend");
    EXPECT_EQ(total.segments[0].share, 1);
    EXPECT_DOUBLE_EQ(total.segments[0].fraction, 0.6);
    EXPECT_EQ(total.segments[0].rank, 0);
    EXPECT_TRUE(total.detailRows.empty());
    // A negative total counts as zero.
    EXPECT_EQ(SpendBreakdown(std::nullopt, -4, std::nullopt).total, 0);
}

TEST(SpendBreakdown, SevenEqualModelsNameTheFiveSmallestLabels) {
    std::vector<Usage::ModelSpend> models;
    // The ids are shuffled so that keeping the input order could not pass. With equal spend the
    // label decides, which names a to e and folds f and g.
    for (const char* id : {"g", "c", "a", "f", "b", "e", "d"})
        models.push_back(model(id, 2));
    const SpendBreakdown bar(models, std::nullopt, std::nullopt);
    ASSERT_EQ(bar.segments.size(), 6u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(bar.segments[i].id, QString(QChar('a' + i)));
        EXPECT_EQ(bar.segments[i].rank, i);
    }
    // Other has no rank, because ranks pick the colours of named models. Its share is the two
    // folded models at 2 each, out of 7 times 2: 4/14.
    const auto& other = bar.segments[5];
    EXPECT_TRUE(other.isOther);
    EXPECT_EQ(other.rank, std::nullopt);
    EXPECT_EQ(other.memberCount, 2);
    EXPECT_EQ(other.detailLabel(), "Other (2 models)");
    EXPECT_DOUBLE_EQ(other.share, 4.0 / 14);
    // Folding shortens the bar but not the list: the seven models still have a row each, with the
    // last one shown in the colour of Other.
    ASSERT_EQ(bar.detailRows.size(), 7u);
    EXPECT_TRUE(bar.detailRows[6].isFolded);
    EXPECT_EQ(bar.detailRows[6].rank, std::nullopt);
    EXPECT_EQ(bar.detailRows[6].colorHex(), SpendPalette::other);
    EXPECT_EQ(bar.detailRows[0].colorHex(), SpendPalette::ranked[0]);
}

TEST(SpendBreakdown, NarrowSegmentsFoldIntoOther) {
    // The second model is about 0.5% of the spend, too thin for a segment of its own, so it folds
    // even though fewer than five models are named.
    const SpendBreakdown bar(std::vector{model("big", 100), model("tiny", 0.5)}, std::nullopt,
                             std::nullopt);
    ASSERT_EQ(bar.segments.size(), 2u);
    EXPECT_EQ(bar.segments[0].id, "big");
    EXPECT_EQ(bar.segments[1].detailLabel(), "Other (1 model)");
    EXPECT_TRUE(bar.detailRows[1].isFolded);

    // A budget far above the spend folds even the largest model.
    const SpendBreakdown budgeted(std::vector{model("a", 1), model("b", 0.5)}, std::nullopt, 1000);
    ASSERT_EQ(budgeted.segments.size(), 1u);
    EXPECT_TRUE(budgeted.segments[0].isOther);
    // The fraction is measured against the limit of 1000 and the share against the spend of 1.5,
    // which is why one is tiny and the other is 1.
    EXPECT_DOUBLE_EQ(budgeted.segments[0].fraction, 1.5 / 1000);
    EXPECT_DOUBLE_EQ(budgeted.segments[0].share, 1);
}

// The last constructor argument picks the cost. With true a model billed at 0 is left out despite
// its estimate of 3; with false the estimate counts, even for a model billed at 2. Left at its
// default, a billed 0 also gives way to the estimate.
TEST(SpendBreakdown, BilledOrEstimatedCost) {
    const std::vector models{model("zero-billed", 0, 3)};
    EXPECT_TRUE(
        SpendBreakdown(models, std::nullopt, std::nullopt, 300, 2, true).detailRows.empty());
    EXPECT_EQ(SpendBreakdown(models, std::nullopt, std::nullopt, 300, 2, false).total, 3);
    EXPECT_EQ(SpendBreakdown(models, std::nullopt, std::nullopt).total, 3);
    EXPECT_EQ(
        SpendBreakdown(std::vector{model("both", 2, 3)}, std::nullopt, std::nullopt, 300, 2, false)
            .total,
        3);

    // The label falls back to the id, and a model with neither gets "Unknown model" for both.
    Usage::ModelSpend unnamed = model(nullptr, 4);
    Usage::ModelSpend idOnly = model(nullptr, 2);
    idOnly.id = "only-id";
    const SpendBreakdown labels(std::vector{unnamed, idOnly}, std::nullopt, std::nullopt);
    EXPECT_EQ(labels.detailRows[0].label, "Unknown model");
    EXPECT_EQ(labels.detailRows[0].id, "Unknown model");
    EXPECT_EQ(labels.detailRows[1].label, "only-id");
    EXPECT_EQ(labels.spokenSummary(QLocale(QLocale::English, QLocale::UnitedStates)),
              "Unknown model $4.00, only-id $2.00");
}

TEST(SpendBreakdown, OfAUsageResult) {
    const auto usage =
        Wire::decode<Usage>(R"({"summary":{"spend_usd":0,"estimated_usage_cost_usd":3,
        "total_tokens":1500000},"models":[{"id":"a","spend_usd":0,"estimated_usage_cost_usd":3}]})");
    // No billed spend, so the estimate counts for the model too.
    const SpendBreakdown bar = SpendBreakdown::of(usage, 6);
    ASSERT_EQ(bar.segments.size(), 1u);
    // The model's estimate of 3 against the limit of 6 passed to of().
    EXPECT_DOUBLE_EQ(bar.segments[0].fraction, 0.5);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // 3 dollars over 1.5 million tokens is 2 dollars per million. A summary without an estimate or
    // a token count has no rate at all.
    EXPECT_EQ(estimatedTokenRate(usage, us), "$2.00 / 1M");
    EXPECT_EQ(estimatedTokenRate(Wire::decode<Usage>(R"({"summary":{"spend_usd":3}})"), us),
              std::nullopt);
}

} // namespace
