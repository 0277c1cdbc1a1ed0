/*
 * Checks how usage replies are decoded and what is computed from them: amounts that may be absent
 * or unreadable, the choice between billed spend and estimate, the split of a cost into parts,
 * savings, the cache share, and replies cut down to chosen days. The rule tests build their
 * amounts directly and run them through tables, while the others start from JSON, so decoding and
 * arithmetic are tested together. HarnessTotals is covered at the end because its rows follow the
 * same cost rules.
 */
#include "usage/Usage.h"

#include "support/TestEnvironment.h"
#include "usage/CostSplit.h"
#include "usage/HarnessTotals.h"

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// JSON has no literal for these two, so the tests that need them build their amounts in code.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The figure as an optional amount: none (absent), no value, or a number.
struct Figure {
    enum Kind { absent, noValue, number } kind = absent;
    // Read just for the number kind. It stays 0 for the other two, so a failure message shows 0
    // for them as well.
    double v = 0;
    // Keeps the three states apart: no optional at all, an optional holding an Amount without a
    // value, and an Amount with a number. The cost rules give different results for the first two.
    std::optional<Amount> amount() const {
        if (kind == absent)
            return std::nullopt;
        return kind == noValue ? Amount{} : Amount{v};
    }
};
constexpr Figure none{};
constexpr Figure empty{Figure::noValue};
constexpr Figure n(double v) {
    return Figure{Figure::number, v};
}

// The text is pasted in as raw JSON, so a string case has to bring its own quotes.
std::optional<double> amountOf(const std::string& json) {
    const auto usage = Wire::decode<Usage>(R"({"summary":{"spend_usd":)" + json + "}}");
    // Absent and unreadable both come back as nullopt, so this check is what proves that the field
    // was present.
    EXPECT_TRUE(usage.summary.spendUsd.has_value()) << json;
    return usage.summary.spendUsd ? usage.summary.spendUsd->value : std::nullopt;
}

TEST(Amount, DecodesNumbersAndStrictNumericStrings) {
    EXPECT_EQ(amountOf("12.5"), 12.5);
    EXPECT_EQ(amountOf("3"), 3);
    EXPECT_EQ(amountOf(R"("12.50")"), 12.5);
    EXPECT_EQ(amountOf(R"("-3")"), -3);
    EXPECT_EQ(amountOf(R"("1e3")"), 1000);
    EXPECT_EQ(amountOf(R"("+2")"), 2);
    EXPECT_EQ(amountOf(R"(".5")"), 0.5);
    for (const char* bad : {R"(" 12.5")", R"("12.5 USD")", R"("12.5 ")", R"("\u000012")", R"("")",
                            R"("1,5")", R"("--1")", R"("+-1")", "true", "[1]", R"({"v":1})"})
        EXPECT_EQ(amountOf(bad), std::nullopt) << bad;
}

TEST(Amount, MissingAndNullLeaveTheFieldAbsent) {
    // A null is treated like a missing key, unlike an unreadable value, which leaves the field
    // present.
    const auto usage = Wire::decode<Usage>(R"({"summary":{"spend_usd":null},"credits_usd":null})");
    EXPECT_FALSE(usage.summary.spendUsd.has_value());
    EXPECT_FALSE(usage.summary.totalTokens.has_value());
    EXPECT_FALSE(usage.creditsUsd.has_value());
}

TEST(Amount, EqualityTreatsNaNAsUnequal) {
    EXPECT_EQ(Amount{}, Amount{});
    EXPECT_EQ(Amount{2.0}, Amount{2.0});
    // NaN differs even from itself, so a result of NaN could not be checked with EXPECT_EQ.
    EXPECT_FALSE(Amount{nan} == Amount{nan});
    EXPECT_FALSE(Amount{} == Amount{0.0});
}

