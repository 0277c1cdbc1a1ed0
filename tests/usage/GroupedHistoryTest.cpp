/*
 * Checks how usage replies and outside spend are turned into the lines of a grouped chart: by
 * harness, model, product, provider or tag. Each test decodes small JSON replies, builds a history
 * and compares the order of its ids, its totals and its values per day. Totals and daily values
 * are worked out separately: spend can count toward a line without being drawn on a day. Small or
 * unassigned lines may fold into one called Other, whose members memberIds() lists.
 */
#include "usage/GroupedHistory.h"

#include "HistoryIds.h"
#include "usage/AISpendTags.h"

#include <gtest/gtest.h>
#include <map>

namespace {

Usage usage(const std::string& json) {
    return Wire::decode<Usage>(json);
}

AISpend spend(const std::string& series, bool available = true) {
    // The available flag is spliced in ahead of the series, so a test can supply real points and
    // still mark the whole reply as unavailable.
    return Wire::decode<AISpend>(std::string(R"({"available":)") + (available ? "true" : "false") +
                                 R"(,"series":)" + series + "}");
}

// Keying by id loses the order and would hide a repeated id, so the tests compare ids() first and
// use this for the details of a line.
const std::map<QString, UsageHistory::Group> byId(const UsageHistory& history) {
    std::map<QString, UsageHistory::Group> groups;
    for (const auto& g : history.groups)
        groups[g.id] = g;
    return groups;
}

using Days = std::vector<double>;

// The window has three days while most usage replies below have two, so spend on January 3 tests
// how a day past the end of the chart is handled.
const QSet<QString> window{"2025-01-01", "2025-01-02", "2025-01-03"};

TEST(GroupedHistory, DayIndexPlacesLateUtcSpendOnTheLastDay) {
    const std::vector<QString> dates{"2025-01-01", "2025-01-02"};
    const QSet<QString> days{"2025-01-02", "2025-01-03"};
    // A day must be in the window to get a place. One that is also a chart date gets its own
    // index, and one past the last date goes on that last day. January 1 is a chart date but
    // outside the window, so it has none, and without dates nothing can be placed.
    EXPECT_EQ(GroupedHistory::dayIndex("2025-01-02", dates, days), 1);
    EXPECT_EQ(GroupedHistory::dayIndex("2025-01-03", dates, days), 1);
    EXPECT_EQ(GroupedHistory::dayIndex("2025-01-01", dates, days), std::nullopt);
    EXPECT_EQ(GroupedHistory::dayIndex("2025-01-03", {}, days), std::nullopt);
}

TEST(GroupedHistory, ByHarness) {
    // The group without an id and the series key "unknown" meet in one line: 0.5 in total and 0.5
    // on the first day.
    const auto history = GroupedHistory::harness(usage(R"({"summary":{"spend_usd":6},
        "groups":[{"id":"claude-code","label":"Claude Code","spend_usd":3,"total_tokens":30},
                  {"id":"codex","spend_usd":2},
                  {"id":"__unattributed_client__","label":"Unattributed","spend_usd":0.7},
                  {"spend_usd":0.5}],
        "series":[{"date":"2025-01-01","groups":{"claude-code":{"spend_usd":1},
                                                 "unknown":{"spend_usd":0.5}}},
                  {"date":"2025-01-02","groups":{"claude-code":{"spend_usd":2},
                                                 "codex":{"spend_usd":2,"total_tokens":4}}}]})"),
                                                 false);
    // The unattributed line always lands in Other, even beside two harnesses.
    EXPECT_EQ(ids(history),
              (Ids{"harness:claude-code", "harness:codex", "harness:unknown", "harness:other"}));
    EXPECT_EQ(memberIds(history), Ids{"harness:__unattributed_client__"});
    auto groups = byId(history);
    // A group without a label falls back to its id.
    EXPECT_EQ(groups["harness:codex"].label, "codex");
    EXPECT_EQ(groups["harness:unknown"].label, "Unknown harness");
    EXPECT_EQ(groups["harness:claude-code"].spendByDay, (Days{1, 2}));
    // A day on which a group is absent counts as 0, so each daily list stays as long as the list
    // of dates.
    EXPECT_EQ(groups["harness:codex"].tokensByDay, (Days{0, 4}));
    EXPECT_EQ(groups["harness:unknown"].spendByDay, (Days{0.5, 0}));

