/*
 * Feeds parsed snapshot lines to the usage state and checks what each one leaves behind. Every
 * line goes through apply with a flag that tells a cached line from a live one, and the result
 * says whether its data was taken and which fields were written. The first test is one long story
 * on a single state, so its steps depend on their order: cached lines, then failures, then live
 * reads. The second fills a state, resets it and compares what is left.
 */
#include "companion/UsageState.h"

#include <gtest/gtest.h>

namespace {

using Field = UsageState::Field;
using Key = UsageState::Key;

// A line that does not parse is reported and replaced by an empty one, so the test goes on to its
// own checks instead of reading an empty optional.
SnapshotLine line(const char* json) {
    auto parsed = SnapshotLine::parse(QByteArray(json));
    EXPECT_TRUE(parsed.has_value()) << json;
    return parsed.value_or(SnapshotLine{});
}

// Samples of data and failure pair up by section and range, except that range 30 has just a
// failure and so has no earlier read to fall back on.
const char* week = R"({"section":"usage","days":7,"data":{"summary":{"spend_usd":3.5}}})";
const char* weekFailed = R"({"section":"usage","days":7,"error":{"message":"Timed out."}})";
const char* monthFailed = R"({"section":"usage","days":30,"error":{"message":"Timed out."}})";
// One line carries harnesses as well as groups, which lets a single apply fill both harnessTotals
// and harnessGroupUsage.
const char* totals =
    R"({"section":"harness_totals","days":7,"data":{"harnesses":[{"harness":"codex","spend_usd":2}],"summary":{"spend_usd":2},"groups":[{"id":"codex","spend_usd":2}]}})";
const char* totalsFailed = R"({"section":"harness_totals","days":7,"error":{"message":"No."}})";
const char* codex =
    R"({"section":"harness_usage","days":7,"harness":"codex","data":{"summary":{"spend_usd":2}}})";
const char* codexFailed =
    R"({"section":"harness_usage","days":7,"harness":"codex","error":{"message":"No."}})";

// A fixed time lets the stored load times be compared for equality.
const SteadyTime now{std::chrono::hours(1000)};

} // namespace

TEST(UsageStateTest, LiveReadsReplaceWhatTheDayCachePutBackAndFailuresKeepTheLastRead) {
    UsageState s;
    // The cache puts its lines back without load times and marks them.
    EXPECT_TRUE(s.apply(line(week), true, now).taken);
    EXPECT_TRUE(s.apply(line(totals), true, now).taken);
    // A failure from the cache is ignored altogether: the read put back two steps earlier keeps
    // its mark, and the range does not count as failed.
    EXPECT_FALSE(s.apply(line(weekFailed), true, now).taken);
    EXPECT_EQ(s.cachedUsage, std::set<Key>{7});
    // Range 7 has a read on show but no load time, so it is due for a live one. Setting
    // restoredRecently below holds that back without touching the read.
    EXPECT_TRUE(s.stale(7));
    EXPECT_TRUE(s.lastRangeLoad.empty() && s.lastHarnessTotals.empty());
    EXPECT_TRUE(s.rangeFailed.empty());
    s.restoredRecently = true;
    EXPECT_FALSE(s.stale(7));

    // A live failure drops the mark but keeps the cached read on show.
    UsageState::Applied failed = s.apply(line(weekFailed), false, now);
    EXPECT_FALSE(failed.taken);
    // Comparing the whole list shows that rangeFailed is not announced, as the range still has
    // something to show.
    EXPECT_EQ(failed.written, std::vector<Field>{Field::cachedUsage});
    EXPECT_TRUE(s.cachedUsage.empty());
    ASSERT_NE(s.of(7), nullptr);
    EXPECT_TRUE(s.rangeFailed.empty());
    // Without a read on show the range fails.
    EXPECT_FALSE(s.apply(line(monthFailed), false, now).taken);
    EXPECT_EQ(s.rangeFailed, std::set<Key>{30});
    EXPECT_EQ(s.of(30), nullptr);

    EXPECT_TRUE(s.apply(line(week), false, now).taken);
    // The same line came from the cache at the start and left no load time; the live one records
    // it.
    EXPECT_EQ(s.lastRangeLoad.at(7), now);

    // Live totals mark a failure stale only where totals are held; the group usage rides along.
    UsageState::Applied live = s.apply(line(totals), false, now);
    EXPECT_TRUE(live.taken && live.live);
    EXPECT_TRUE(s.harnessTotals.at(7).count("codex"));
    EXPECT_TRUE(s.harnessGroupUsage.count(7));
    EXPECT_FALSE(s.apply(line(totalsFailed), false, now).taken);
    EXPECT_EQ(s.staleHarnessTotals, std::set<Key>{7});
    // The failure removes the load time but not the totals, so old figures stay visible without
    // passing for a fresh read.
    EXPECT_FALSE(s.lastHarnessTotals.count(7));
    EXPECT_TRUE(s.harnessTotals.count(7));

    // A harness's failure shows an error until its next read, and a cached failure is no news.
    EXPECT_TRUE(s.apply(line(codexFailed), true, now).written.empty());
    UsageState::Applied error = s.apply(line(codexFailed), false, now);
    EXPECT_FALSE(error.taken);
    // The flag live tells where a line came from and not whether it succeeded, so it is true here
    // although nothing was taken.
    EXPECT_TRUE(error.live);
    // The key joins harness and days, and the text is the state's own sentence, not the "No." that
    // the line carried.
    EXPECT_EQ(s.usageErrors.at("codex#7"), "Harness usage is unavailable.");
    EXPECT_TRUE(s.apply(line(codex), false, now).taken);
    EXPECT_TRUE(s.usageErrors.empty());
    EXPECT_TRUE(s.rangeHarnessUsage.at(7).count("codex"));
    EXPECT_EQ(s.lastHarnessUsage.at("codex#7"), now);
}