// A positive spend wins, so 5 estimated and 2 spent gives 2. Failing that a positive estimate
// wins, so 3.2 estimated and 0 spent gives 3.2. With neither, the spend is returned if present,
// even when negative or without a value, and otherwise the estimate.
TEST(Amount, RuleAPrefersPositiveSpendThenPositiveEstimate) {
    struct Case {
        // The estimate comes before the spend, in the order Amount::cost takes them.
        Figure estimated, spend, expected;
    } cases[] = {
        {n(3.2), n(0), n(3.2)}, {n(0), none, n(0)}, {n(0), empty, empty},    {none, n(-1), n(-1)},
        {n(5), n(2), n(2)},     {none, none, none}, {n(-2), n(inf), n(inf)}, {empty, none, empty},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Amount::cost(c.estimated.amount(), c.spend.amount()), c.expected.amount())
            << c.estimated.v << " " << c.spend.v;
    const auto usage =
        Wire::decode<Usage>(R"({"summary":{"spend_usd":"x","estimated_usage_cost_usd":0}})");
    // The spend is unreadable and the estimate of 0 is not positive, so the result has no value
    // rather than being 0.
    EXPECT_EQ(usage.spend(), std::nullopt);
}

// With preferBilled, a finite spend wins whatever its sign, so 0 and -1 both beat an estimate of
// 5, while an infinite or unreadable spend gives way to it. Without preferBilled, a positive
// finite estimate wins, so 5 beats 2; an estimate of 0 or infinity gives way to the spend if that
// is present, even when the spend has no value.
TEST(Amount, RuleB) {
    struct Case {
        Figure estimated, spend;
        bool preferBilled;
        Figure expected;
    } cases[] = {
        {n(5), n(0), true, n(0)},  {n(5), n(inf), true, n(5)}, {n(5), n(-1), true, n(-1)},
        {n(5), empty, true, n(5)}, {none, none, true, none},   {n(5), n(2), false, n(5)},
        {n(0), n(2), false, n(2)}, {n(0), none, false, n(0)},  {n(inf), empty, false, empty},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Amount::cost(c.estimated.amount(), c.spend.amount(), c.preferBilled),
                  c.expected.amount())
            << c.estimated.v << " " << c.spend.v << " " << c.preferBilled;
}

TEST(Usage, PrefersBilledOnlyForAPositiveFiniteSpend) {
    // Zero, negative, infinite, absent and unreadable spends are each refused; a single cent is
    // enough.
    for (Figure spend : {n(0), n(-1), n(inf), none, empty})
        EXPECT_FALSE(Usage::Summary{spend.amount()}.prefersBilled());
    EXPECT_TRUE(Usage::Summary{Amount{0.01}}.prefersBilled());
}

TEST(Usage, DaySliceFindsConvertedGroupIds) {
    const auto usage = Wire::decode<Usage>(
        R"({"summary":{},"series":[{"date":"2025-03-05","groups":{"claude_code":{"spend_usd":2}}},{"date":"2025-03-06"}]})");
    const auto& days = *usage.series;
    // The group is asked for by its original id although the decoder holds the key as claudeCode.
    // An unknown group, or a day with no groups, gives an empty result instead of an error.
    ASSERT_TRUE(days[0].slice("claude_code"));
    EXPECT_EQ(valueOf(days[0].slice("claude_code")->spendUsd), 2);
    EXPECT_FALSE(days[0].slice("codex"));
    EXPECT_FALSE(days[1].slice("claude_code"));
}

TEST(Usage, StrategySavingLabels) {
    EXPECT_EQ((Usage::StrategySaving{"prompt_caching"}).label(), "Prompt Caching");
}

TEST(Usage, RequiresSummaryAndStrategyText) {
    // The summary and a strategy's name are strict: unlike an amount, a missing or mistyped one
    // fails the whole reply.
    EXPECT_THROW(Wire::decode<Usage>(R"({"models":[]})"), Wire::DecodeError);
    EXPECT_THROW(Wire::decode<Usage>(R"({"summary":{},"strategy_savings":[{"strategy":3}]})"),
                 Wire::DecodeError);
}