    // One series entry without a date is enough to drop the dates and all daily values, since the
    // entries can no longer be matched to days. The total of 1 survives because it comes from the
    // groups.
    const auto undated =
        GroupedHistory::harness(usage(R"({"summary":{},"groups":[{"id":"a","spend_usd":1}],
        "series":[{"date":"2025-01-01","groups":{"a":{"spend_usd":1}}},{"spend_usd":1}]})"),
                                false);
    EXPECT_TRUE(undated.dates.empty());
    EXPECT_TRUE(undated.groups[0].spendByDay.empty());
    EXPECT_EQ(undated.groups[0].spend, 1);
}

// The models add up to 9 of the 10 dollars and 900 of the 1000 tokens. The missing 1 and 100 are
// the remainder the models test looks for in Other. The daily entries name no models.
const std::string twoDayUsage = R"({"summary":{"spend_usd":10,"total_tokens":1000},
    "models":[{"id":"claude-sonnet-4-5","label":"claude-sonnet-4-5","spend_usd":6,"total_tokens":600},
              {"id":"x","label":"openai/gpt-x","spend_usd":3,"total_tokens":300}],
    "series":[{"date":"2025-01-01","spend_usd":5,"total_tokens":500},
              {"date":"2025-01-02","spend_usd":5,"total_tokens":500}]})";

TEST(GroupedHistory, ModelsMergeUsageWithOutsideSpend) {
    // Three kinds of outside series: one broken down by model with part of its spend outside the
    // window, one without a breakdown, and one with a corvane_api_key_id. The last is skipped, and
    // its 50 shows up in no expected total.
    const auto outside = spend(R"([
        {"provider":"OPENAI","product":"codex","total_cost_usd":40,
         "model_breakdown":[{"model_key":"OpenAI/GPT-X","total_cost_usd":30,
                             "total_input_tokens":800,"total_output_tokens":200}],
         "points":[{"bucket_date":"2025-01-01","cost_usd":4},{"bucket_date":"2025-01-03","cost_usd":6},
                   {"bucket_date":"2024-12-01","cost_usd":30}]},
        {"provider":"CURSOR","points":[{"bucket_date":"2025-01-02","cost_usd":2}]},
        {"provider":"OPENAI","corvane_api_key_id":"key","points":[{"bucket_date":"2025-01-02","cost_usd":50}]}])");
    const auto history = GroupedHistory::models(usage(twoDayUsage), outside, window, false);
    EXPECT_EQ(ids(history), (Ids{"model:openai/gpt-x", "model:claude sonnet 4.5", "model:other"}));
    auto groups = byId(history);
    const auto& gpt = groups["model:openai/gpt-x"];
    // Keys that display alike apart from case share a line, labelled by the key that made it.
    EXPECT_EQ(gpt.label, "openai/gpt-x");
    // 3 from usage plus the 4 + 6 that fall in the window. The 30 from December stays out.
    EXPECT_DOUBLE_EQ(gpt.spend, 13);
    // 10 of the series' 40 fall in the window: tokens scaled by 0.25.
    EXPECT_DOUBLE_EQ(gpt.tokens, 300 + 250);
    // The 6 of January 3 is drawn on January 2, the chart's last day. Tokens follow the spend: 250
    // * 4 / 10 = 100 and 250 * 6 / 10 = 150.
    EXPECT_EQ(gpt.spendByDay, (Days{4, 6}));
    EXPECT_EQ(gpt.tokensByDay, (Days{100, 150}));
    EXPECT_EQ(groups["model:claude sonnet 4.5"].label, "Claude Sonnet 4.5");
    // Unassigned usage and the series without a breakdown always end in Other.
    EXPECT_EQ(memberIds(history), Ids{"model:rest"});
    EXPECT_DOUBLE_EQ(groups["model:other"].spend, 1 + 2);
    EXPECT_DOUBLE_EQ(groups["model:other"].tokens, 100);
    // The usage days name no models, so their 5 and 5 are drawn here, and the series without a
    // breakdown adds 2 on the second day.
    EXPECT_EQ(groups["model:other"].spendByDay, (Days{5, 7}));
}

