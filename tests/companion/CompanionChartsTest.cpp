/*
 * Starts reads through spend() and history(), waits for them to land in the spend and usage state,
 * and checks what charts() makes of that state. Reads in flight go by names such as tag:1|team,
 * range:<key> or window:3, which the tests look up. Two time sources are moved by hand: clock
 * decides whether a stored read is due again, and scheduler releases a delayed prefetch. waitUntil
 * is needed wherever a result comes from a run of the CLI, while effects of the call itself are
 * checked at once.
 */
#include "CompanionFixture.h"
#include "CompanionTestAccess.h"
#include "cli/Wire.h"
#include "companion/HistoryReads.h"
#include "companion/SpendReads.h"
#include "companion/UsageCharts.h"
#include "companion/UsageReads.h"

// Chart groupings, the chart model and its memo, and the tag reads behind tag groupings, against
// the stand-in CLI.

struct CompanionUsageTestAccess {
    // Replaces the list already held for the same key. The fallback test needs this to make a
    // listed tag disappear from the range.
    static void setTagKeys(Companion& c, UsageReads::Key k,
                           GroupingRead<std::vector<QString>> read) {
        c.spend().change(SpendReads::Field::tagKeys,
                         [&](SpendState& s) { s.tagKeys.insert_or_assign(k, read); });
    }
    static void setGrouping(Companion& c, UsageGrouping g) {
        c.selection().setHistoryGrouping(std::move(g));
    }
    static std::vector<QString> memoKeys(const Companion& c) {
        return CompanionTestAccess::groupedMemoKeys(c);
    }
    // The reader is the name of the read, as in tag:1|team for the tag team over the range with
    // key 1.
    static bool tagLoading(const Companion& c, const QString& reader) {
        return c.spend().state().loadingTagReads.count(reader) > 0;
    }
    static const std::vector<QString>& knownTagKeys(const Companion& c) {
        return c.spend().state().knownTagKeys;
    }
    // True while a start date is held for the reader. This is separate from tagLoading, so a test
    // can tell a cancelled read from one that ran.
    static bool started(const Companion& c, const QString& reader) {
        return c.spend().state().lastTagRead.count(reader) > 0;
    }
    static void setAISpend(Companion& c, std::optional<AISpend> spend) {
        CompanionTestAccess::setAISpend(c, std::move(spend));
    }
};

