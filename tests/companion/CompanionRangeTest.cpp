#include "CompanionFixture.h"
#include "CompanionTestAccess.h"
#include "companion/UsageReads.h"

namespace {

// Compares whole leading words, so "--days 3" doesn't count a "--days 30" run, while a run with
// further options after the prefix still counts.
int readsOf(const std::vector<QStringList>& runs, const QStringList& words) {
    int n = 0;
    for (const QStringList& run : runs)
        n += run.mid(0, words.size()) == words;
    return n;
}

} // namespace

class CompanionRangeTest : public CompanionFixture {
protected:
    // True once the key is no longer loading, which a failed read or one that never started
    // satisfies too; callers must check the outcome themselves.
    bool rangeDone(Companion& model, UsageReads::Key key) {
        return waitUntil([&] { return !model.usage().state().loadingRange.count(key); },
                         std::chrono::seconds(30));
    }
};

TEST_F(CompanionRangeTest, ARangeIsReadAgainOnlyAfterAMinuteUnlessForced) {
    Companion& model = connected();
    const QStringList threeDays{"account", "usage", "--days", "3"};
    const HistoryRange range = HistoryRange::recent(3);

    model.usage().loadRange(HistoryRange::today(), true); // today comes with every refresh
    model.usage().loadRange(range, false);
    EXPECT_TRUE(model.usage().state().loadingRange.count(3));
    EXPECT_TRUE(model.gateway().hasReader("range:3"));
    model.usage().loadRange(range, true); // the same key never runs twice at once
    ASSERT_TRUE(rangeDone(model, 3));
    EXPECT_TRUE(model.usage().state().rangeUsage.count(3));
    EXPECT_FALSE(model.gateway().hasReader("range:3"));
    EXPECT_EQ(readsOf(invocations(), threeDays), 1);
    EXPECT_EQ(readsOf(invocations(), {"account", "usage", "--days", "1"}), 0);

    // At 59 s the unforced load starts nothing, so the forced one makes the second run.
    clock.advance(std::chrono::seconds(59));
    model.usage().loadRange(range, false);
    EXPECT_FALSE(model.usage().state().loadingRange.count(3));
    model.usage().loadRange(range, true);
    ASSERT_TRUE(rangeDone(model, 3));
    EXPECT_EQ(readsOf(invocations(), threeDays), 2);

    // The minute counts from the latest read, here the forced one: 61 s later an unforced load
    // runs again.
    clock.advance(std::chrono::seconds(61));
    model.usage().loadRange(range, false);
    ASSERT_TRUE(rangeDone(model, 3));
    EXPECT_EQ(readsOf(invocations(), threeDays), 3);
}

TEST_F(CompanionRangeTest, ACLIThatRefusesTheRangeGivesItFromTheThirtyDayRead) {
    Companion& model = connected();
    scenario(R"({"rules": [{"command": "account usage --days 3", "status": 2,
                            "message": "No such option: --days"}]})");
    model.usage().loadRange(HistoryRange::recent(3), false);
    ASSERT_TRUE(rangeDone(model, 3));
    ASSERT_TRUE(model.usage().state().rangeUsage.count(3));
    const Usage& usage = model.usage().state().rangeUsage.at(3);
    ASSERT_TRUE(usage.series.has_value());
    // The thirty-day answer is cut down to the three days asked for.
    EXPECT_EQ(usage.series->size(), 3u);
    EXPECT_FALSE(model.usage().state().rangeFailed.count(3));
    EXPECT_EQ(readsOf(invocations(), {"account", "usage", "--days", "30"}), 1);
}

TEST_F(CompanionRangeTest, AFailedReadKeepsTheUsageOnShowAndMarksOnlyEmptyRanges) {
    Companion& model = connected();
    model.usage().loadRange(HistoryRange::recent(3), false);
    ASSERT_TRUE(rangeDone(model, 3));
    scenario(R"({"rules": [{"command": "account usage", "status": 1, "message": "Busy."}]})");
    // Forced, because the range was read a moment ago and would otherwise be skipped without
    // meeting the failure.
    model.usage().loadRange(HistoryRange::recent(3), true);
    model.usage().loadRange(HistoryRange::recent(14), false);
    ASSERT_TRUE(rangeDone(model, 3));
    ASSERT_TRUE(rangeDone(model, 14));
    EXPECT_TRUE(model.usage().state().rangeUsage.count(3));
    EXPECT_FALSE(model.usage().state().rangeFailed.count(3));
    EXPECT_TRUE(model.usage().state().rangeFailed.count(14));
    // Range reads never touch the refresh's message.
    EXPECT_FALSE(model.panel().message().has_value());
}

TEST_F(CompanionRangeTest, ARangeThePersonPickedIsKeptWhatTheProbeSays) {
    cliPath = TestEnvironment::pelm();
    Companion& model = start();
    // Must come before the first refresh settles, or the probe would move the selection to the
    // week.
    model.selection().setPickedRange(true);
    ASSERT_TRUE(settle());
    EXPECT_EQ(model.selection().historyRange(), HistoryRange::today());
    EXPECT_TRUE(model.rangeSettled());
}

TEST_F(CompanionRangeTest, TheDemoAccountsMonthOfUsageMakesTheWeekTheDefault) {
    Companion& model = connected();
    EXPECT_EQ(model.selection().historyRange(), HistoryRange::week());
    EXPECT_TRUE(model.usage().state().defaultRangeDecided);
    EXPECT_TRUE(model.usage().state().checkedDefaultRange);
    EXPECT_TRUE(model.usage().state().rangeUsage.count(30));
}