TEST(GroupedHistory, ModelsWithoutOutsideSpendOrRemainder) {
    // The summary exceeds the models by 0.004, less than half a cent, which is taken as rounding
    // and makes no remainder line.
    const std::string exact = R"({"summary":{"spend_usd":3.004},
        "models":[{"id":"a","spend_usd":3}]})";
    EXPECT_EQ(ids(GroupedHistory::models(usage(exact), std::nullopt, window, false)),
              Ids{"model:a"});
    // An unavailable reply adds nothing, even though it holds a valid point inside the window.
    const auto unavailable = spend(
        R"([{"provider":"CURSOR","points":[{"bucket_date":"2025-01-02","cost_usd":2}]}])", false);
    EXPECT_EQ(ids(GroupedHistory::models(usage(exact), unavailable, window, false)),
              Ids{"model:a"});
}

TEST(GroupedHistory, ModelsSpreadFoldedMembersOverTheOtherGroupsDays) {
    // The daily entries know only a combined "other" group, so each model takes its share of that
    // group's days. With 3 of 4 dollars, a gets 0.75 of 1 and 0.75 of 3, and b gets the remaining
    // quarter.
    const std::string reply = R"({"summary":{"spend_usd":4},
        "models":[{"id":"a","spend_usd":3},{"id":"b","spend_usd":1}],
        "groups":[{"id":"other","label":"Other","spend_usd":4}],
        "series":[{"date":"2025-01-01","spend_usd":1,"groups":{"other":{"spend_usd":1}}},
                  {"date":"2025-01-02","spend_usd":3,"groups":{"other":{"spend_usd":3}}}]})";
    const auto groups = byId(GroupedHistory::models(usage(reply), std::nullopt, window, false));
    EXPECT_EQ(groups.at("model:a").spendByDay, (Days{0.75, 2.25}));
    EXPECT_EQ(groups.at("model:b").spendByDay, (Days{0.25, 0.75}));
}

// The total and the days are set independently, so a caller wanting a consistent line must pass
// days that add up to the spend.
GroupedLine productLine(double spend, Days days) {
    GroupedLine line = GroupedLine::empty("product:corvane", "Corvane", days.size(), true);
    line.spend = spend;
    line.spendByDay = days;
    return line;
}

// Group totals and daily values are separate parameters, which lets a test keep the totals right
// while one day is wrong. Both day lists need two entries, because indexes 0 and 1 are read. The
// fixed unattributed 9 is there to show that it is not counted in the split.
std::optional<Usage> harnesses(double claude, double codex, Days claudeDays = {3, 3},
                               Days codexDays = {2, 2}) {
    // 17 significant digits bring a double back unchanged, so sums such as 6 + 4.004 reach the
    // comparison as written.
    const auto num = [](double v) {
        return QString::number(v, 'g', 17).toStdString();
    };
    return usage(R"({"summary":{"spend_usd":1},"groups":[{"id":"claude-code","label":"Claude",
        "spend_usd":)" +
                 num(claude) + R"(},{"id":"codex","spend_usd":)" + num(codex) +
                 R"(},{"id":"__unattributed_client__","spend_usd":9}],
        "series":[{"date":"2025-01-01","groups":{"claude-code":{"spend_usd":)" +
                 num(claudeDays[0]) + R"(},"codex":{"spend_usd":)" + num(codexDays[0]) +
                 R"(}}},{"date":"2025-01-02","groups":{"claude-code":{"spend_usd":)" +
                 num(claudeDays[1]) + R"(},"codex":{"spend_usd":)" + num(codexDays[1]) +
                 R"(}}}]})");
}

TEST(GroupedHistory, ProductSplitByHarnessWithinHalfACent) {
    const std::vector<QString> dates{"2025-01-01", "2025-01-02"};
    const GroupedLine product = productLine(10, {5, 5});
    // The harnesses give 10.004 against the product's 10, close enough to split. The rest would be
    // -0.004 and is held at 0, and it keeps its own line marked alwaysOther.
    const auto split = GroupedHistory::corvaneByHarness(product, harnesses(6, 4.004), dates);
    ASSERT_TRUE(split.has_value());
    ASSERT_EQ(split->size(), 3u);
    EXPECT_EQ((*split)[0].id, "product:corvane:claude-code");
    EXPECT_EQ((*split)[0].label, "Claude");
    EXPECT_EQ((*split)[1].label, "codex");
    EXPECT_EQ((*split)[2].id, "product:corvane:rest");
    EXPECT_EQ((*split)[2].spend, 0);
    EXPECT_TRUE((*split)[2].alwaysOther);
    EXPECT_EQ((*split)[0].spendByDay, (Days{3, 3}));

    // 10.006 is more than half a cent off, so there is no split and the caller keeps the single
    // product line.
    EXPECT_EQ(GroupedHistory::corvaneByHarness(product, harnesses(6, 4.006), dates), std::nullopt);
    // Totals agree but one day does not.
    EXPECT_EQ(GroupedHistory::corvaneByHarness(product, harnesses(6, 4, {5.1, 0.9}, {0, 4}), dates),
              std::nullopt);
    // The harness reply is for January 1 and 2, so its days cannot be matched to this chart's
    // dates.
    EXPECT_EQ(GroupedHistory::corvaneByHarness(product, harnesses(6, 4),
                                               std::vector<QString>{"2025-01-02", "2025-01-03"}),
              std::nullopt);
    EXPECT_EQ(GroupedHistory::corvaneByHarness(product, std::nullopt, dates), std::nullopt);
    // Unattributed spend alone names no harness, so there is nothing to split by.
    EXPECT_EQ(
        GroupedHistory::corvaneByHarness(
            product,
            usage(R"({"summary":{},"groups":[{"id":"__unattributed_client__","spend_usd":1}]})"),
            dates),
        std::nullopt);
}

const std::string productUsage = R"({"summary":{"spend_usd":10},
    "series":[{"date":"2025-01-01","spend_usd":5},{"date":"2025-01-02","spend_usd":5}]})";

