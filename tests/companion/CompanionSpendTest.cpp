/*
 * Checks when AI-spend reads run again, what a failed read leaves in the state, which saved cache
 * is restored and how coverage is judged. A test typically starts the model, lets its first reads
 * end, moves the fixture's clock or writes a cache file, and calls a private read through the
 * access struct. It then waits again and compares the published state with the recorded CLI runs.
 * Reads end asynchronously, so run counts are compared only after such a wait.
 */
#include "CompanionFixture.h"
#include "CompanionTestAccess.h"
#include "companion/HistorySelection.h"
#include "companion/SpendReads.h"
#include "companion/UsageReads.h"
#include "platform/SerialQueue.h"
#include "usage/SpendCache.h"

#include <QFile>

namespace {

using Access = CompanionTestAccess;

// AI-spend runs, by their --start day ("" for all); the per-model and tag reads are others.
int spendRuns(const std::vector<QStringList>& runs, const QString& start = {}) {
    int n = 0;
    for (const QStringList& words : runs) {
        // QStringList::value gives an empty string past the end, so an invocation with fewer than
        // two words is skipped here instead of indexing out of range.
        if (words.value(0) != "account" || words.value(1) != "ai-spend" ||
            words.contains("--model") || words.contains("--tag-keys"))
            continue;
        int at = words.indexOf("--start");
        // The bool adds 0 or 1. A run without --start has at == -1 and counts only when no day was
        // asked for.
        n += start.isEmpty() || (at >= 0 && words.value(at + 1) == start);
    }
    return n;
}

// Builds a reply with a single point, dated on the end day, so the whole cost falls there:
// ("2025-01-06", "2025-01-10", 2) puts 2 on 2025-01-10 and nothing on the earlier days. The
// four-argument arg() goes by placeholder number, not by position in the text, which is why %4 may
// stand before %3 and %2 may appear twice.
QByteArray spendJSON(const QString& start, const QString& end, double costOnEnd,
                     const QString& fetched = "2025-01-15T11:00:00Z") {
    return QStringLiteral(R"({"available":true,"start_date":"%1","end_date":"%2","fetched_at":"%4",
      "series":[{"provider":"PELM","corvane_api_key_id":"k1","points":[
        {"bucket_date":"%2","cost_usd":%3}]}]})")
        .arg(start, end, QString::number(costOnEnd), fetched)
        .toUtf8();
}

} // namespace

class CompanionSpendTest : public CompanionFixture {
protected:
    // Uses EXPECT because the ASSERT macros need a function returning void. A wait that times out
    // is therefore reported, but the test still goes on with the model.
    Companion& started() {
        Companion& model = start();
        EXPECT_TRUE(settle());
        // The range the first refresh settles on starts a spend read of its own.
        EXPECT_TRUE(waitUntil([&] { return model.usage().state().defaultRangeDecided; },
                              std::chrono::seconds(20)));
        EXPECT_TRUE(
            waitUntil([&] { return !Access::loadingBaseSpend(model); }, std::chrono::seconds(20)));
        EXPECT_TRUE(model.account().connected());
        return model;
    }
    // True once no base, range or refine read is running, false after 20 seconds. A parked refine
    // is not looked at here.
    bool idle(Companion& model) {
        return waitUntil(
            [&] {
                return !Access::loadingBaseSpend(model) &&
                       model.spend().state().loadingRangeSpend.empty() &&
                       !Access::refiningSpend(model);
            },
            std::chrono::seconds(20));
    }
    // Over the model's own saves: the reads must have ended first (idle()), so none is queued
    // behind the fixture.
    void writeCache(const QString& account, const QDate& modified) {
        // The empty task returns only after the saves queued before it have run, so none of them
        // can replace the file written below.
        SpendCache::queue().sync([] {});
        // Three entries: the base read, one range under the key that rangeSpend uses, and "later",
        // a key that restoring does not list but saving must keep.
        SpendCache::Saved saved{account,
                                {{"default", spendJSON("2024-12-17", "2025-01-15", 4)},
                                 {"-20250110005", spendJSON("2025-01-06", "2025-01-10", 2)},
                                 {"later", spendJSON("2025-01-01", "2025-01-02", 1)}}};
        SpendCache::write(saved, stateDirectory());
        QFile file(stateDirectory() + "/" + SpendCache::fileName);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The file has just been written, so its real date has nothing to do with the fixture's
        // clock. Restoring depends on this date, which is why it is set by hand.
        ASSERT_TRUE(file.setFileTime(QDateTime(modified, QTime(9, 0), QTimeZone::utc()),
                                     QFileDevice::FileModificationTime));
    }
};

