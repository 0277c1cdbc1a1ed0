/*
 * Checks what UsageHeader::make computes from a set of Inputs, a fixed time, a calendar and a
 * locale. Every test builds its Inputs, mostly by decoding a short JSON usage reply through
 * window(), changes the few fields it is about and passes them to the local make(). The header
 * that comes back is read as plain values: captions, figures, the kind and text of the left and
 * right lines, and which cards may open. The tests share nothing but constants.
 */
#include "menu/usage/UsageHeader.h"

#include "cli/Wire.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using Line = UsageHeader::Line;
using Inputs = UsageHeader::Inputs;

// Given both to the calendar and to make(), so that expected strings such as "$5.00" and "42%" do
// not depend on the machine's settings.
const QLocale us(QLocale::English, QLocale::UnitedStates);
// Friday 20 June 2025, in a 30-day month.
const QDateTime now(QDate(2025, 6, 20), QTime(12, 0), QTimeZone::utc());

Calendar utc() {
    Calendar c = Calendar::utc();
    c.locale = us;
    return c;
}

SpendProgress monthly(double spent, double amount) {
    SpendProgress limit;
    limit.spent = spent;
    limit.amount = amount;
    limit.interval = QStringLiteral("monthly");
    return limit;
}

// A settled window with its usage; spend and tokens as the model totals them.
Inputs window(const HistoryRange& range, const std::string& json) {
    // Everything not set here keeps its default: no limit, no split opened, no stale or loading
    // flag. The usage has to be decoded first, because the two totals are read back from it.
    Inputs in;
    in.range = range;
    in.settled = true;
    in.usage = Wire::decode<Usage>(json);
    in.totalSpend = in.usage->spend();
    in.totalTokens = in.usage->tokens();
    return in;
}

UsageHeader make(const Inputs& in) {
    return UsageHeader::make(in, now, utc(), us);
}

// 10 dollars over 2 million tokens ("$5.00 / 1M"), a little saved.
const std::string plain =
    R"({"summary":{"spend_usd":10,"total_tokens":2000000,"cost_savings_usd":0.1}})";