TEST(GroupedHistory, ProductGrouping) {
    // From the first series just the 2 counts: zero, negative and infinite costs, a point outside
    // the window and one without a date are left out. The last series writes its date in the long
    // HTTP form, which is read as January 2.
    const auto outsideSpend = spend(R"([
        {"provider":"OPENAI","product":"codex","display_label":"ChatGPT · Codex",
         "points":[{"bucket_date":"2025-01-02","cost_usd":2},{"bucket_date":"2025-01-02","cost_usd":0},
                   {"bucket_date":"2025-01-02","cost_usd":-1},{"bucket_date":"2025-01-02","cost_usd":"inf"},
                   {"bucket_date":"2024-01-02","cost_usd":5},{"cost_usd":5}]},
        {"provider":"OPENAI","product":"work","display_label":"ChatGPT · Work",
         "points":[{"bucket_date":"2024-12-31","cost_usd":1}]},
        {"product":"vistrel","points":[{"bucket_date":"Thu, 02 Jan 2025 00:00:00 GMT","cost_usd":3}]}])");
    QSet<QString> wide = window;
    wide.insert("2024-12-31");
    const auto lone = GroupedHistory::outside(outsideSpend, usage(productUsage), std::nullopt,
                                              GroupedHistory::OutsideKey::product, wide, false);
    // Lines come in falling order of spend: 10, 3, 2, 1. The id is built from the lower-cased
    // display label, or from the product where there is none.
    EXPECT_EQ(ids(lone), (Ids{"product:corvane", "product:vistrel", "product:chatgpt · codex",
                              "product:chatgpt · work"}));
    auto groups = byId(lone);
    EXPECT_EQ(groups["product:corvane"].label, "Corvane");
    EXPECT_EQ(groups["product:corvane"].spendByDay, (Days{5, 5}));
    EXPECT_EQ(groups["product:corvane"].colorHex, std::nullopt);
    EXPECT_EQ(groups["product:chatgpt · codex"].spend, 2);
    EXPECT_EQ(groups["product:chatgpt · codex"].spendByDay, (Days{0, 2}));
    // In the window but before the chart's days: counted, drawn on no day.
    EXPECT_EQ(groups["product:chatgpt · work"].spend, 1);
    EXPECT_EQ(groups["product:chatgpt · work"].spendByDay, (Days{0, 0}));
    EXPECT_EQ(groups["product:vistrel"].label, "Vistrel");

    const auto split = GroupedHistory::outside(spend("[]"), usage(productUsage), harnesses(6, 4),
                                               GroupedHistory::OutsideKey::product, window, false);
    // 6 + 4 uses up the product's 10, so the rest line is empty and does not appear.
    EXPECT_EQ(ids(split), (Ids{"product:corvane:claude-code", "product:corvane:codex"}));
    EXPECT_EQ(split.groups[0].tokens, 0);

    // An agent its maker also billed directly is one product, one line: the direct spend joins
    // the agent's line through the service; the maker's other products keep lines of their own.
    const auto joined = GroupedHistory::outside(spend(R"([
        {"provider":"ANTHROPIC","product":"claude_code","display_label":"Anthropic · Claude Code",
         "points":[{"bucket_date":"2025-01-01","cost_usd":1.5}]},
        {"provider":"ANTHROPIC","product":"cowork","display_label":"Anthropic · Cowork",
         "points":[{"bucket_date":"2025-01-01","cost_usd":0.5}]}])"),
                                                usage(productUsage), harnesses(6, 4),
                                                GroupedHistory::OutsideKey::product, window, false);
    EXPECT_EQ(ids(joined), (Ids{"product:corvane:claude-code", "product:corvane:codex",
                                "product:anthropic · cowork"}));
    groups = byId(joined);
    EXPECT_EQ(groups["product:corvane:claude-code"].label, "Claude");
    // 6 through the service plus 1.5 billed directly. The direct part falls on January 1, so that
    // day rises from 3 to 4.5. The line keeps the label from the harness reply.
    EXPECT_EQ(groups["product:corvane:claude-code"].spend, 7.5);
    EXPECT_EQ(groups["product:corvane:claude-code"].spendByDay, (Days{4.5, 3}));
    // Without the split by agent there is no agent's line to join.
    const auto unsplit = GroupedHistory::outside(
        spend(
            R"([{"provider":"ANTHROPIC","product":"claude_code","display_label":"Anthropic · Claude Code",
         "points":[{"bucket_date":"2025-01-01","cost_usd":1.5}]}])"),
        usage(productUsage), std::nullopt, GroupedHistory::OutsideKey::product, window, false);
    EXPECT_EQ(ids(unsplit), (Ids{"product:corvane", "product:anthropic · claude code"}));
}