TEST(Usage, CostSplitExamples) {
    struct Case {
        const char* name;
        // Filled by position: the spend, the estimate, the part on own keys, and the part on
        // shared keys that is not billed.
        Usage::Summary summary;
        double outside;
        std::optional<CostSplit> expected;
    };
    using K = CostSplit::Kind;
    // Without a usable estimate there is no split, even with a spend of 10. With no spend figure,
    // the billed total is the estimate less the unbilled part, 3 - 1 = 2, of which 0.5 is own keys
    // and 1.5 billed. An unbilled amount appears as a part when nothing was billed and as a note
    // beside a billed total; at 0.004 it is left out. When each part is under half a cent, there
    // is no split at all.
    const Case cases[] = {
        {"no estimate", {Amount{10.0}}, 0, std::nullopt},
        {"negative estimate", {Amount{10.0}, Amount{-1.0}}, 0, std::nullopt},
        {"billed and own keys",
         {Amount{10.0}, Amount{10.0}, Amount{4.0}, Amount{0.004}},
         0,
         CostSplit{10, {{K::billed, 6, 0.6}, {K::ownKeys, 4, 0.4}}, std::nullopt}},
        {"all over shared keys",
         {Amount{0.0}, Amount{2.5}, Amount{1.0}, Amount{2.5}},
         1,
         CostSplit{3.5,
                   {{K::sharedUnbilled, 2.5, 2.5 / 3.5}, {K::outsideCorvane, 1, 1 / 3.5}},
                   std::nullopt}},
        {"billed with note",
         {Amount{8.0}, Amount{9.0}, std::nullopt, Amount{1.0}},
         0,
         CostSplit{8, {{K::billed, 8, 1}}, 1.0}},
        {"no spend figure",
         {std::nullopt, Amount{3.0}, Amount{0.5}, Amount{1.0}},
         0,
         CostSplit{2, {{K::billed, 1.5, 0.75}, {K::ownKeys, 0.5, 0.25}}, 1.0}},
        {"all under half a cent",
         {Amount{0.004}, Amount{0.004}, Amount{0.001}, Amount{0.001}},
         0.001,
         std::nullopt},
    };
    for (const Case& c : cases) {
        const auto split = CostSplit::make(c.summary, c.outside);
        // Fatal, because the lines below dereference both splits; a case that expects none ends at
        // the continue.
        ASSERT_EQ(split.has_value(), c.expected.has_value()) << c.name;
        if (!split)
            continue;
        EXPECT_DOUBLE_EQ(split->total, c.expected->total) << c.name;
        EXPECT_EQ(split->unbilledNote, c.expected->unbilledNote) << c.name;
        // Fatal as well, since the loop indexes both lists by the same position.
        ASSERT_EQ(split->parts.size(), c.expected->parts.size()) << c.name;
        for (std::size_t i = 0; i < split->parts.size(); ++i) {
            EXPECT_EQ(split->parts[i].kind, c.expected->parts[i].kind) << c.name;
            EXPECT_DOUBLE_EQ(split->parts[i].amount, c.expected->parts[i].amount) << c.name;
            EXPECT_DOUBLE_EQ(split->parts[i].share, c.expected->parts[i].share) << c.name;
        }
    }
    // Raw names are matched with their case, so a capital O finds nothing.
    EXPECT_EQ(CostSplit::fromRawValue("ownKeys"), K::ownKeys);
    EXPECT_EQ(CostSplit::fromRawValue("OwnKeys"), std::nullopt);
    EXPECT_EQ(CostSplit::label(K::outsideCorvane), "Vistrel, Lumeth and other AI");
    EXPECT_EQ(CostSplit::fillHex(K::billed), 0xE4F222u);
}

