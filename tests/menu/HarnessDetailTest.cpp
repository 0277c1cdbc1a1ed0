#include "menu/agents/HarnessDetail.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using Card = HarnessDetail;

Usage usage(const char* json) {
    return Wire::decode<Usage>(json);
}

const QDateTime now(QDate(2026, 3, 2), QTime(12, 0), QTimeZone::utc());

struct HarnessDetailTest : ::testing::Test {
    void SetUp() override { TestEnvironment::pinLocale(); }

    // Codex for the week, its week's usage read.
    Card::Input week(const char* json = R"({"summary":{"spend_usd":4,"total_tokens":12000}})") {
        Card::Input in;
        in.id = "codex";
        in.rowName = "ChatGPT";
        in.range = HistoryRange::week();
        in.cardUsage = std::make_pair(usage(json), HistoryRange::week());
        in.cardUsageIsCurrent = true;
        in.now = now;
        return in;
    }
    static AISpend::Source direct(double amount) {
        AISpend::Source s;
        s.id = "codex";
        s.name = "OpenAI";
        s.amount = amount;
        s.models = {{"GPT-5", amount, {}}};
        return s;
    }
};

TEST_F(HarnessDetailTest, RangeAndLoadingRules) {
    // Today's usage stands in while the week loads: the skeleton, not today's figures.
    Card::Input in = week();
    in.cardUsage = std::make_pair(usage(R"({"summary":{"spend_usd":1}})"), HistoryRange::today());
    in.cardUsageIsCurrent = false;
    in.cardLoading = true;
    Card card = Card::make(in);
    EXPECT_EQ(card.block, Card::Block::skeleton);
    EXPECT_EQ(card.header, Card::Header::bar);

    // The week's read failed: today's figures come back under today's caption.
    in.cardLoading = false;
    in.cardError = "Harness usage couldn't load.";
    card = Card::make(in);
    EXPECT_EQ(card.block, Card::Block::shown);
    EXPECT_EQ(card.window, HistoryRange::today().windowLabel(now));
    EXPECT_EQ(card.headerTotal, "$1.00");

    // Nothing at all: the recorded error, or the stand-in text.
    in.cardUsage.reset();
    EXPECT_EQ(Card::make(in).block, Card::Block::error);
    EXPECT_EQ(Card::make(in).error, "Harness usage couldn't load.");
    EXPECT_EQ(Card::make(in).header, Card::Header::dash);
    in.cardError.reset();
    EXPECT_EQ(Card::make(in).error, "Harness usage is unavailable.");
}

TEST_F(HarnessDetailTest, FiguresAndStrategies) {
    // Savings that count: the savings figure and the strategies, largest amount first.
    Card card = Card::make(week(R"({"summary":{"spend_usd":4,"cost_savings_usd":2,
        "total_tokens":12000},"strategy_savings":[
        {"strategy":"cache","cost_savings_usd":2},
        {"strategy":"route","cost_savings_usd":-3,"estimated_time_savings_seconds":1.26},
        {"strategy":"trim","cost_savings_usd":1,"estimated_time_savings_seconds":0},
        {"strategy":"long","cost_savings_usd":0.5,"estimated_time_savings_seconds":2992}]})"));
    EXPECT_EQ(card.tokens, "12K tokens");
    EXPECT_TRUE(card.figureIsSavings);
    EXPECT_EQ(card.figure, "$2.00");
    EXPECT_EQ(card.caption, "Saved");
    ASSERT_EQ(card.strategies.size(), 4u);
    EXPECT_EQ(card.strategies[0].id, "route");
    EXPECT_EQ(card.strategies[0].time, "1.3 s estimated time saved");
    EXPECT_EQ(card.strategies[1].id, "cache");
    EXPECT_EQ(card.strategies[2].time, "");
    EXPECT_EQ(card.strategies[3].time, "49.9 min estimated time saved");
    EXPECT_EQ(card.unattributed, QStringLiteral("$1.50")); // 2 − (2 − 3 + 1 + 0.5)

    // An empty list with nothing unattributed says so.
    card = Card::make(week(R"({"summary":{"spend_usd":4,"cost_savings_usd":2},
        "strategy_savings":[{"strategy":"cache","cost_savings_usd":2}]})"));
    EXPECT_FALSE(card.noStrategies);
    card = Card::make(week(R"({"summary":{"spend_usd":4,"cost_savings_usd":0.001},
        "strategy_savings":[]})"));
    EXPECT_FALSE(card.strategiesShown); // savings too small to count: no block at all
    EXPECT_EQ(card.caption, "Avg cost");
    // Empty, all of the savings unattributed: they show as "Other / unattributed".
    card = Card::make(week(R"({"summary":{"spend_usd":4,"cost_savings_usd":2},
        "strategy_savings":[]})"));
    EXPECT_EQ(card.unattributed, QStringLiteral("$2.00"));
    EXPECT_FALSE(card.noStrategies);
    // Empty, with savings that count but leave nothing worth a row.
    card = Card::make(week(R"({"summary":{"spend_usd":0.08,"cost_savings_usd":0.005},
        "strategy_savings":[]})"));
    EXPECT_TRUE(card.strategiesShown);
    EXPECT_FALSE(card.unattributed);
    EXPECT_EQ(card.noStrategies,
              "No strategy savings recorded " + HistoryRange::week().windowPhrase(now) + ".");
}

TEST_F(HarnessDetailTest, DirectSide) {
    Card::Input in = week();
    in.rowSpend = 10;

    in.direct = direct(0.004); // below half a cent: no direct side
    Card card = Card::make(in);
    EXPECT_FALSE(card.through);
    EXPECT_EQ(card.direct, Card::Direct::none);
    EXPECT_EQ(card.headerTotal, "$4.00"); // the agent's own spend

    in.direct = direct(6);
    card = Card::make(in);
    EXPECT_TRUE(card.through);
    EXPECT_EQ(card.throughValue, QStringLiteral("$4.00"));
    EXPECT_EQ(card.headerTotal, "$10.00"); // both sides
    EXPECT_EQ(card.direct, Card::Direct::shown);
    EXPECT_EQ(card.directAmount, "$6.00");
    ASSERT_TRUE(card.directModels);
    EXPECT_EQ(card.breakdowns.size(), 2u); // the agent's models and the direct ones

    // Parts: one list per part, none for the whole source.
    AISpend::Source parts = direct(6);
    parts.parts = {{"ChatGPT", 4, {{"GPT-5", 4, {}}}}, {"API", 2, {}}};
    in.direct = parts;
    card = Card::make(in);
    EXPECT_EQ(card.directParts.size(), 2u);
    EXPECT_FALSE(card.directModels);

    // The range's AI spend still loading for a direct agent.
    in.spendLoading = true;
    card = Card::make(in);
    EXPECT_EQ(card.direct, Card::Direct::loading);
    EXPECT_TRUE(card.through);
    EXPECT_EQ(card.header, Card::Header::bar);
    // Not a direct-provider agent: the range's spend loading is not its direct side loading.
    in.id = "pi";
    in.direct.reset();
    card = Card::make(in);
    EXPECT_EQ(card.direct, Card::Direct::none);
    EXPECT_FALSE(card.through);
}

} // namespace
