/*
 * Checks the ways usage can be grouped, and how a reply about tags is sorted into loaded, hidden
 * or failed. A grouping is either built in or made from a tag key, and it supplies an id, a label
 * and whether token counts exist for it. The replies go through Wire::decode and then read(), and
 * a call that threw goes through GroupingRead::outcome(). Hidden stands for a feature the user
 * does not have, and failed for a read that went wrong.
 */
#include "usage/UsageGrouping.h"

#include "cli/CLIError.h"
#include "usage/AISpendTags.h"

#include <gtest/gtest.h>

namespace {

TEST(UsageGrouping, TagLabels) {
    // Hyphens and underscores become spaces, the ends are trimmed and the first letter is raised;
    // a key with nothing left is called "Tag". Raising the first letter can lengthen the label, as
    // ß becomes SS. A no-break space and a tab are trimmed, but a line feed at the end stays.
    const struct {
        const char* key;
        const char* label;
    } cases[] = {{"cost_center", "Cost center"},
                 {"team-name", "Team name"},
                 {" -x- ", "X"},
                 {"", "Tag"},
                 {"_-_", "Tag"},
                 {"__", "Tag"},
                 {"ßig", "SSig"},
                 {"\u00A0a\t", "A"},
                 {"a\n", "A\n"}};
    for (const auto& c : cases)
        EXPECT_EQ(UsageGrouping::tagLabel(QString::fromUtf8(c.key)), QString::fromUtf8(c.label))
            << c.key;
}

TEST(UsageGrouping, ListedTagKeys) {
    // A tag whose name reads like a built-in grouping is not offered, as the two would look alike
    // in a list. Case and a trailing underscore make no difference, so "Model_" is left out, while
    // "models" is another word and stays.
    for (const char* key : {"model", "Model", "harness", "product_", "Provider", "Model_"})
        EXPECT_FALSE(UsageGrouping::isListed(key)) << key;
    for (const char* key : {"team", "models", ""})
        EXPECT_TRUE(UsageGrouping::isListed(key)) << key;
}

TEST(UsageGrouping, IdsLabelsAndEntries) {
    const std::vector<UsageGrouping> all{UsageGrouping::model(), UsageGrouping::harness(),
                                         UsageGrouping::product(), UsageGrouping::provider(),
                                         UsageGrouping::tag("team")};
    EXPECT_EQ(UsageGrouping::entries(all, HistoryMetric::cost), all);
    // Product and provider have no token counts, so they drop out for that metric. The others keep
    // their order.
    EXPECT_EQ(UsageGrouping::entries(all, HistoryMetric::tokens),
              (std::vector<UsageGrouping>{all[0], all[1], all[4]}));
    EXPECT_EQ(all[4].id(), "tag:team");
    EXPECT_EQ(all[4].label(), "Team");
    EXPECT_EQ(all[3].label(), "Provider");
    EXPECT_FALSE(all[2].tokensAvailable());
    // The harness grouping is not part of the fixed set, although it is built in.
    EXPECT_EQ(UsageGrouping::fixed(), (std::vector<UsageGrouping>{all[0], all[2], all[3]}));
    // Tags are told apart by their exact key. "team" and "Team" stay two groupings with two hashes
    // even though they show the same label.
    EXPECT_NE(UsageGrouping::tag("team"), UsageGrouping::tag("Team"));
    EXPECT_EQ(UsageGrouping::tag("Team").label(), UsageGrouping::tag("team").label());
    EXPECT_NE(qHash(UsageGrouping::tag("team")), qHash(UsageGrouping::tag("Team")));
}

TEST(GroupingRead, TagKeyReplies) {
    using Keys = std::vector<QString>;
    const auto read = [](const char* json) {
        return Wire::decode<AISpendTagKeys>(json).read();
    };
    // An empty list is a successful answer, whereas an available reply with no list at all is a
    // failure.
    EXPECT_EQ(read(R"({"available":true,"tag_keys":[]})"), GroupingRead<Keys>::loaded({}));
    // Repeated keys are dropped and the order of first appearance is kept; the result is not
    // sorted.
    EXPECT_EQ(read(R"({"available":true,"tag_keys":["b","a","b",""]})"),
              GroupingRead<Keys>::loaded({"b", "a"}));
    EXPECT_TRUE(read(R"({"available":true})").isFailed());
    // The reason decides here, and the keys sent along are ignored. Three reasons hide the
    // feature: access_denied, unsupported and feature_disabled. Any other reason, or none, is a
    // failure.
    EXPECT_TRUE(
        read(R"({"available":false,"reason":"access_denied","tag_keys":["a"]})").isHidden());
    EXPECT_TRUE(read(R"({"available":false,"reason":"unsupported"})").isHidden());
    EXPECT_TRUE(read(R"({"available":false,"reason":"feature_disabled"})").isHidden());
    EXPECT_TRUE(read(R"({"available":false,"reason":"rate_limited"})").isFailed());
    EXPECT_TRUE(read(R"({"available":false})").isFailed());
    // A reason counts only next to an explicit "available": false. Without that field the reply is
    // a failure, even with a reason that would otherwise hide it.
    EXPECT_TRUE(read(R"({"reason":"unsupported","tag_keys":["a"]})").isFailed());
    EXPECT_TRUE(read("{}").isFailed());
    // A field of the wrong JSON type already throws while decoding, so read() is never reached.
    EXPECT_THROW(read(R"({"tag_keys":"a"})"), Wire::DecodeError);
}

TEST(GroupingRead, TagSpendReplies) {
    const auto tags = Wire::decode<AISpendTags>(
        R"({"available":true,"tag_key":"team","series":[{"tag_value":"core","tag_label":"Core",
            "points":[{"bucket_date":"2025-03-07","cost_usd":"1.5","input_tokens":100,
                       "output_tokens":50,"cached_input_tokens":20},
                      {"input_tokens":null,"output_tokens":-5,"cached_input_tokens":20}]}]})");
    const auto read = tags.read();
    ASSERT_TRUE(read.value());
    EXPECT_EQ(read.value()->tagKey, "team");
    const auto& points = *tags.series->front().points;
    EXPECT_EQ(valueOf(points[0].costUsd), 1.5);
    // Cached input is added to input and output: 100 + 50 + 20 = 170. In the second point the null
    // and the negative count are taken as zero, which leaves 20.
    EXPECT_EQ(points[0].tokens(), 170);
    EXPECT_EQ(points[1].tokens(), 20);

    // An available reply without a series still loads, unlike a reply about tag keys without its
    // list.
    EXPECT_TRUE(Wire::decode<AISpendTags>(R"({"available":true})").read().value());
    EXPECT_TRUE(Wire::decode<AISpendTags>(R"({"available":false,"reason":"unsupported"})")
                    .read()
                    .isHidden());
    EXPECT_TRUE(Wire::decode<AISpendTags>(R"({"reason":"unsupported"})").read().isFailed());
}

} // namespace

