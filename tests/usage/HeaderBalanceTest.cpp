/*
 * Checks which of three forms the header balance takes (a credit amount, unlimited credits, or
 * today's tokens) and the texts that go with it. Each case decodes a usage from JSON, or passes
 * none, and compares the whole HeaderBalance with the expected one.
 */
#include "usage/HeaderBalance.h"

#include "usage/Usage.h"

#include <gtest/gtest.h>

namespace {

const QLocale us(QLocale::English, QLocale::UnitedStates);
using Mode = HeaderBalance::Mode;

TEST(HeaderBalance, Outcomes) {
    // Unlimited credits win even when an amount is present. A numeric credits_usd, also one
    // written as a string, gives an amount, with 0 and negatives included. A missing, null or
    // unreadable amount falls back to tokens, where the outside count is added: 1200 + 300 reads
    // as 1.5K. Outside tokens alone, with no total in the summary, read as Unavailable. The scope
    // matches by exact case, so "Business" gets the plain title.
    const struct {
        const char* usage;
        double outside;
        HeaderBalance expected;
    } cases[] = {
        {nullptr, 0, {Mode::amount, "Balance", "Unavailable", "Credits remaining"}},
        {R"({"summary":{},"credits_scope":"business","credits_unlimited":true,"credits_usd":5})",
         0,
         {Mode::unlimited, "Business balance", "Unlimited", "No spending cap"}},
        {R"({"summary":{},"credits_unlimited":true,"credits_usd":5})",
         0,
         {Mode::unlimited, "Balance", "Unlimited", "No spending cap"}},
        {R"({"summary":{},"credits_scope":"business","credits_usd":"12.5"})",
         0,
         {Mode::amount, "Business balance", "$12.50", "Shared credits"}},
        {R"({"summary":{},"credits_scope":"Business","credits_usd":0})",
         0,
         {Mode::amount, "Balance", "$0.00", "Credits remaining"}},
        {R"({"summary":{},"credits_usd":-3})",
         0,
         {Mode::amount, "Balance", "-$3.00", "Credits remaining"}},
        {R"({"summary":{"total_tokens":1200},"credits_unlimited":false})",
         300,
         {Mode::tokens, "Tokens today", "1.5K", std::nullopt}},
        {R"({"summary":{"total_tokens":1200},"credits_usd":null})",
         0,
         {Mode::tokens, "Tokens today", "1.2K", std::nullopt}},
        {R"({"summary":{"total_tokens":5},"credits_usd":"lots"})",
         0,
         {Mode::tokens, "Tokens today", "5", std::nullopt}},
        {R"({"summary":{},"credits_scope":"business"})",
         300,
         {Mode::tokens, "Tokens today", "Unavailable", std::nullopt}},
    };
    for (const auto& c : cases) {
        // A null text stands for having no usage at all, which differs from a usage with an empty
        // summary.
        const auto usage = c.usage ? std::optional(Wire::decode<Usage>(c.usage)) : std::nullopt;
        const HeaderBalance balance(usage, c.outside, us);
        EXPECT_EQ(balance, c.expected) << (c.usage ? c.usage : "no usage");
        EXPECT_EQ(balance.showsSubtitles(), c.expected.mode != Mode::tokens);
    }
}

TEST(HeaderBalance, OfAUsageAloneCountsNoOutsideTokens) {
    const auto usage = Wire::decode<Usage>(R"({"summary":{"total_tokens":999}})");
    EXPECT_EQ(usage.headerBalance().mode, Mode::tokens);
    // Neither side is given a locale, so the texts are compared with each other and not with a
    // literal.
    EXPECT_EQ(HeaderBalance(usage, 0).value, usage.headerBalance().value);
}

} // namespace