TEST(UsageStateTest, ResetForgetsEveryReadButLetsRunningReadsEndThemselves) {
    UsageState s;
    // Filling the state through apply sets the fields that belong together as in real use: the
    // cached week leaves a cache mark, and the failed month, which has no earlier read, leaves a
    // failed range.
    s.apply(line(week), true, now);
    s.apply(line(totals), false, now);
    s.apply(line(codexFailed), false, now);
    s.apply(line(monthFailed), false, now);
    s.storeToday(Usage{});
    s.failToday();
    s.keyTotals[7] = {};
    s.defaultRangeDecided = s.checkedDefaultRange = s.harnessTotalsUnsupported = true;
    // These marks stand for reads still under way, and reset must leave them for those reads to
    // remove.
    s.loadingRange = s.loadingTotals = s.loadingKeyTotals = {7};
    s.loadingUsage = {"codex#7"};
    s.lastKeyTotals[7] = now;

    const std::vector<Field> written = s.reset();

    EXPECT_FALSE(s.usage || s.usageUnavailable || s.defaultRangeDecided || s.checkedDefaultRange);
    EXPECT_TRUE(s.rangeUsage.empty() && s.cachedUsage.empty() && s.rangeFailed.empty());
    EXPECT_TRUE(s.harnessUsage.empty() && s.rangeHarnessUsage.empty() && s.usageErrors.empty());
    EXPECT_TRUE(s.harnessTotals.empty() && s.staleHarnessTotals.empty() && s.keyTotals.empty());
    EXPECT_TRUE(s.harnessGroupUsage.empty() && s.harnessGroupFailed.empty());
    EXPECT_TRUE(s.lastRangeLoad.empty() && s.lastHarnessTotals.empty() &&
                s.lastHarnessUsage.empty() && s.lastKeyTotals.empty());
    // What the CLI offers does not change with the account.
    EXPECT_TRUE(s.harnessTotalsUnsupported);
    EXPECT_EQ(s.loadingRange, std::set<Key>{7});
    EXPECT_EQ(s.loadingUsage, std::set<QString>{"codex#7"});

    const std::set<Field> once(written.begin(), written.end());
    EXPECT_EQ(once.size(), written.size());
    // The flag checkedDefaultRange and the load times are cleared without being announced, and
    // harnessTotalsUnsupported is missing because it is kept.
    EXPECT_EQ(once,
              (std::set<Field>{Field::usage, Field::usageUnavailable, Field::harnessUsage,
                               Field::usageErrors, Field::rangeUsage, Field::rangeHarnessUsage,
                               Field::harnessTotals, Field::keyTotals, Field::rangeFailed,
                               Field::harnessGroupUsage, Field::harnessGroupFailed,
                               Field::cachedUsage, Field::defaultRangeDecided}));
}