TEST(UsageHeader, RightFigureAndLinesOverEveryState) {
    // The caption, value and placeholder describe the right figure; left and right are the two
    // lines, compared by kind as well as text. The kind matters where both texts are the same
    // dash: Placeholder means a value is still awaited, Dash that there is none.
    struct Case {
        const char* name;
        Inputs in;
        QString caption, value;
        bool placeholder;
        UsageHeader::Secondary left, right;
    };
    const QString dash = QStringLiteral("\u2014");
    const QString week = HistoryRange::week().tokensLabel(now, utc());

    // Built by hand, so settled keeps its default and there is no usage. The limit and a total are
    // already known, yet the caption must stay "Tokens" with a placeholder until the window
    // settles.
    Inputs unsettled;
    unsettled.range = HistoryRange::month();
    unsettled.limit = monthly(420, 1000);
    unsettled.totalSpend = 420;

    // The limit's own 420 of 1000 gives 42% and $580 left, although the decoded usage spent just
    // 10. Over the month a monthly limit is measured by its own spent amount, not by totalSpend;
    // the week in the last test differs.
    Inputs limit = window(HistoryRange::month(), plain);
    limit.limit = monthly(420, 1000);
    // 1200 of 1000 is 120%: the share is not capped at 100, and the right line turns from what is
    // left into the $200 over.
    Inputs over = limit;
    over.limit = monthly(1200, 1000);
    // Settled but without usage. The caption stays "Limit", while the figure and both lines become
    // dashes instead of placeholders.
    Inputs failed;
    failed.range = HistoryRange::month();
    failed.settled = true;
    failed.rangeFailed = true;
    failed.limit = monthly(420, 1000);
    Inputs noLimitUnsettled;
    noLimitUnsettled.range = HistoryRange::week();

    // The credits arrive as a string and must still decode to 25.5. The reply has no tokens, so
    // there is no rate to average and the left line is a dash.
    const Inputs today =
        window(HistoryRange::today(), R"({"summary":{"spend_usd":3},"credits_usd":"25.5"})");
    // 7 dollars over 1.5 million tokens rounds to $4.67 per million, and 400 of 1000 input tokens
    // is 40%. The cache share takes the right line ahead of the average per day.
    Inputs cached = window(
        HistoryRange::week(),
        R"({"summary":{"spend_usd":7,"total_tokens":1500000},"input_tokens":1000,"cached_input_tokens":400})");
    // The same spend and tokens without cache counts, so the right line falls back to 7 dollars
    // over 7 days.
    const Inputs perDay =
        window(HistoryRange::week(), R"({"summary":{"spend_usd":7,"total_tokens":1500000}})");
    // The first and last day are the same, so an average per day would just repeat the spend.
    const Inputs oneDay = window(HistoryRange::customKeys("2025-06-02", "2025-06-02"),
                                 R"({"summary":{"spend_usd":7,"total_tokens":1500000}})");
    // Savings of 2 take the left line and move the average to the right. The 0.1 saved in `plain`
    // is too small for that.
    const Inputs saved =
        window(HistoryRange::week(),
               R"({"summary":{"spend_usd":10,"total_tokens":2000000,"cost_savings_usd":2}})");

    const Case cases[] = {
        {"limit, not settled",
         unsettled,
         "Tokens",
         dash,
         true,
         {Line::Placeholder, dash},
         {Line::Placeholder, dash}},
        {"limit with its figure",
         limit,
         "Limit",
         "42%",
         false,
         {Line::Average, "Avg $5.00 / 1M"},
         {Line::Budget, "$580 left"}},
        {"over the limit",
         over,
         "Limit",
         "120%",
         false,
         {Line::Average, "Avg $5.00 / 1M"},
         {Line::Budget, "$200 over"}},
        {"limit, usage failed",
         failed,
         "Limit",
         dash,
         false,
         {Line::Dash, dash},
         {Line::Dash, dash}},
        {"no limit, not settled",
         noLimitUnsettled,
         "Tokens",
         dash,
         true,
         {Line::Placeholder, dash},
         {Line::Placeholder, dash}},
        {"today's balance",
         today,
         "Balance",
         "$25.50",
         false,
         {Line::Dash, dash},
         {Line::Balance, "Credits remaining"}},
        {"tokens with a cache share",
         cached,
         week,
         "1.5M",
         false,
         {Line::Average, "Avg $4.67 / 1M"},
         {Line::CacheHit, "40% cached"}},
        {"tokens with an average per day",
         perDay,
         week,
         "1.5M",
         false,
         {Line::Average, "Avg $4.67 / 1M"},
         {Line::PerDay, "$1.00 / day"}},
        {"one custom day has no average",
         oneDay,
         oneDay.range.tokensLabel(now, utc()),
         "1.5M",
         false,
         {Line::Average, "Avg $4.67 / 1M"},
         {Line::Dash, dash}},
        {"meaningful savings move the rate right",
         saved,
         week,
         "2M",
         false,
         {Line::Saved, "Saved $2.00"},
         {Line::Average, "Avg $5.00 / 1M"}},
    };
    // A failed expectation does not end the loop, so the case name in the message tells which row
    // it came from.
    for (const Case& c : cases) {
        const UsageHeader h = make(c.in);
        EXPECT_EQ(h.rightCaption, c.caption) << c.name;
        EXPECT_EQ(h.rightValue, c.value) << c.name;
        EXPECT_EQ(h.rightPlaceholder, c.placeholder) << c.name;
        EXPECT_EQ(h.left, c.left) << c.name;
        EXPECT_EQ(h.right, c.right) << c.name;
    }
    EXPECT_TRUE(make(over).rightWarns());
    EXPECT_FALSE(make(limit).rightWarns());
    // A failed read shows no spend and stops every placeholder.
    EXPECT_EQ(make(failed).spentValue, dash);
    EXPECT_FALSE(make(failed).spentPlaceholder);
    EXPECT_EQ(make(unsettled).spentCaption, "Spent");
}

TEST(UsageHeader, TheTokenRateCardOpensFromOneSide) {
    const Inputs saved =
        window(HistoryRange::week(),
               R"({"summary":{"spend_usd":10,"total_tokens":2000000,"cost_savings_usd":2}})");
    // With the savings on the left, the average sits on the right, and the card has to open from
    // the side that shows it.
    UsageHeader h = make(saved);
    EXPECT_TRUE(h.rateOnRight);
    EXPECT_TRUE(h.rightRateCard());
    EXPECT_FALSE(h.rateOnLeft);
    // A left card that is already open keeps the left side until it closes.
    Inputs showing = saved;
    showing.rateHoverShowing = true;
    EXPECT_TRUE(make(showing).rateOnLeft);

    const UsageHeader plainHeader = make(window(HistoryRange::week(), plain));
    EXPECT_FALSE(plainHeader.rateOnRight);
    EXPECT_TRUE(plainHeader.rateOnLeft);
    EXPECT_FALSE(plainHeader.rateLoading);

    // Cached usage still offers the card, loading.
    Inputs stale = window(HistoryRange::week(), R"({"summary":{"spend_usd":10}})");
    // Spend without tokens gives no rate. The stale flag alone makes the left side offer the card
    // in its loading state; once it is cleared, the same inputs offer none.
    stale.usageStale = true;
    const UsageHeader s = make(stale);
    EXPECT_FALSE(s.rate);
    EXPECT_TRUE(s.rateOnLeft);
    EXPECT_TRUE(s.rateLoading);
    stale.usageStale = false;
    EXPECT_FALSE(make(stale).rateOnLeft);
}

