/*
 * Checks what the spending state forgets, what it keeps, and how it judges whether a range is
 * covered. The reset and roll-over tests fill a state by hand, make one call, and compare both the
 * values left and the returned list of changed fields. The last test uses the state as input
 * instead: it sets a base read, a range's own read and the loading and failure marks, then asks
 * for coverage and loading. Times are set just to be present or absent afterwards, so no clock
 * needs to move.
 */
#include "companion/SpendState.h"

#include <gtest/gtest.h>

namespace {

using Field = SpendState::Field;
using Coverage = SpendState::Coverage;

// Sets the availability and the two bounds and leaves the rest at its defaults, because these
// tests compare nothing else of a read.
AISpend window(const QString& start, const QString& end, bool available = true) {
    AISpend spend;
    spend.available = available;
    spend.startDate = start;
    spend.endDate = end;
    return spend;
}

// Both dates lie in the base window of 2025-01-01 to 2025-01-15 used below, and the second is its
// last day, so the end date must count as covered. The date of lastYear falls before that window
// but inside the one for January 2024.
const QSet<QString> week{"2025-01-09", "2025-01-15"};
const QSet<QString> lastYear{"2024-01-09"};

} // namespace

TEST(SpendStateTest, ResetForgetsEveryReadButLetsRunningReadsEndThemselves) {
    SpendState s;
    s.aiSpend = window("2025-01-01", "2025-01-15");
    s.rangeSpend[-5] = window("2024-01-01", "2024-01-31");
    s.aiSpendFailed = s.aiSpendUnsupported = s.modelSpendUnsupported = s.loadingBaseSpend = true;
    s.rangeSpendFailed = s.failedRangeSpend = {7};
    s.tagKeys.emplace(1, GroupingRead<std::vector<QString>>::failed());
    s.tagSpend.emplace(SpendState::TagRead{1, "team"}, GroupingRead<AISpendTags>::hidden());
    s.cachedSpend = {SpendState::baseKey()};
    s.modelSpend[1]["gpt"] = {};
    s.lastAISpend = std::chrono::steady_clock::now();
    s.refiningSpend = 7;
    s.pendingRefine = HistoryRange::week();
    // One time serves for all the maps, since the test asks afterwards whether an entry exists and
    // not what it holds.
    s.lastRangeSpend[7] = *s.lastAISpend;
    s.lastTagRead["tag:1|#keys"] = *s.lastAISpend;
    s.knownTagKeys = {"team"};
    s.savedSpend["default"] = "{}";
    s.lastModelSpend[{1, "gpt"}] = *s.lastAISpend;
    s.modelSpendSources = {"cursor"};
    s.loadingRangeSpend = {7};
    s.loadingModelSpend = {{1, "gpt"}};

    const std::vector<Field> written = s.reset();

    EXPECT_FALSE(s.aiSpend);
    EXPECT_TRUE(s.rangeSpend.empty() && s.rangeSpendFailed.empty() && s.failedRangeSpend.empty());
    EXPECT_TRUE(s.tagKeys.empty() && s.tagSpend.empty() && s.cachedSpend.empty());
    EXPECT_TRUE(s.modelSpend.empty() && s.savedSpend.empty() && s.knownTagKeys.empty());
    EXPECT_TRUE(s.lastRangeSpend.empty() && s.lastTagRead.empty() && s.lastModelSpend.empty());
    EXPECT_TRUE(s.modelSpendSources.empty() && !s.lastAISpend);
    EXPECT_FALSE(s.aiSpendFailed || s.aiSpendUnsupported || s.modelSpendUnsupported ||
                 s.loadingBaseSpend || s.refiningSpend || s.pendingRefine);
    // The marks of running range and model reads survive, so that those reads can take them away
    // when they end. The flag loadingBaseSpend is treated differently and is already expected to
    // be false above.
    EXPECT_EQ(s.loadingRangeSpend, (std::set<SpendState::Key>{7}));
    EXPECT_EQ(s.loadingModelSpend, (std::set<SpendState::ModelKey>{{1, "gpt"}}));

    // Each published value that changed is announced once.
    const std::set<Field> once(written.begin(), written.end());
    // A set drops repeats, so equal sizes prove that no field came twice; the comparison below
    // would not notice a repeat.
    EXPECT_EQ(once.size(), written.size());
    // The last-read times, savedSpend, knownTagKeys, modelSpendSources, the two refine values and
    // loadingBaseSpend were cleared as well but are not announced, so a caller can't learn of them
    // from this list.
    EXPECT_EQ(once,
              (std::set<Field>{Field::aiSpend, Field::rangeSpend, Field::failedRangeSpend,
                               Field::cachedSpend, Field::modelSpend, Field::modelSpendUnsupported,
                               Field::aiSpendFailed, Field::aiSpendUnsupported,
                               Field::rangeSpendFailed, Field::tagKeys, Field::tagSpend}));
}