TEST(Usage, UnattributedSavings) {
    const auto savings = [](const char* json) {
        return Wire::decode<Usage>(json).unattributedSavings();
    };
    // The strategies leave 1 - 0.996 = 0.004 unexplained, which is too little to report.
    EXPECT_EQ(
        savings(
            R"({"summary":{"cost_savings_usd":1},"strategy_savings":[{"strategy":"a","cost_savings_usd":0.996}]})"),
        std::nullopt);
    // An empty list leaves the whole saving unattributed, while a missing list gives no figure at
    // all.
    EXPECT_EQ(savings(R"({"summary":{"cost_savings_usd":1},"strategy_savings":[]})"), 1.0);
    EXPECT_EQ(savings(R"({"summary":{"cost_savings_usd":1}})"), std::nullopt);
    // A strategy without an amount counts as 0, so 1 - 0.25 = 0.75 remains.
    EXPECT_NEAR(
        *savings(
            R"({"summary":{"cost_savings_usd":1},"strategy_savings":[{"strategy":"a","cost_savings_usd":0.25},{"strategy":"b"}]})"),
        0.75, 1e-12);
}

TEST(Usage, CacheHitShare) {
    const auto share = [](const char* json) {
        return Wire::decode<Usage>(json).cacheHitShare();
    };
    // The share is cached input over input, 25 / 100, held between 0 and 1: 250 cached tokens give
    // 1 and -5 gives 0.
    EXPECT_EQ(share(R"({"summary":{},"input_tokens":100,"cached_input_tokens":25})"), 0.25);
    EXPECT_EQ(share(R"({"summary":{},"input_tokens":100,"cached_input_tokens":250})"), 1.0);
    EXPECT_EQ(share(R"({"summary":{},"input_tokens":100,"cached_input_tokens":-5})"), 0.0);
    // Input 0 at the top falls back to the series, which skips negative and missing values.
    EXPECT_EQ(share(R"({"summary":{},"input_tokens":0,"cached_input_tokens":0,"series":[
        {"input_tokens":30,"cached_input_tokens":10},{"input_tokens":-4,"cached_input_tokens":5},
        {"input_tokens":10}]})"),
              15.0 / 40.0);
    // Without a cached figure, or with no input to divide by, there is no share, which is not the
    // same as a share of 0.
    EXPECT_EQ(share(R"({"summary":{},"input_tokens":0})"), std::nullopt);
    EXPECT_EQ(share(R"({"summary":{},"series":[{"input_tokens":30}]})"), std::nullopt);
    EXPECT_EQ(share(R"({"summary":{},"series":[{"input_tokens":0,"cached_input_tokens":0}]})"),
              std::nullopt);

    // The locale is fixed so that the percentage does not depend on the machine's settings.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(Wire::decode<Usage>(R"({"summary":{},"input_tokens":100,"cached_input_tokens":42})")
                  .cacheHitLabel(us),
              "42% cached");
}

QByteArray fixture(const char* name) {
    QFile file(TestEnvironment::fixture(QStringLiteral("usage/") + name));
    // Not an ASSERT, because gtest's fatal checks return without a value and this function has to
    // return one.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST(Usage, TrimmedKeepsTheDaysAndResumsSummaryAndGroups) {
    const QByteArray trimmed =
        Usage::trimmed(fixture("usage-week.json"), {"2025-03-06", "2025-03-07"});
    const Json out = Json::parse(trimmed.toStdString());
    // Checked before the list is indexed below.
    ASSERT_EQ(out.find("series")->size(), 2u);
    EXPECT_EQ(out.find("series")->toArray()[0].find("date")->toString(), "2025-03-06");
    const Json& summary = *out.find("summary");
    // The summary holds just the three figures read below. Its spend of 7 matches the groups' 5 +
    // 2 over the kept days.
    EXPECT_EQ(summary.size(), 3u);
    EXPECT_EQ(summary.find("spend_usd")->toDouble(), 7);
    EXPECT_EQ(summary.find("estimated_usage_cost_usd")->toDouble(), 8.5);
    EXPECT_EQ(summary.find("request_count")->toDouble(), 2);
    const auto& groups = out.find("groups")->toArray();
    EXPECT_EQ(groups[0].find("spend_usd")->toDouble(), 5);
    // Fields of a group that are not summed pass through, and a figure it lacks stays missing
    // instead of becoming 0.
    EXPECT_EQ(groups[0].find("extra")->toString(), "kept");
    EXPECT_EQ(groups[0].find("request_count"), nullptr);
    EXPECT_EQ(groups[1].find("spend_usd")->toDouble(), 2);
    EXPECT_EQ(groups[1].find("request_count")->toDouble(), 2);
    // The models list is dropped, while other top-level fields are carried over as they came, even
    // an amount written as a string.
    EXPECT_EQ(out.find("models"), nullptr);
    EXPECT_EQ(out.find("credits_usd")->toString(), "25.5");
    EXPECT_EQ(out.find("future_field")->find("a")->toInteger(), 1);

    // The result still decodes as a usage reply.
    const auto usage = Wire::decode<Usage>(trimmed.toStdString());
    // The spend of 7 is positive, so it wins over the estimate of 8.5.
    EXPECT_EQ(usage.spend(), 7);
}

