/*
 * Checks which figure a harness row shows when range totals and the harness's own usage disagree,
 * how reads per harness are keyed and held back after a failure, and when the row layout is
 * stored. Most results are fed in through the access struct, which needs no CLI reply; the two
 * tests of per-harness loads run real reads and wait until loadingUsage is empty. The rows answer
 * for the selected range, so a test selects its range before asking them.
 */
#include "CompanionFixture.h"
#include "CompanionTestAccess.h"
#include "companion/HistorySelection.h"
#include "companion/PanelRows.h"
#include "companion/UsageReads.h"
#include "platform/UserDefaults.h"

// Harness totals against per-harness usage, the reads per harness, and the row layout memory.

namespace {

using Access = CompanionTestAccess;

// T appears only in the return type, so callers have to name it.
template <typename T> T decoded(const QString& json) {
    return Wire::decode<T>(json.toStdString());
}

// Takes the row objects as JSON text, separated by commas; an empty string gives an empty list.
HarnessTotals totals(const QString& rows) {
    return decoded<HarnessTotals>(QStringLiteral(R"({"harnesses":[%1]})").arg(rows));
}
// Spend is written as a quoted string and tokens as a bare number. arg(double) keeps six
// significant digits, so 900 stays 900 but 1000000 would become 1e+06.
Usage spent(double spend, double tokens) {
    return decoded<Usage>(QStringLiteral(R"({"summary":{"spend_usd":"%1","total_tokens":%2}})")
                              .arg(spend)
                              .arg(tokens));
}

} // namespace

class CompanionTotalsTest : public CompanionFixture {
protected:
    Companion& started() {
        Companion& model = start();
        EXPECT_TRUE(settle());
        return model;
    }
};

TEST_F(CompanionTotalsTest, TotalsWinOverPerHarnessUsageUnlessStaleAndAMissingHarnessHasNoFigure) {
    Companion& model = started();
    const HistoryRange range = HistoryRange::customKeys("2024-10-01", "2024-10-03");
    model.selection().setHistoryRange(range);
    // Feeding results under any other key would leave the selected rows without these figures.
    const UsageReads::Key k = range.key(clock.now(), Calendar::local());

    Access::applyHarnessUsage(model, "codex", k, spent(9, 900), false);
    EXPECT_EQ(model.rows().harnessSpend("codex"), 9);
    EXPECT_EQ(model.rows().harnessTokens("codex"), 900);

    ASSERT_TRUE(Access::applyTotals(
        model, k, totals(R"({"harness":"codex","spend_usd":4,"total_tokens":400})"), false));
    EXPECT_EQ(model.rows().harnessSpend("codex"), 4);
    EXPECT_EQ(model.rows().harnessTokens("codex"), 400);
    // The totals list only codex, and pi has no usage of its own, so its spend is unknown rather
    // than zero.
    EXPECT_EQ(model.rows().harnessSpend("pi"), std::nullopt);

    // A failed read marks the totals stale: the harness's own usage wins again.
    EXPECT_FALSE(
        Access::applyTotals(model, k, std::make_exception_ptr(std::runtime_error("x")), false));
    EXPECT_TRUE(model.usage().state().staleHarnessTotals.count(k));
    // The totals of 4 are kept but marked stale, so the figure falls back to the 9 applied first.
    // The next good totals clear the mark and win again with 5.
    EXPECT_EQ(model.rows().harnessSpend("codex"), 9);
    // ... and the stale totals still answer for a harness without usage of its own.
    Access::applyHarnessUsage(model, "opencode", k, spent(1, 1), true);
    EXPECT_EQ(model.rows().harnessSpend("pi"), std::nullopt);
    ASSERT_TRUE(Access::applyTotals(
        model, k, totals(R"({"harness":"codex","spend_usd":5,"total_tokens":500})"), false));
    EXPECT_FALSE(model.usage().state().staleHarnessTotals.count(k));
    EXPECT_EQ(model.rows().harnessSpend("codex"), 5);
}

TEST_F(CompanionTotalsTest, TotalsWithoutHarnessesSwitchThemOffOnlyWhenFresh) {
    Companion& model = started();
    ASSERT_FALSE(model.usage().state().harnessTotalsUnsupported);
    HarnessTotals none = decoded<HarnessTotals>("{}");
    // The same empty reply is applied twice. From the cache it changes nothing; fresh, it turns
    // the totals off. Both calls return false, so only the flag tells them apart.
    EXPECT_FALSE(Access::applyTotals(model, 3, none, true));
    EXPECT_FALSE(model.usage().state().harnessTotalsUnsupported);
    EXPECT_FALSE(Access::applyTotals(model, 3, none, false));
    EXPECT_TRUE(model.usage().state().harnessTotalsUnsupported);
}