namespace {

using Access = CompanionUsageTestAccess;
using Ids = std::vector<QString>;

// Keeps the order of the list, as a test checks which grouping comes first.
Ids ids(const std::vector<UsageGrouping>& list) {
    Ids out;
    for (const UsageGrouping& g : list)
        out.push_back(g.id());
    return out;
}

class CompanionChartsTest : public CompanionFixture {
protected:
    // Counts the CLI runs that had the flag among their arguments, each run once at most.
    int tagRuns(const QString& flag) const {
        int n = 0;
        for (const QStringList& words : invocations())
            n += words.contains(flag);
        return n;
    }
};

TEST_F(CompanionChartsTest, TagReadsStoreOutcomesAndPaceAgain) {
    Companion& c = connected();
    const HistoryRange today = HistoryRange::today();
    c.spend().loadTagKeys(today);
    // The range of today has the key 1, its number of days.
    ASSERT_TRUE(waitUntil([&] { return c.spend().state().tagKeys.count(1) > 0; }));
    // Checked before the dereference below, because an entry can also stand for a hidden or failed
    // read, without a value.
    ASSERT_TRUE(c.spend().state().tagKeys.at(1).value());
    EXPECT_EQ(*c.spend().state().tagKeys.at(1).value(), (Ids{"team", "cost_center"}));
    EXPECT_EQ(Access::knownTagKeys(c), (Ids{"team", "cost_center"}));

    c.spend().loadTagSpend("team", today, false);
    const SpendReads::TagRead read{1, "team"};
    ASSERT_TRUE(waitUntil([&] { return c.spend().state().tagSpend.count(read) > 0; }));
    ASSERT_TRUE(c.spend().state().tagSpend.at(read).value());
    // The baseline for the run counts below, which are exact: a read too many fails as surely as a
    // missing one.
    const int runs = tagRuns("--tag");

    c.spend().loadTagSpend("team", today, false); // loaded a moment ago: not due
    // After 599 seconds the stored read still holds; two seconds later, at 601, it is due.
    clock.advance(std::chrono::seconds(599));
    c.spend().loadTagSpend("team", today, false);
    EXPECT_EQ(tagRuns("--tag"), runs);
    clock.advance(std::chrono::seconds(2));
    c.spend().loadTagSpend("team", today, false);
    c.spend().loadTagSpend("team", today, true); // forced, but one is in flight
    EXPECT_TRUE(Access::tagLoading(c, "tag:1|team"));
    ASSERT_TRUE(waitUntil([&] { return !Access::tagLoading(c, "tag:1|team"); }));
    // The due read and the forced one that came during it add one run between them.
    EXPECT_EQ(tagRuns("--tag"), runs + 1);
    c.spend().loadTagSpend("team", today, true); // forced with none in flight
    ASSERT_TRUE(waitUntil([&] { return !Access::tagLoading(c, "tag:1|team"); }));
    EXPECT_EQ(tagRuns("--tag"), runs + 2);
}

TEST_F(CompanionChartsTest, TagReadCancelledByShutdownStoresNothingAndLeavesNoStartDate) {
    // Twenty seconds keep the read in flight until shutdown() cuts it off.
    scenario(R"({"rules":[{"command":"account ai-spend","delay_seconds":20}]})");
    Companion& c = connected();
    c.spend().loadTagSpend("team", HistoryRange::today(), true);
    ASSERT_TRUE(Access::started(c, "tag:1|team"));
    c.shutdown();
    // A cancelled read must still clear its loading mark, or the tag would seem to load for ever.
    ASSERT_TRUE(waitUntil([&] { return !Access::tagLoading(c, "tag:1|team"); }));
    EXPECT_FALSE(c.spend().state().tagSpend.count(SpendReads::TagRead{1, "team"}));
    EXPECT_FALSE(Access::started(c, "tag:1|team"));
}

TEST_F(CompanionChartsTest, RejectedArgumentsHideAndOtherFailuresFail) {
    struct Case {
        const char* name;
        int status;
        const char* message;
        GroupingRead<AISpendTags>::Case expected;
    };
    // Exit status 2 with an unknown option means that this CLI can't answer the question at all,
    // so the grouping is hidden. Status 1 is an ordinary failure and is kept as failed.
    for (const Case& test :
         {Case{"usage error hides", 2, "No such option: --tag",
               GroupingRead<AISpendTags>::Case::hidden},
          Case{"exit 1 fails", 1, "Gateway is down", GroupingRead<AISpendTags>::Case::failed}}) {
        SCOPED_TRACE(test.name);
        // arg() fills the lowest-numbered marker that is left, so the status must come first and
        // the message second.
        scenario(QStringLiteral(R"({"rules":[{"command":"account ai-spend","status":%1,)"
                                R"("message":"%2"}]})")
                     .arg(test.status)
                     .arg(QString::fromLatin1(test.message))
                     .toStdString());
        Companion& c = connected();
        c.spend().loadTagSpend("team", HistoryRange::today(), true);
        const SpendReads::TagRead read{1, "team"};
        ASSERT_TRUE(waitUntil([&] { return c.spend().state().tagSpend.count(read) > 0; }));
        EXPECT_EQ(c.spend().state().tagSpend.at(read).which(), test.expected);
        // Neither outcome may reach the panel; it stays in the tagSpend entry.
        EXPECT_FALSE(c.panel().message());
        // The companion is stopped, settled and dropped so that the next case connects a new one
        // under its own scenario.
        c.shutdown();
        settle();
        companion.reset();
    }
}

TEST_F(CompanionChartsTest, GroupingsOfferedPerMetricAndUnlistedTagFallsBackToModel) {
    Companion& c = connected();
    const HistoryRange today = HistoryRange::today();
    // Stored by hand under key 1, so the groupings on offer don't depend on a read.
    Access::setTagKeys(c, 1, GroupingRead<std::vector<QString>>::loaded({"team", "env"}));
    Ids cost = ids(c.charts().groupings(today));
    EXPECT_EQ(cost.front(), "model");
    EXPECT_NE(std::find(cost.begin(), cost.end(), "tag:team"), cost.end());

    // With tokens as the metric, only the model and tag groupings remain on offer.
    c.history().selectMetric(HistoryMetric::tokens);
    for (const QString& id : ids(c.charts().groupings(today)))
        EXPECT_TRUE(id == "model" || id.startsWith("tag:")) << id.toStdString();

    // A chosen tag key the range no longer lists: the chart is by model.
    Access::setGrouping(c, UsageGrouping::tag("team"));
    EXPECT_EQ(c.charts().chartGrouping(today), UsageGrouping::tag("team"));
    // The new list for the same range lacks team, which makes the stored choice unusable for this
    // chart.
    Access::setTagKeys(c, 1, GroupingRead<std::vector<QString>>::loaded({"env"}));
    EXPECT_EQ(c.charts().chartGrouping(today), UsageGrouping::model());
    EXPECT_EQ(c.selection().historyGrouping(),
              UsageGrouping::tag("team")); // the choice itself stays

    // Choosing product resets the metric to cost; choosing tokens then goes back to model.
    c.history().selectGrouping(UsageGrouping::product());
    EXPECT_EQ(c.selection().historyMetric(), HistoryMetric::cost);
    // Only the choice made through selectGrouping is counted. Neither the direct write above nor
    // the fall back to model below adds to it.
    EXPECT_EQ(telemetry.countOf("count", "grouping_selected"), 1);
    c.history().selectMetric(HistoryMetric::tokens);
    EXPECT_EQ(c.selection().historyGrouping(), UsageGrouping::model());
    EXPECT_EQ(telemetry.countOf("count", "grouping_selected"), 1);
}

TEST_F(CompanionChartsTest, ModelChartMemoKeysDependOnUsableSpend) {
    Companion& c = connected();
    const HistoryRange today = HistoryRange::today();
    Access::setAISpend(c, std::nullopt);
    auto before = c.charts().chartData(today);
    ASSERT_TRUE(before.history);
    // The parts are the range key, the grouping and a last part that depends on AI spend: corvane
    // when there is none.
    EXPECT_EQ(Access::memoKeys(c), (Ids{"1|model|corvane"}));
    // The same inputs a second time must find the stored entry and not add another.
    c.charts().chartData(today);
    EXPECT_EQ(Access::memoKeys(c).size(), 1u);

    // An empty series still counts as usable spend because available is true. The last part of the
    // key becomes empty, and the entry made without spend is gone.
    Access::setAISpend(c, Wire::decode<AISpend>(R"({"available":true,"series":[]})"));
    c.charts().chartData(today);
    EXPECT_EQ(Access::memoKeys(c), (Ids{"1|model|"}));
}

TEST_F(CompanionChartsTest, FailedRangeShowsFailedStateAndRetryForcesTheRead) {
    scenario(R"({"rules":[{"command":"account usage","status":1,"message":"down"}]})");
    Companion& c = connected();
    const HistoryRange past = HistoryRange::customKeys("2025-01-01", "2025-01-03");
    c.history().selectRange(past);
    // The key is worked out from the test clock and the local calendar, as the state is indexed by
    // key and not by range.
    const UsageReads::Key k = past.key(clock.now(), Calendar::local());
    ASSERT_TRUE(waitUntil([&] { return c.usage().state().rangeFailed.count(k) > 0; }));
    auto data = c.charts().chartData(past);
    // A failed range has no history to draw. The failure is shown by the chart data itself and not
    // by a panel message.
    EXPECT_FALSE(data.history);
    EXPECT_TRUE(data.failed);
    EXPECT_FALSE(c.panel().message());

    const int runs = runsOf("account", "usage");
    // The clock hasn't moved since the failure, so the retry has to start the read without waiting
    // for it to come due.
    c.history().retryChart();
    EXPECT_TRUE(c.usage().state().loadingRange.count(k));
    ASSERT_TRUE(waitUntil([&] { return !c.usage().state().loadingRange.count(k); }));
    EXPECT_GT(runsOf("account", "usage"), runs);
}

TEST_F(CompanionChartsTest, HoverPrefetchRunsOnlyTheLastAfterADelay) {
    Companion& c = connected();
    const HistoryRange shown = c.selection().historyRange();
    const std::vector<HistoryRange> ranges = {HistoryRange::customKeys("2024-12-01", "2024-12-03"),
                                              HistoryRange::customKeys("2024-12-04", "2024-12-06"),
                                              HistoryRange::customKeys("2024-12-07", "2024-12-09")};
    // The calls come at 0, 200 and 400 ms. Each replaces the one before, so nothing has started by
    // 600 ms, although the first two would have been ready by 500. At 700 ms the last has waited
    // 300 ms and runs alone.
    for (const HistoryRange& r : ranges) {
        c.history().prefetchRange(r);
        scheduler.advance(std::chrono::milliseconds(200));
    }
    auto keyOf = [&](const HistoryRange& r) {
        return r.key(clock.now(), Calendar::local());
    };
    EXPECT_TRUE(c.usage().state().loadingRange.empty());
    scheduler.advance(std::chrono::milliseconds(100));
    EXPECT_TRUE(c.usage().state().loadingRange.count(keyOf(ranges[2])));
    EXPECT_EQ(c.usage().state().loadingRange.size(), 1u);
    ASSERT_TRUE(
        waitUntil([&] { return c.usage().state().rangeUsage.count(keyOf(ranges[2])) > 0; }));
    EXPECT_EQ(c.selection().historyRange(), shown); // a pre-load selects nothing
}

TEST_F(CompanionChartsTest, SupersededPrefetchIsCancelledAndNeverPublishes) {
    // The slow answer keeps the first range's read in flight while the second is asked for.
    scenario(R"({"rules":[{"command":"account usage","delay_seconds":3}]})");
    Companion& c = connected();
    const HistoryRange first = HistoryRange::customKeys("2024-12-01", "2024-12-03");
    const HistoryRange second = HistoryRange::customKeys("2024-12-04", "2024-12-06");
    const auto k1 = first.key(clock.now(), Calendar::local());
    c.history().prefetchRange(first);
    // Runs out the hover delay so that the first read really starts. Otherwise there would be
    // nothing to cancel.
    scheduler.advance(std::chrono::milliseconds(300));
    ASSERT_TRUE(c.gateway().hasReader("range:" + QString::number(k1)));
    c.history().prefetchRange(second); // cancels the first range's reads
    ASSERT_TRUE(waitUntil([&] { return !c.usage().state().loadingRange.count(k1); }));
    EXPECT_FALSE(c.usage().state().rangeUsage.count(k1));
    EXPECT_FALSE(c.usage().state().rangeFailed.count(k1)); // a cancelled read publishes nothing
}

TEST_F(CompanionChartsTest, SelectingTheShownRangeOnlyClosesThePicker) {
    Companion& c = connected();
    c.history().openRangePicker();
    // Choosing the range already shown closes the picker but isn't counted as a pick, neither in
    // pickedRange nor in the telemetry.
    c.history().selectRange(c.selection().historyRange());
    EXPECT_FALSE(c.panel().extensionMode());
    EXPECT_FALSE(c.selection().pickedRange());
    EXPECT_EQ(telemetry.countOf("count", "range_selected"), 0);

    c.history().selectRange(HistoryRange::recent(3)); // ends today: through the snapshot window
    EXPECT_TRUE(c.selection().pickedRange());
    // A range that ends today is read under a window name, not under range:3.
    EXPECT_TRUE(c.gateway().hasReader("window:3"));
    EXPECT_EQ(telemetry.countOf("count", "range_selected"), 1);
    ASSERT_TRUE(waitUntil([&] { return !c.gateway().hasReader("window:3"); }));
    EXPECT_TRUE(c.usage().state().rangeUsage.count(3));
}

} // namespace