TEST(Usage, TrimmedToNoDay) {
    const Json out =
        Json::parse(Usage::trimmed(fixture("usage-week.json"), {"2024-01-01"}).toStdString());
    // With no day left, the list and the summary stay in place but empty, so the summary that
    // decoding requires is still there. The group's spend reads 7 here, not 0.
    EXPECT_EQ(out.find("series")->size(), 0u);
    EXPECT_EQ(out.find("summary")->size(), 0u);
    EXPECT_EQ(out.find("groups")->toArray()[0].find("spend_usd")->toDouble(), 7);
    EXPECT_EQ(out.find("models"), nullptr);
}

TEST(Usage, TrimmedRefusesCorruptReplies) {
    // A reply without a series decodes as Usage but cannot be trimmed, so it is refused along with
    // malformed ones.
    for (const char* bad :
         {"not json", "[1]", R"({"summary":{}})", R"({"series":{}})", R"({"series":[1]})"})
        EXPECT_THROW(Usage::trimmed(bad, {"2025-03-06"}), Wire::DecodeError) << bad;
    // Groups that are not a list of objects are dropped.
    const Json out = Json::parse(Usage::trimmed(R"({"series":[],"groups":[1]})", {}).toStdString());
    EXPECT_EQ(out.find("groups"), nullptr);
}

TEST(HarnessTotals, RowsByHarness) {
    const auto totals = Wire::decode<HarnessTotals>(
        R"({"harnesses":[{"harness":"codex","spend_usd":"2","estimated_usage_cost_usd":5},
                         {"harness":"claude-code","spend_usd":null,"total_tokens":7},
                         {"harness":"codex","spend_usd":9}]})");
    const auto rows = totals.byHarness();
    ASSERT_TRUE(rows);
    // Of two rows for the same harness the first is kept, which is why codex has a spend of 2 and
    // not 9.
    EXPECT_EQ(rows->size(), 2u);
    EXPECT_EQ(valueOf(rows->at("codex").spendUsd), 2);
    // By default the billed 2 wins; passing false lets the estimate of 5 win.
    EXPECT_EQ(valueOf(rows->at("codex").costUsd()), 2);
    EXPECT_EQ(valueOf(rows->at("codex").costUsd(false)), 5);
    EXPECT_EQ(valueOf(rows->at("claude-code").totalTokens), 7);
    // A missing list gives no map, while an empty list gives an empty one.
    EXPECT_EQ(Wire::decode<HarnessTotals>("{}").byHarness(), std::nullopt);
    EXPECT_EQ(Wire::decode<HarnessTotals>(R"({"harnesses":[]})").byHarness()->size(), 0u);
    // A row whose harness is missing or is not text fails the whole reply, since the rows are
    // keyed by it.
    EXPECT_THROW(Wire::decode<HarnessTotals>(R"({"harnesses":[{"spend_usd":1}]})"),
                 Wire::DecodeError);
    EXPECT_THROW(Wire::decode<HarnessTotals>(R"({"harnesses":[{"harness":3}]})"),
                 Wire::DecodeError);
}

} // namespace