TEST_F(CompanionTotalsTest, HarnessUsageIsKeyedByIdForTodayAndByIdAndRangeOtherwise) {
    Companion& model = started();
    const UsageReads::Key week = HistoryRange::week().key(clock.now(), Calendar::local());
    ASSERT_EQ(week, 7);
    model.usage().loadHarnessUsage("codex", HistoryRange::today());
    model.usage().loadHarnessUsage("codex", HistoryRange::week());
    model.usage().loadHarnessUsage("codex", HistoryRange::week()); // in flight: nothing more
    // Today's read goes under the bare id and the week's under id, "#" and range key, so both can
    // be in flight for one harness without blocking each other.
    EXPECT_TRUE(model.usage().state().loadingUsage.count("codex"));
    EXPECT_TRUE(model.usage().state().loadingUsage.count("codex#7"));
    ASSERT_TRUE(waitUntil([&] { return model.usage().state().loadingUsage.empty(); },
                          std::chrono::seconds(20)));
    EXPECT_TRUE(model.usage().state().harnessUsage.count("codex"));
    EXPECT_TRUE(model.usage().state().rangeHarnessUsage.at(7).count("codex"));
    // The reader is released when its read ends, not kept for the next one.
    EXPECT_FALSE(model.gateway().hasReader("usage:codex#7"));
}

TEST_F(CompanionTotalsTest, AFailedHarnessReadShowsItsTextAndWaitsTheUsageAge) {
    scenario(R"({"rules":[{"command":"account usage","harness":"--harness","status":1,
                           "message":"nope"}]})");
    Companion& model = started();
    const HistoryRange range = HistoryRange::customKeys("2024-10-01", "2024-10-03");
    const UsageReads::Key k = range.key(clock.now(), Calendar::local());
    model.usage().loadHarnessUsage("codex", range);
    ASSERT_TRUE(waitUntil([&] { return model.usage().state().loadingUsage.empty(); },
                          std::chrono::seconds(20)));
    const QString key = "codex#" + QString::number(k);
    // The row shows a fixed text, not the "nope" the CLI reported.
    EXPECT_EQ(model.usage().state().usageErrors.at(key), "Harness usage is unavailable.");
    model.selection().setHistoryRange(range);
    EXPECT_EQ(model.rows().harnessCardError("codex"), "Harness usage is unavailable.");

    // The next pass within the usage age reads the other harnesses, not this one again.
    Access::loadHarnessDetails(model, range);
    // A failed attempt counts for the age limit as well. The non-empty set on the next line shows
    // that the pass did run and only skipped codex.
    EXPECT_FALSE(model.usage().state().loadingUsage.count(key));
    EXPECT_FALSE(model.usage().state().loadingUsage.empty());
    ASSERT_TRUE(waitUntil([&] { return model.usage().state().loadingUsage.empty(); },
                          std::chrono::seconds(20)));
}

TEST_F(CompanionTotalsTest, TheLayoutIsRememberedOnceTheRowsSettleUnderAnEncodedUserKey) {
    Companion& model = started();
    const HistoryRange range = HistoryRange::customKeys("2024-10-01", "2024-10-03");
    const UsageReads::Key k = range.key(clock.now(), Calendar::local());
    model.selection().setHistoryRange(range);
    // Without a listed harness there would be no row to wait for, and the loading check below
    // would prove nothing.
    ASSERT_FALSE(model.rows().listedHarnesses().empty());
    // The held layout serves as a marker: it stays while rows are loading and is gone once they
    // settle.
    Access::holdLayout(model, HarnessLayout{{"old"}, {}});

    // Rows still loading: nothing changes.
    Access::setAISpend(model, std::nullopt);
    Access::rememberHarnessLayout(model);
    EXPECT_TRUE(model.rows().layouts().held().has_value());

    // Totals for the range settle every row.
    ASSERT_TRUE(Access::applyTotals(
        model, k, totals(R"({"harness":"codex","spend_usd":4,"total_tokens":400})"), false));
    // The test does not call rememberHarnessLayout here; applying the totals is enough to store
    // the new layout and let go of the held one.
    EXPECT_FALSE(model.rows().layouts().held().has_value());
    const QString key = model.rows().layoutKey(k);
    EXPECT_EQ(key, "harnessLayout.usr_4f9c2a71#" + QString::number(k));
    auto stored = UserDefaults::standard().value(key);
    ASSERT_TRUE(stored.isValid());
    EXPECT_EQ(HarnessLayout::decoded(stored.toByteArray()), model.rows().spendLayout());

    // The same layout again is not written again.
    UserDefaults::standard().remove(key);
    // With the stored value removed first, a second write would show up as the key coming back.
    Access::rememberHarnessLayout(model);
    EXPECT_FALSE(UserDefaults::standard().contains(key));
}