TEST(UsageHeader, WaitingFoldsTheSplitAndKeepsTheBudgetCardShut) {
    Inputs in = window(
        HistoryRange::month(),
        R"({"summary":{"spend_usd":8,"estimated_usage_cost_usd":10,"byok_spend_usd":2,"total_tokens":100}})");
    in.limit = monthly(420, 1000);
    in.splitOpen = true;

    UsageHeader h = make(in);
    ASSERT_TRUE(h.split);
    EXPECT_FALSE(h.waiting);
    EXPECT_EQ(h.chevron, UsageHeader::Chevron::Expanded);
    EXPECT_TRUE(h.showsSplit);
    // The card needs both a true argument and a header that is not waiting: false keeps it shut
    // here, and the waiting headers below refuse even true.
    EXPECT_TRUE(h.budgetCardOpens(true));
    EXPECT_FALSE(h.budgetCardOpens(false));
    EXPECT_EQ(h.tooltip, "Where this cost came from");

    in.splitOpen = false;
    EXPECT_EQ(make(in).chevron, UsageHeader::Chevron::Collapsed);

    // Pointers to members run one body for each flag on its own, which shows that either of them
    // is enough to make the header wait.
    for (bool Inputs::*flag : {&Inputs::spendLoading, &Inputs::headerStale}) {
        Inputs waiting = in;
        // The split was folded just above, so the copy opens it again: showsSplit must then be
        // false because of the waiting, not because the split was closed.
        waiting.splitOpen = true;
        waiting.*flag = true;
        const UsageHeader w = make(waiting);
        EXPECT_TRUE(w.waiting);
        EXPECT_EQ(w.chevron, UsageHeader::Chevron::None);
        EXPECT_FALSE(w.showsSplit);
        // The limit figure is still computed while waiting; what changes is that the values beside
        // it turn into placeholders.
        EXPECT_TRUE(w.figure);
        EXPECT_FALSE(w.budgetCardOpens(true));
        EXPECT_TRUE(w.spentPlaceholder);
        EXPECT_TRUE(w.rightPlaceholder);
        EXPECT_EQ(w.right.kind, Line::Placeholder);
        // The left line does not wait for AI spend.
        EXPECT_EQ(w.left.kind, Line::Average);
    }

    // Without a split there is no chevron and no tooltip; partial coverage explains itself.
    Inputs bare = window(HistoryRange::week(), R"({"summary":{}})");
    EXPECT_FALSE(make(bare).split);
    EXPECT_EQ(make(bare).chevron, UsageHeader::Chevron::None);
    EXPECT_EQ(make(bare).tooltip, "");
    // Coverage works without a split: by itself it adds the suffix to the caption and fills the
    // tooltip that was empty.
    bare.coverage = UsageHeader::Coverage::partial;
    const UsageHeader partial = make(bare);
    EXPECT_TRUE(partial.spentCaption.endsWith(" \u00b7 partial"));
    EXPECT_EQ(partial.tooltip, "AI spend outside Corvane couldn't load for this whole window, so "
                               "this leaves some of it out.");
}

TEST(UsageHeader, SpendAddsWhatWasSpentOutsideTheService) {
    Inputs in = window(HistoryRange::week(), plain);
    // The usage in `plain` spent 10, and 2.5 outside makes 12.5. Both fields are set together so
    // that they agree.
    in.totalSpend = 12.5;
    in.outsideAmount = 2.5;
    EXPECT_EQ(make(in).spentValue, "$12.50");
    // A limit figure counts the total as well: 12.5 of a 7-day share of 300.
    in.limit = monthly(100, 300);
    const UsageHeader h = make(in);
    ASSERT_TRUE(h.figure);
    // 300 × 7 / 30 = 70, with the 30 days coming from the June date in `now`. For a week the
    // limit's own 100 is left out and the 12.5 total counts as used.
    EXPECT_DOUBLE_EQ(h.figure->share, 70);
    EXPECT_EQ(h.figure->used, 12.5);
}

} // namespace