TEST_F(CompanionSpendTest, BaseReadRunsAgainOnlyAfterMoreThan600Seconds) {
    Companion& model = started();
    ASSERT_TRUE(idle(model)); // the range reads of the first refresh have ended too
    // A baseline rather than a fixed number, because the range reads of the first refresh count as
    // AI-spend runs too.
    const int before = spendRuns(invocations());
    ASSERT_GE(before, 1);
    ASSERT_TRUE(model.spend().state().aiSpend.has_value());

    clock.advance(std::chrono::seconds(600));
    Access::loadAISpend(model);
    // The limit is exclusive: at exactly 600 seconds nothing starts, at 601 the read does. The
    // loading flag is set within the call, so it can be checked without a wait.
    EXPECT_FALSE(Access::loadingBaseSpend(model));
    clock.advance(std::chrono::seconds(1));
    Access::loadAISpend(model);
    EXPECT_TRUE(Access::loadingBaseSpend(model));
    ASSERT_TRUE(idle(model));
    EXPECT_EQ(spendRuns(invocations()), before + 1);
}

TEST_F(CompanionSpendTest, AnEndedRangeIsReadAgainAfter3600Seconds) {
    Companion& model = started();
    const HistoryRange ended = HistoryRange::customKeys("2024-11-01", "2024-11-05");
    Access::loadRangeSpend(model, ended);
    ASSERT_TRUE(idle(model));
    // Filtering by the start day keeps base reads and other ranges out of the count.
    ASSERT_EQ(spendRuns(invocations(), "2024-11-01"), 1);

    clock.advance(std::chrono::seconds(3600));
    Access::loadRangeSpend(model, ended);
    // At exactly 3600 seconds the earlier result still stands. One second more and the count goes
    // from 1 to 2.
    EXPECT_TRUE(model.spend().state().loadingRangeSpend.empty());
    clock.advance(std::chrono::seconds(1));
    Access::loadRangeSpend(model, ended);
    ASSERT_TRUE(idle(model));
    EXPECT_EQ(spendRuns(invocations(), "2024-11-01"), 2);
}

TEST_F(CompanionSpendTest, AFailedBaseReadEmptiesTheSpendUnlessItWasRestored) {
    // Set before the model starts, so its very first base read fails with nothing to fall back on.
    scenario(R"({"rules":[{"command":"account ai-spend","status":1,"message":"down"}]})");
    Companion& model = started();
    EXPECT_FALSE(model.spend().state().aiSpend.has_value());
    EXPECT_TRUE(model.spend().state().aiSpendFailed);
    EXPECT_FALSE(model.spend().state().aiSpendUnsupported);
    EXPECT_FALSE(model.panel().message().has_value());

    writeCache("usr_4f9c2a71", QDate(2025, 1, 15));
    Access::restoreSpend(model);
    ASSERT_TRUE(model.spend().state().aiSpend.has_value());
    // "later" was in the file but is not listed, as it cannot be read as a range key.
    EXPECT_EQ(model.spend().state().cachedSpend, (std::set<QString>{"default", "-20250110005"}));
    EXPECT_TRUE(model.spend().state().rangeSpend.count(-20250110005));
    EXPECT_FALSE(model.spend().state().aiSpend->stale.value_or(false));

    // The failing scenario still applies. With a restored value to keep, the failure marks it
    // stale and takes "default" off the cached set instead of emptying the spend and setting
    // aiSpendFailed.
    Access::forceAISpend(model);
    ASSERT_TRUE(idle(model));
    ASSERT_TRUE(model.spend().state().aiSpend.has_value());
    EXPECT_TRUE(model.spend().state().aiSpend->stale.value_or(false));
    EXPECT_FALSE(model.spend().state().aiSpendFailed);
    EXPECT_FALSE(model.spend().state().cachedSpend.count("default"));

    // The unreadable key is written back with the next saved read.
    auto saved = SpendCache::load(stateDirectory(), clock.now(), Calendar::utc());
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->reads.count("later"));
}

