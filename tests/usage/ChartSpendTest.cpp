/*
 * Checks which spend read a chart shows for a window of days, and when a read is due again.
 * choose() weighs a general base read against one made for the window alone, and answers with a
 * read to use, a loading state or a failure. spendVariantDue() is checked separately at the edges
 * of its two age limits.
 */
#include "usage/ChartSpend.h"

#include <gtest/gtest.h>

namespace {

AISpend read(const char* name, bool available, const char* start, const char* end,
             const char* fetchedAt) {
    AISpend spend;
    spend.available = available;
    // The reason field carries the read's name, so that chosen() can tell which of the two was
    // picked.
    spend.reason = QString(name);
    spend.startDate = QString(start);
    spend.endDate = QString(end);
    spend.fetchedAt = QString(fetchedAt);
    return spend;
}

QString chosen(const ChartSpend& spend) {
    switch (spend.kind) {
    case ChartSpend::Kind::use:
        return *spend.read->reason;
    case ChartSpend::Kind::loading:
        return "loading";
    case ChartSpend::Kind::failed:
        return "failed";
    }
    return {};
}

TEST(ChartSpend, ChoosesTheReadOfAWindow) {
    const QSet<QString> window{"2025-01-10", "2025-01-11"};
    const auto covering = read("base", true, "2024-12-17", "2025-01-15", "2025-01-15T12:00:00Z");
    const auto narrow = read("base", true, "2025-01-14", "2025-01-15", "2025-01-15T12:00:00Z");
    const auto unavailable = read("base", false, "2025-01-14", "2025-01-15", "");
    const auto fresh = read("window", true, "2025-01-10", "2025-01-11", "2025-01-15T11:50:00Z");
    // The base was fetched at 12:00. A window read from 11:50 is preferred to it, but one from
    // 11:00 loses to a base that covers the window, and is still used when the base does not.
    const auto old = read("window", true, "2025-01-10", "2025-01-11", "2025-01-15T11:00:00Z");
    using R = std::optional<AISpend>;
    struct Case {
        const char* name;
        R base, own;
        bool baseFailed, ownFailed;
        const char* expected;
    };
    // A failure shows only if nothing better exists: an unavailable base is used for its reason
    // even though the window read failed. In the last row the base's failure is passed over,
    // because the base does not cover the window and the window read may still arrive.
    const Case cases[] = {
        {"base covers", covering, std::nullopt, false, false, "base"},
        {"fresh window read wins", covering, fresh, false, false, "window"},
        {"old window read yields", covering, old, false, false, "base"},
        {"window read when the base does not cover", narrow, old, false, false, "window"},
        {"nothing yet", std::nullopt, std::nullopt, false, false, "loading"},
        {"base failed", std::nullopt, std::nullopt, true, false, "failed"},
        {"unavailable base tells why", unavailable, std::nullopt, false, true, "base"},
        {"window read failed", narrow, std::nullopt, false, true, "failed"},
        {"window read under way", narrow, std::nullopt, true, false, "loading"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chosen(ChartSpend::choose(window, c.base, c.own, c.baseFailed, c.ownFailed)),
                  c.expected)
            << c.name;
}

TEST(ChartSpend, VariantDue) {
    // The limits are exclusive: 3600 is not yet due, 3600.5 is. Setting the second or fourth
    // argument brings the limit down from 3600 to 600. A false first argument or a true fifth one
    // makes it due at age 0.
    EXPECT_TRUE(spendVariantDue(false, false, 0, false, false, 600, 3600));
    EXPECT_TRUE(spendVariantDue(true, false, 0, false, true, 600, 3600));
    EXPECT_FALSE(spendVariantDue(true, false, 3600, false, false, 600, 3600));
    EXPECT_TRUE(spendVariantDue(true, false, 3600.5, false, false, 600, 3600));
    EXPECT_TRUE(spendVariantDue(true, true, 601, false, false, 600, 3600));
    EXPECT_FALSE(spendVariantDue(true, false, 600, true, false, 600, 3600));
    EXPECT_TRUE(spendVariantDue(true, false, 601, true, false, 600, 3600));
}

} // namespace
