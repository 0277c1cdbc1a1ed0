/*
 * Feeds short JSON usage replies through the decoder and checks the chart data UsageHistory
 * derives from them: the lines to draw, the models folded behind them, the daily totals and the
 * mode. The constructor does that work, so the tests read the finished object; historyDays is the
 * exception, a static count taken straight from the decoded reply. The tests share nothing but the
 * decoding helper, so they can run alone and in any order.
 */
#include "usage/UsageHistory.h"

#include "HistoryIds.h"
#include "usage/Usage.h"

#include <gtest/gtest.h>

namespace {

Usage usage(const char* json) {
    return Wire::decode<Usage>(json);
}

TEST(UsageHistoryFromUsage, EmptyReply) {
    // The summary object has to be there even when it is empty, since a reply without one fails to
    // decode.
    const UsageHistory empty(usage(R"({"summary":{}})"), false);
    EXPECT_TRUE(empty.groups.empty());
    EXPECT_TRUE(empty.members.empty());
    EXPECT_TRUE(empty.dates.empty());
    EXPECT_TRUE(empty.spendByDay.empty());
    EXPECT_EQ(empty.mode, UsageHistory::Mode::empty);
    // A summary spend alone, with no models and no days, is enough to leave the empty mode.
    EXPECT_EQ(UsageHistory(usage(R"({"summary":{"spend_usd":3}})"), false).mode,
              UsageHistory::Mode::single);
}

TEST(UsageHistoryFromUsage, FiveModelsAreLinesSixFoldIntoOther) {
    const char* five = R"({"summary":{"spend_usd":15},"models":[
        {"id":"e","spend_usd":1},{"id":"a","spend_usd":5},{"id":"zero","spend_usd":0},
        {"id":"c","spend_usd":3},{"id":"b","spend_usd":4},{"id":"d","spend_usd":2}]})";
    const UsageHistory lines(usage(five), false);
    // The reply lists its models out of order. They are sorted by falling spend, and the one with
    // spend 0 gets no line, which leaves five lines and nothing to fold.
    EXPECT_EQ(ids(lines.groups), (Ids{"a", "b", "c", "d", "e"}));
    EXPECT_TRUE(lines.members.empty());

    const char* six = R"({"summary":{"spend_usd":15},"models":[
        {"id":"e","spend_usd":1,"total_tokens":10},{"id":"a","spend_usd":5},
        {"id":"c","spend_usd":3},{"id":"b","spend_usd":4},{"id":"d","spend_usd":2},
        {"label":"F only","spend_usd":0.5,"total_tokens":"5"}]})";
    // With six spending models the top four keep their lines and the last two are folded, so there
    // are still five lines.
    const UsageHistory folded(usage(six), false);
    EXPECT_EQ(ids(folded.groups), (Ids{"a", "b", "c", "d", "other"}));
    const auto& other = folded.groups.back();
    EXPECT_TRUE(other.isOther);
    // Ranks count from 0, so the line after a, b, c and d has rank 4.
    EXPECT_EQ(other.rank, 4);
    EXPECT_EQ(other.label, "Other");
    // The spend is 1 + 0.5 and the tokens are 10 + 5, the second count arriving as a string.
    EXPECT_DOUBLE_EQ(other.spend, 1.5);
    EXPECT_DOUBLE_EQ(other.tokens, 15);
    ASSERT_EQ(folded.members.size(), 2u);
    EXPECT_EQ(folded.members[0].id, "e");
    // A model without an id takes its label as the id.
    EXPECT_EQ(folded.members[1].id, "F only");
    EXPECT_EQ(folded.members[1].label, "F only");
    EXPECT_EQ(folded.mode, UsageHistory::Mode::single);
}

