#include "index/LetterPlaces.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// A read that gives each row one place (the row itself), and notes the rows of each read.
struct Reads {
    std::mutex mutex;
    std::vector<std::vector<std::int64_t>> asked;
    LetterPlaces::Read read(bool fails = false) {
        return [this, fails](
                   const std::vector<std::int64_t>& rows) -> std::optional<LetterPlaces::Places> {
            const std::lock_guard lock(mutex);
            asked.push_back(rows);
            if (fails)
                return std::nullopt;
            LetterPlaces::Places out;
            for (const std::int64_t row : rows)
                out[row] = {row};
            return out;
        };
    }
};

bool holds(const LetterPlaces::Held& held, const std::vector<std::int64_t>& rows) {
    if (!held)
        return false;
    for (const std::int64_t row : rows)
        if (held->count(row) == 0)
            return false;
    return true;
}

} // namespace

// Both statements on their own threads: one read, of both statements' rows, serves each.
TEST(LetterPlaces, BothStatementsShareOneRead) {
    for (int round = 0; round < 20; ++round) {
        Reads reads;
        const auto shared = std::make_shared<LetterPlaces>(2, 1min);
        auto other = std::async(std::launch::async, [&] {
            LetterPlaces::Party party(shared);
            return party.of({5, 3, 9}, reads.read(), {});
        });
        LetterPlaces::Party party(shared);
        const LetterPlaces::Held mine = party.of({3, 7}, reads.read(), {});
        const LetterPlaces::Held theirs = other.get();
        EXPECT_TRUE(holds(mine, {3, 7}));
        EXPECT_TRUE(holds(theirs, {5, 3, 9}));
        ASSERT_EQ(reads.asked.size(), 1u);
        EXPECT_EQ(reads.asked.front(), (std::vector<std::int64_t>{3, 5, 7, 9}));
    }
}

// A statement that ends without reading (its words rarer, or it failed) lets the other read
// at once; one whose partner never comes reads alone once it has waited long enough.
TEST(LetterPlaces, AStatementLeftAloneReadsItsOwnRows) {
    {
        Reads reads;
        const auto shared = std::make_shared<LetterPlaces>(2, 1h);
        auto other = std::async(std::launch::async, [&] {
            LetterPlaces::Party party(shared);
            return party.of({1, 2}, reads.read(), {});
        });
        { LetterPlaces::Party leaves(shared); }
        ASSERT_EQ(other.wait_for(1min), std::future_status::ready);
        EXPECT_TRUE(holds(other.get(), {1, 2}));
        EXPECT_EQ(reads.asked, (std::vector<std::vector<std::int64_t>>{{1, 2}}));
    }
    {
        Reads reads;
        const auto shared = std::make_shared<LetterPlaces>(2, 20ms);
        LetterPlaces::Party party(shared);
        EXPECT_TRUE(holds(party.of({4}, reads.read(), {}), {4}));
        // The late one reads for itself too.
        LetterPlaces::Party late(shared);
        EXPECT_TRUE(holds(late.of({6}, reads.read(), {}), {6}));
        EXPECT_EQ(reads.asked.size(), 2u);
    }
}

// A failed read fails both statements (their callers run FTS5's), and a search overtaken while
// one waits stops it.
TEST(LetterPlaces, AFailedReadOrAStopGivesNothing) {
    {
        Reads reads;
        const auto shared = std::make_shared<LetterPlaces>(2, 1min);
        auto other = std::async(std::launch::async, [&] {
            LetterPlaces::Party party(shared);
            return party.of({1}, reads.read(true), {});
        });
        LetterPlaces::Party party(shared);
        EXPECT_FALSE(party.of({2}, reads.read(true), {}));
        EXPECT_FALSE(other.get());
        EXPECT_EQ(reads.asked.size(), 1u);
    }
    {
        Reads reads;
        const auto shared = std::make_shared<LetterPlaces>(2, 1h);
        std::atomic<bool> overtaken{false};
        auto waiting = std::async(std::launch::async, [&] {
            LetterPlaces::Party party(shared);
            return party.of({1}, reads.read(), [&overtaken] { return overtaken.load(); });
        });
        overtaken = true;
        EXPECT_FALSE(waiting.get());
        EXPECT_TRUE(reads.asked.empty());
    }
}