TEST(GroupedHistory, ProviderGrouping) {
    const auto outsideSpend = spend(R"([
        {"provider":"pelm","product":"lumeth","points":[{"bucket_date":"2025-01-01","cost_usd":1}]},
        {"provider":"DEEPSEEK","product":"chat","points":[{"bucket_date":"2025-01-01","cost_usd":2}]},
        {"points":[{"bucket_date":"2025-01-02","cost_usd":3}]},
        {"provider":"deepseek","points":[{"bucket_date":"2025-01-02","cost_usd":2}]}])");
    const auto history =
        GroupedHistory::outside(outsideSpend, usage(productUsage), std::nullopt,
                                GroupedHistory::OutsideKey::provider, window, false);
    // Providers are matched without regard to case, so the two spellings share one line of 2 + 2 =
    // 4. That puts it ahead of the 3 without a provider, which still gets a line.
    EXPECT_EQ(ids(history), (Ids{"provider:corvane", "provider:deepseek", "provider:"}));
    auto groups = byId(history);
    EXPECT_EQ(groups["provider:corvane"].label, "Pelm Corvane");
    // Outside spend from the provider "pelm" joins the service's own line: 10 + 1, with the 1
    // added to the first day.
    EXPECT_EQ(groups["provider:corvane"].spend, 11);
    EXPECT_EQ(groups["provider:corvane"].spendByDay, (Days{6, 5}));
    EXPECT_EQ(groups["provider:corvane"].fillHex(), GroupedHistory::corvaneAccentHex);
    EXPECT_EQ(groups["provider:deepseek"].label, "Deepseek");
    EXPECT_EQ(groups["provider:deepseek"].spend, 4);
    EXPECT_EQ(groups["provider:"].label, "Unknown provider");

    const auto unavailable = GroupedHistory::outside(
        spend(R"([{"provider":"X","points":[{"bucket_date":"2025-01-01",
        "cost_usd":1}]}])",
              false),
        usage(productUsage), std::nullopt, GroupedHistory::OutsideKey::provider, window, false);
    // Usage is still shown when the outside reply is unavailable; just the outside lines go
    // missing.
    EXPECT_EQ(ids(unavailable), Ids{"provider:corvane"});
}