TEST(UsageHistoryFromUsage, GroupsWithAnOtherLineAndDailySlices) {
    const char* reply = R"({"summary":{"spend_usd":12,"total_tokens":300},
        "models":[{"id":"opus","label":"Opus","spend_usd":6},{"id":"mini","spend_usd":2},
                  {"id":"haiku","spend_usd":1}],
        "groups":[{"id":"opus","label":"Opus","spend_usd":6,"total_tokens":100,"input_tokens":80},
                  {"id":"rest","label":"Other Models","spend_usd":3,"total_tokens":-5},
                  {"spend_usd":0}],
        "series":[{"date":"2025-01-01","spend_usd":4,"total_tokens":100,
                   "groups":{"opus":{"spend_usd":4,"total_tokens":60,"input_tokens":50}}},
                  {"date":"2025-01-02","spend_usd":5,"total_tokens":0,
                   "groups":{"rest":{"spend_usd":"3"}}},
                  {"date":"2025-01-03","spend_usd":0}]})";
    const UsageHistory history(usage(reply), false);
    // The reply's groups become the lines in place of its models. A group with spend 0 keeps its
    // line, unlike a model with spend 0, and one with neither id nor label gets "Unknown model"
    // for both.
    EXPECT_EQ(ids(history.groups), (Ids{"opus", "rest", "Unknown model"}));
    EXPECT_TRUE(history.groups[1].isOther);
    EXPECT_EQ(history.groups[1].label, "Other");
    // A negative token count is taken as 0.
    EXPECT_EQ(history.groups[1].tokens, 0);
    EXPECT_EQ(history.groups[2].label, "Unknown model");
    EXPECT_EQ(history.groups[2].rank, 2);
    // The daily lists have one slot for each day of the series, holding 0 where the day has no
    // slice for the group.
    EXPECT_EQ(history.groups[0].spendByDay, (std::vector<double>{4, 0, 0}));
    EXPECT_EQ(history.groups[0].inputTokensByDay, (std::vector<double>{50, 0, 0}));
    // The total is the group's own figure of 80, not the sum of its daily slices, which is 50.
    EXPECT_EQ(history.groups[0].inputTokens, 80);
    EXPECT_EQ(history.groups[1].spendByDay, (std::vector<double>{0, 3, 0}));
    // The members are the models no named line shows.
    ASSERT_EQ(history.members.size(), 2u);
    EXPECT_EQ(history.members[0].id, "mini");
    EXPECT_EQ(history.members[1].id, "haiku");
    EXPECT_EQ(history.dates, (Ids{"2025-01-01", "2025-01-02", "2025-01-03"}));
    EXPECT_EQ(history.spendByDay, (std::vector<double>{4, 5, 0}));
    EXPECT_EQ(history.tokensByDay, (std::vector<double>{100, 0, 0}));
    // Two days with spend, 4 and 5, make a line; with the second argument true the same reply is
    // shown as single.
    EXPECT_EQ(history.mode, UsageHistory::Mode::line);
    EXPECT_EQ(UsageHistory(usage(reply), true).mode, UsageHistory::Mode::single);
}

TEST(UsageHistoryFromUsage, SlicesAreFoundUnderConvertedKeys) {
    // The decoder converts the keys of the day's group map: claude_code is held as claudeCode.
    const UsageHistory history(usage(R"({"summary":{},"groups":[{"id":"claude_code","spend_usd":3}],
        "series":[{"date":"2025-01-01","groups":{"claude_code":{"spend_usd":1}}},
                  {"date":"2025-01-02","groups":{"claude_code":{"spend_usd":2}}}]})"),
                               false);
    EXPECT_EQ(history.groups[0].spendByDay, (std::vector<double>{1, 2}));
}