TEST_F(CompanionSpendTest, ACacheOfAnotherAccountOrAnotherDayRestoresNothing) {
    Companion& model = started();
    ASSERT_TRUE(idle(model));
    const auto shown =
        model.spend().state().aiSpend ? model.spend().state().aiSpend->fetchedAt : std::nullopt;
    // Each pair breaks one condition: the first has the right day but another account, the second
    // the right account but the day before.
    for (auto [account, day] : {std::pair{QString("someone-else"), QDate(2025, 1, 15)},
                                std::pair{QString("usr_4f9c2a71"), QDate(2025, 1, 14)}}) {
        writeCache(account, day);
        Access::restoreSpend(model);
        EXPECT_TRUE(model.spend().state().cachedSpend.empty()) << account.toStdString();
        EXPECT_EQ(model.spend().state().aiSpend ? model.spend().state().aiSpend->fetchedAt
                                                : std::nullopt,
                  shown);
        EXPECT_FALSE(model.spend().state().rangeSpend.count(-20250110005));
    }
}

TEST_F(CompanionSpendTest, AStaleBaseReadRefinesOneRangeAtATimeAndKeepsTheLastParked) {
    // The delay keeps each failing read in flight long enough for the parked state to be seen.
    scenario(R"({"rules":[{"command":"account ai-spend","status":1,"message":"down",
                           "delay_seconds":0.4}]})");
    Companion& model = started();
    model.selection().setHistoryRange(HistoryRange::today());
    writeCache("usr_4f9c2a71", QDate(2025, 1, 15));
    Access::restoreSpend(model);
    Access::forceAISpend(model);
    // Today's range gets the refine read once the base read has failed.
    ASSERT_TRUE(waitUntil([&] { return Access::refiningSpend(model).has_value(); },
                          std::chrono::seconds(20)));
    EXPECT_EQ(*Access::refiningSpend(model), 1);

    // Today's refine is running, so the 3-day range is parked and the 14-day range then takes its
    // place. Only key 1 counts as loading; a parked range does not.
    Access::loadRangeSpend(model, HistoryRange::recent(3));
    Access::loadRangeSpend(model, HistoryRange::recent(14));
    ASSERT_TRUE(Access::pendingRefine(model).has_value());
    EXPECT_EQ(*Access::pendingRefine(model), HistoryRange::recent(14));
    EXPECT_EQ(model.spend().state().loadingRangeSpend, (std::set<UsageReads::Key>{1}));

    ASSERT_TRUE(idle(model));
    // Ranges count today, 2025-01-15: 14 days start on 15 - 13 = 2 January, 3 days on 15 - 2 = 13
    // January.
    EXPECT_EQ(spendRuns(invocations(), "2025-01-02"), 1); // 14 days
    EXPECT_EQ(spendRuns(invocations(), "2025-01-13"), 0); // 3 days, replaced while parked
    EXPECT_TRUE(model.spend().state().rangeSpendFailed.count(14));
    EXPECT_FALSE(model.gateway().hasReader("spend:14"));
}

TEST_F(CompanionSpendTest, CoverageAndLoadingFollowTheBaseAndRangeReads) {
    Companion& model = started();
    const HistoryRange ended = HistoryRange::customKeys("2024-11-01", "2024-11-05");
    // An unavailable base read covers everything.
    AISpend unavailable;
    unavailable.available = false;
    Access::setAISpend(model, unavailable);
    EXPECT_EQ(model.spend().coverage(ended), SpendReads::Coverage::complete);
    EXPECT_FALSE(model.spend().loading(ended));

    Access::setAISpend(
        model, Wire::decode<AISpend>(spendJSON("2024-12-17", "2025-01-15", 3).toStdString()));
    EXPECT_EQ(model.spend().coverage(HistoryRange::week()), SpendReads::Coverage::complete);
    // The base read starts on 2024-12-17, so it holds the week but not November. The range counts
    // as loading although this test has not asked for it yet; once its read fails, coverage turns
    // to partial.
    EXPECT_EQ(model.spend().coverage(ended), SpendReads::Coverage::loading);
    EXPECT_TRUE(model.spend().loading(ended));

    scenario(R"({"rules":[{"command":"account ai-spend","status":1,"message":"down"}]})");
    Access::loadRangeSpend(model, ended);
    ASSERT_TRUE(idle(model));
    EXPECT_EQ(model.spend().coverage(ended), SpendReads::Coverage::partial);
    EXPECT_FALSE(model.spend().loading(ended));
}