namespace {

TEST(GroupingRead, ErrorOutcomes) {
    using Read = GroupingRead<int>;
    // The error is taken as its own type, so make_exception_ptr stores exactly that type and
    // outcome() can tell a CLIError from the rest.
    const auto outcome = [](auto error) {
        return Read::outcome(std::make_exception_ptr(error));
    };
    // An outdated command-line tool, or one that rejects an option with code 2, lacks the feature,
    // so the grouping is hidden. The same kind of error with code 1 is an ordinary failure, as are
    // a timeout and a cancellation.
    EXPECT_TRUE(outcome(CLIError::outdated()).isHidden());
    EXPECT_TRUE(outcome(CLIError::failed(2, "No such option")).isHidden());
    EXPECT_TRUE(outcome(CLIError::failed(1, "boom")).isFailed());
    EXPECT_TRUE(outcome(CLIError::timedOut()).isFailed());
    EXPECT_TRUE(outcome(CLIError::cancelled()).isFailed());
    EXPECT_TRUE(outcome(std::runtime_error("other")).isFailed());
    // What was thrown need not derive from std::exception, and a null pointer has nothing to
    // rethrow; both still end as failed.
    EXPECT_TRUE(outcome(42).isFailed());
    EXPECT_TRUE(Read::outcome(std::exception_ptr()).isFailed());
}

} // namespace