TEST(UsageHistoryFromUsage, ShortOrUndatedSeriesHaveNoDailyTotals) {
    const char* undated = R"({"summary":{"spend_usd":2},"groups":[{"id":"a","spend_usd":2}],
        "series":[{"date":"2025-01-01","spend_usd":1,"groups":{"a":{"spend_usd":1}}},
                  {"spend_usd":1,"groups":{"a":{"spend_usd":1}}}]})";
    const UsageHistory history(usage(undated), false);
    // The day without a date drops out of the dates, and the daily totals are then left empty,
    // while the group's own list keeps both slots. That is why two spending days do not give a
    // line here.
    EXPECT_EQ(history.dates, Ids{"2025-01-01"});
    EXPECT_TRUE(history.spendByDay.empty());
    EXPECT_TRUE(history.tokensByDay.empty());
    EXPECT_EQ(history.groups[0].spendByDay, (std::vector<double>{1, 1}));
    EXPECT_EQ(history.mode, UsageHistory::Mode::single);

    const UsageHistory one(usage(R"({"summary":{},"series":[{"date":"2025-01-01"}]})"), false);
    EXPECT_EQ(one.dates, Ids{"2025-01-01"});
    EXPECT_EQ(one.mode, UsageHistory::Mode::empty);
}

TEST(UsageHistoryFromUsage, ActiveDaysDecideTheMode) {
    // Builds a reply of seven dated days where the listed ones spend 1 and the others 0. The
    // date's fixed "0" before the digit holds for days up to 9.
    const auto week = [](std::initializer_list<int> active) {
        std::string json = R"({"summary":{"spend_usd":1},"series":[)";
        for (int d = 1; d <= 7; ++d) {
            const bool spent = std::find(active.begin(), active.end(), d) != active.end();
            json += (d > 1 ? "," : "") + std::string(R"({"date":"2025-01-0)") + std::to_string(d) +
                    R"(","spend_usd":)" + (spent ? "1" : "0") + "}";
        }
        return Wire::decode<Usage>(json + "]}");
    };
    // Two active days are enough for a line, even with idle days around them; one is not.
    EXPECT_EQ(UsageHistory(week({3, 5}), false).mode, UsageHistory::Mode::line);
    EXPECT_EQ(UsageHistory(week({3}), false).mode, UsageHistory::Mode::single);
    EXPECT_EQ(UsageHistory(week({3, 5}), true).mode, UsageHistory::Mode::single);
}

TEST(UsageHistoryFromUsage, CostBasisAndWindowTotals) {
    // Group spends of 12 beat a summary of 10; only the mode depends on it.
    const char* reply = R"({"summary":{"spend_usd":10,"estimated_usage_cost_usd":20},
        "models":[{"id":"a","spend_usd":1,"estimated_usage_cost_usd":7}]})";
    // The model costs 1 by spend and 7 by estimate. The default basis takes the spend, the other
    // two take the estimate.
    EXPECT_EQ(UsageHistory(usage(reply), false).groups[0].spend, 1);
    EXPECT_EQ(
        UsageHistory(usage(reply), false, UsageHistory::CostBasis::spend(false)).groups[0].spend,
        7);
    EXPECT_EQ(
        UsageHistory(usage(reply), false, UsageHistory::CostBasis::estimated()).groups[0].spend, 7);
    // The summary says 0, but a group's spend of 12 is enough to keep the mode from being empty.
    EXPECT_EQ(UsageHistory(usage(R"({"summary":{"spend_usd":0},
        "groups":[{"id":"a","spend_usd":12}]})"),
                           false)
                  .mode,
              UsageHistory::Mode::single);
}

TEST(UsageHistoryFromUsage, HistoryDays) {
    QString reply = R"({"summary":{"spend_usd":1},"series":[)";
    for (int d = 1; d <= 30; ++d)
        reply += QStringLiteral(R"(%1{"spend_usd":%2})").arg(d > 1 ? "," : "").arg(d == 25 ? 1 : 0);
    reply += "]}";
    // Days 1 to 24 are idle, so the count runs from day 25 through day 30: 30 - 25 + 1 = 6. The
    // days carry no dates, so their place in the series decides.
    EXPECT_EQ(UsageHistory::historyDays(Wire::decode<Usage>(reply.toStdString())), 6);
    EXPECT_EQ(UsageHistory::historyDays(usage(R"({"summary":{}})")), 0);
    // Both days count although neither has spend; the first carries tokens alone.
    EXPECT_EQ(UsageHistory::historyDays(
                  usage(R"({"summary":{},"series":[{"total_tokens":3},{"spend_usd":0}]})")),
              2);
}

} // namespace