TEST(SpendStateTest, ANewDayKeepsEndedRangesOnlyForTheSameAccount) {
    for (bool sameAccount : {true, false}) {
        SpendState s;
        const SteadyTime then = std::chrono::steady_clock::now();
        // Both keys get the same window, which ended long ago, so it is the key and not the dates
        // in the read that decides what survives. The negative key is the one kept for the same
        // account; 7 is dropped in either run.
        for (SpendState::Key key : {SpendState::Key(-20240101031), SpendState::Key(7)}) {
            s.rangeSpend[key] = window("2024-01-01", "2024-01-31");
            s.lastRangeSpend[key] = then;
            s.tagKeys.emplace(key, GroupingRead<std::vector<QString>>::hidden());
            s.tagSpend.emplace(SpendState::TagRead{key, "team"},
                               GroupingRead<AISpendTags>::hidden());
            s.modelSpend[key]["gpt"] = {};
            s.lastModelSpend[{key, "gpt"}] = then;
            s.savedSpend[QString::number(key)] = "{}";
            // Here the range's key sits inside a text, as in "tag:7|team", so the roll-over has to
            // match entries by that text to keep these times in step with the reads they belong
            // to.
            s.lastTagRead["tag:" + QString::number(key) + "|team"] = then;
        }
        s.savedSpend["default"] = "{}";
        s.knownTagKeys = {"team"};
        s.rangeSpendFailed = {7};
        s.refiningSpend = 7;
        s.lastAISpend = then;

        const std::vector<Field> written = s.rollOver(sameAccount);

        // The number serves as a size and as a count for one key. For the same account, a size of
        // 1 together with a count of 1 for the negative key proves that the right entry stayed.
        const std::size_t kept = sameAccount ? 1 : 0;
        EXPECT_EQ(s.rangeSpend.size(), kept) << sameAccount;
        EXPECT_EQ(s.rangeSpend.count(-20240101031), kept);
        EXPECT_EQ(s.lastRangeSpend.size(), kept);
        EXPECT_EQ(s.tagKeys.size(), kept);
        EXPECT_EQ(s.tagSpend.size(), kept);
        EXPECT_EQ(s.modelSpend.size(), kept);
        EXPECT_EQ(s.lastModelSpend.size(), kept);
        EXPECT_EQ(s.lastTagRead.size(), kept);
        EXPECT_EQ(s.savedSpend.size(), kept); // the base read never outlives its day
        // The known tag keys depend on the account and not on the day, so they stay although range
        // 7 loses its tags.
        EXPECT_EQ(s.knownTagKeys.size(), kept);
        EXPECT_TRUE(s.rangeSpendFailed.empty());
        EXPECT_FALSE(s.refiningSpend || s.lastAISpend);
        // The failure mark is dropped in both runs, so both must announce it, whatever else the
        // account decides.
        EXPECT_NE(std::find(written.begin(), written.end(), Field::rangeSpendFailed),
                  written.end());
    }
}

TEST(SpendStateTest, ARangeBeyondTheBaseReadWaitsForItsOwnRead) {
    struct Case {
        const char* name;
        std::optional<AISpend> base;
        std::optional<AISpend> own;
        bool loadingOwn;
        bool failedOwn;
        // Coverage and loading are separate answers. While a held read is being renewed the range
        // is complete and loading at once, and an awaited read counts as loading before anything
        // has marked it as running.
        Coverage coverage;
        bool loading;
    };
    const AISpend base = window("2025-01-01", "2025-01-15");
    const AISpend last = window("2024-01-01", "2024-01-31");
    const std::vector<Case> cases{
        {"no base read", std::nullopt, std::nullopt, false, false, Coverage::complete, false},
        {"base unavailable", window("2025-01-01", "2025-01-15", false), std::nullopt, false, false,
         Coverage::complete, false},
        {"base covers", base, std::nullopt, true, false, Coverage::complete, false},
        {"own read awaited", base, std::nullopt, false, false, Coverage::loading, true},
        {"own read running", base, last, true, false, Coverage::complete, true},
        {"own read held", base, last, false, false, Coverage::complete, false},
        {"own read unavailable", base, window("2024-01-01", "2024-01-31", false), false, false,
         Coverage::partial, false},
        {"own read failed", base, std::nullopt, false, true, Coverage::partial, false},
    };
    for (const Case& c : cases) {
        SpendState s;
        s.aiSpend = c.base;
        // The name of the case picks the key, so renaming "base covers" here or in the table would
        // turn it into a different case. The std::string is needed because comparing two char
        // pointers compares addresses.
        const SpendState::Key key = std::string(c.name) == "base covers" ? 7 : -5;
        if (c.own)
            s.rangeSpend[key] = *c.own;
        if (c.loadingOwn)
            s.loadingRangeSpend.insert(key);
        // A failed read is entered in both sets, as a real failure is expected to leave them; the
        // result is partial coverage with nothing loading.
        if (c.failedOwn)
            s.rangeSpendFailed.insert(key), s.failedRangeSpend.insert(key);
        // Key 7 asks for dates inside the base window and needs no read of its own. Key -5 asks
        // for 2024-01-09, before the base starts on 2025-01-01, so the base can't answer for it.
        const QSet<QString>& dates = key == 7 ? week : lastYear;
        EXPECT_EQ(s.coverage(key, dates), c.coverage) << c.name;
        EXPECT_EQ(s.loading(key, dates), c.loading) << c.name;
    }
}