TEST(GroupedHistory, ByTag) {
    // Series with the same tag value are added together, 2 + 3 for the first, and the 50 from June
    // is outside the window. The last series has nothing but a negative cost, so it makes no line.
    const auto reply = Wire::decode<AISpendTags>(R"({"available":true,"series":[
        {"tag_value":"a","tag_label":"Team A","points":[{"bucket_date":"2025-01-01","cost_usd":2,
            "input_tokens":100,"output_tokens":50,"cached_input_tokens":20}]},
        {"tag_value":"","points":[{"bucket_date":"2025-01-02","cost_usd":1}]},
        {"points":[{"bucket_date":"2025-01-02","cost_usd":0.5}]},
        {"tag_value":"a","points":[{"bucket_date":"2025-01-02","cost_usd":3},
            {"bucket_date":"2024-06-01","cost_usd":50}]},
        {"tag_value":"b","points":[{"bucket_date":"2025-01-02","cost_usd":-1}]}]})");
    const std::vector<QString> dates{"2025-01-01", "2025-01-02"};
    const auto history = GroupedHistory::tags(reply, "team", dates, window, false);
    // A value that is present follows an equals sign in the id, while a missing one becomes
    // "untagged". A tag whose value is the word untagged therefore cannot run into the line for
    // spend without a tag.
    EXPECT_EQ(ids(history), (Ids{"tag:team:=a", "tag:team:=", "tag:team:untagged"}));
    auto groups = byId(history);
    EXPECT_EQ(groups["tag:team:=a"].label, "Team A");
    EXPECT_EQ(groups["tag:team:=a"].spend, 5);
    EXPECT_EQ(groups["tag:team:=a"].spendByDay, (Days{2, 3}));
    // Input, output and cached input are added up: 100 + 50 + 20 = 170. Points without token
    // counts give 0.
    EXPECT_EQ(groups["tag:team:=a"].tokensByDay, (Days{170, 0}));
    EXPECT_EQ(groups["tag:team:="].label, "(empty)");
    EXPECT_EQ(groups["tag:team:untagged"].label, "Untagged");

    auto unavailable = reply;
    unavailable.available = false;
    EXPECT_TRUE(GroupedHistory::tags(unavailable, "team", dates, window, false).groups.empty());
}

TEST(GroupedHistory, PinnedUntaggedLineIsNamedFirst) {
    // Six tagged series cost 10 to 15 and one untagged series costs 1, which is more than the
    // chart names. The three largest stay, the smaller three fold into Other, and the untagged
    // line keeps its place although it is the smallest of all.
    std::string series = R"({"available":true,"series":[)";
    for (int i = 0; i < 6; ++i)
        series += R"({"tag_value":"v)" + std::to_string(i) +
                  R"(","points":[{"bucket_date":"2025-01-01","cost_usd":)" +
                  std::to_string(10 + i) + "}]},";
    series += R"({"points":[{"bucket_date":"2025-01-01","cost_usd":1}]}]})";
    const auto history = GroupedHistory::tags(Wire::decode<AISpendTags>(series), "k",
                                              {"2025-01-01", "2025-01-02"}, window, false);
    EXPECT_EQ(ids(history),
              (Ids{"tag:k:=v5", "tag:k:=v4", "tag:k:=v3", "tag:k:untagged", "tag:k:other"}));
}

TEST(GroupedHistory, ProviderLabels) {
    // Known providers get their usual spelling whatever the case of the input. Others get a
    // capital first letter and lower case after it, and a blank one gets a fixed text.
    const std::pair<const char*, const char*> cases[] = {
        {"pelm", "Pelm"},         {"OpenAI", "OpenAI"},    {"anthropic", "Anthropic"},
        {"CURSOR", "Cursor"},     {"google", "Google"},    {"", "Unknown provider"},
        {"deepseek", "Deepseek"}, {"DEEPSEEK", "Deepseek"}};
    for (const auto& [provider, label] : cases)
        EXPECT_EQ(GroupedHistory::providerLabel(provider), label) << provider;
}

} // namespace
