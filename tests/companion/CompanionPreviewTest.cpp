#include "CompanionFixture.h"
#include "CompanionTestAccess.h"
#include "companion/CompanionCommands.h"
#include "companion/HistoryReads.h"
#include "companion/ModelCatalogs.h"
#include "companion/PanelRows.h"
#include "companion/RefreshLoop.h"
#include "companion/SpendReads.h"
#include "companion/UsageReads.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>
#include <QMetaEnum>

// The onboarding's preview model: sample data, simulated clicks, nothing run, timed or stored.

namespace {
using Access = CompanionTestAccess;
template <typename T> T decoded(const QString& json) {
    return Wire::decode<T>(json.toStdString());
}
} // namespace

class CompanionPreviewTest : public CompanionFixture {
protected:
    // The caller owns the model and TearDown does not know it, so it must be gone before the
    // fixture's clock and scheduler are, as it is when it is a local of the test.
    std::unique_ptr<Companion> preview(const PreviewFixture::Snapshot& snapshot) {
        return std::make_unique<Companion>(Companion::PreviewTag{}, snapshot, services());
    }
    PreviewFixture::Snapshot sample() { return PreviewFixture::load(clock.now()); }
};

TEST_F(CompanionPreviewTest, BuildingRunsNothingStartsNoTimerAndWritesNoSetting) {
    auto model = preview(sample());
    QCoreApplication::processEvents();
    EXPECT_TRUE(model->isPreview());
    EXPECT_TRUE(model->account().connected());
    EXPECT_EQ(model->selection().historyRange(), HistoryRange::week());
    // 15 January: 3, 7, 15 (the month) and 30 days.
    std::set<UsageReads::Key> keys;
    for (const auto& [k, u] : model->usage().state().rangeUsage)
        keys.insert(k);
    EXPECT_EQ(keys, (std::set<UsageReads::Key>{3, 7, 15, 30}));
    EXPECT_EQ(model->harnessActions().harnesses().front().harness, "claude-code");
    EXPECT_EQ(model->modelCatalogs().modelChoices().at("pi").size(), 5u);

    // The reads and the switches of a preview change nothing outside it.
    model->refreshLoop().refresh();
    model->panelVisible(true);
    model->spend().loadModelSpend(HistoryRange::today(), QString("vistrel"));
    model->usage().loadHarnessUsage("codex", HistoryRange::week());
    model->settings().setStatusDisplay(StatusDisplay{});
    model->commands().setTelemetryEnabled(!model->settings().telemetryEnabled());
    Access::rememberHarnessLayout(*model);
    QCoreApplication::processEvents();

    EXPECT_EQ(scheduler.pending(), 0u);
    EXPECT_TRUE(invocations().empty());
    EXPECT_EQ(*locates, 0);
    // The status display, the telemetry switch and the layout were all set above, yet no defaults
    // file may come of it.
    EXPECT_FALSE(QFileInfo::exists(UserDefaults::standardPath()));
    // 90 days are not among the sample's usage ranges, yet the preview reports their spend as
    // complete, so nothing waits for a load.
    EXPECT_FALSE(model->spend().loading(HistoryRange::recent(90)));
    EXPECT_EQ(model->spend().coverage(HistoryRange::recent(90)), SpendReads::Coverage::complete);
}

TEST_F(CompanionPreviewTest, ItsSearchSwitchAndShortcutChangeOnlyInMemory) {
    int setups = 0, registered = 0;
    CompanionServices s = services();
    // Reports setup as needed, so that a zero count of openSearchSetup calls means the preview
    // held back, not that there was no cause.
    s.searchNeedsSetup = [] {
        return true;
    };
    s.openSearchSetup = [&] {
        ++setups;
    };
    s.setSearchShortcut = [&](const std::optional<SearchShortcut>&) {
        // The comma counts the call and then returns false. The command below still returns true,
        // so its answer cannot have come from this hook.
        return ++registered, false;
    };
    // Declared after the counters that its hooks hold by reference, so it is destroyed before
    // them.
    Companion model(Companion::PreviewTag{}, sample(), s);

    model.commands().setSearch(true);
    model.commands().editVistrelKeys();
    EXPECT_TRUE(model.settings().searchEnabled());
    EXPECT_TRUE(model.commands().setSearchShortcut(SearchShortcut::standard()));
    EXPECT_EQ(model.settings().searchShortcut(), SearchShortcut::standard());
    model.settings().setHapticsEnabled(false);
    model.menuOpened();
    QCoreApplication::processEvents();

    EXPECT_EQ(setups, 0);
    EXPECT_EQ(registered, 0);
    EXPECT_TRUE(telemetry.records.empty());
    EXPECT_TRUE(invocations().empty());
    EXPECT_FALSE(QFileInfo::exists(UserDefaults::standardPath()));
}

TEST_F(CompanionPreviewTest, ASwitchFlipsAfterNineTenthsOfASecondAndIgnoresASecondClick) {
    auto model = preview(sample());
    // False also when there is no codex row, so the first assertion has to see true before a later
    // false can mean switched off.
    auto codex = [&] {
        for (const Harness& h : model->harnessActions().harnesses())
            if (h.harness == "codex")
                return h.connected;
        return false;
    };
    ASSERT_TRUE(codex());
    model->harnessActions().toggleHarness("codex");
    EXPECT_EQ(model->harnessActions().pendingHarnessChanges().at("codex"), false);
    model->harnessActions().toggleHarness("codex");
    model->harnessActions().toggleHarness("nobody");
    // Three calls, one timer: the second click meets a pending change, and no row is called
    // nobody.
    EXPECT_EQ(scheduler.pending(), 1u);

    // 800 ms is still short of the flip; 100 ms more makes 900 and it happens then.
    scheduler.advance(std::chrono::milliseconds(800));
    EXPECT_TRUE(codex());
    scheduler.advance(std::chrono::milliseconds(100));
    EXPECT_FALSE(codex());
    EXPECT_TRUE(model->harnessActions().pendingHarnessChanges().empty());

    model->harnessActions().toggleHarness("codex");
    scheduler.advance(std::chrono::milliseconds(900));
    EXPECT_TRUE(codex());
    EXPECT_TRUE(invocations().empty());
}

// The preview's gateway has no CLI to look for: a choice that would read in a live model neither
// searches nor runs, so nothing can report the CLI missing.
TEST_F(CompanionPreviewTest, NoChoiceSearchesForTheCLIOrRunsIt) {
    auto model = preview(sample());
    // A CLI is there to be found, so the zero counts at the end do not come from an empty path.
    ASSERT_TRUE(cliPath.has_value());
    // A read that started would announce its loading, failed or error state.
    std::set<QString> announced;
    // A range the sample lacks, such as 14 days, is made in memory and may announce rangeUsage,
    // which is no read. A change of another field counts as one.
    QObject::connect(&model->usage(), &UsageReads::changed, [&](UsageReads::Field f) {
        if (f != UsageReads::Field::rangeUsage)
            announced.insert(QMetaEnum::fromType<UsageReads::Field>().valueToKey(int(f)));
    });
    QObject::connect(&model->spend(), &SpendReads::changed, [&](SpendReads::Field f) {
        announced.insert(QMetaEnum::fromType<SpendReads::Field>().valueToKey(int(f)));
    });
    // The week is in the sample and the 90 and 14 days are not, so both the known and the unknown
    // case are chosen.
    const std::vector<HistoryRange> ranges{HistoryRange::recent(90), HistoryRange::today(),
                                           HistoryRange::recent(14), HistoryRange::week()};
    for (const HistoryRange& range : ranges) {
        model->history().prefetchRange(range);
        model->history().selectRange(range);
        model->usage().loadRange(range, true);
        model->usage().loadHarnessUsage("codex", range);
        model->spend().loadModelSpend(range, QString("vistrel"));
    }
    for (const UsageGrouping& grouping :
         {UsageGrouping::product(), UsageGrouping::tag("team"), UsageGrouping::harness()}) {
        model->history().selectGrouping(grouping);
        model->history().retryChart();
    }
    model->spend().loadTagSpend("team", HistoryRange::week(), true);
    model->usage().loadKeyTotals();
    model->history().retryProductChart(HistoryRange::week(), "vistrel");
    model->commands().openModels("pi");
    model->workloadReads().loadStrategies("pi", false);
    model->workloadReads().loadBenchmarks();
    model->workloadReads().loadVivizavovoModels(std::nullopt);
    StrategyChoice choice;
    choice.kind = QStringLiteral("company_workload");
    choice.name = QStringLiteral("Frontier");
    model->workloadReads().loadWorkloadDetail(choice);
    model->workloadReads().saveWorkload("pi", WorkloadDraft{}, std::nullopt);
    model->menuOpened();
    // A second is longer than the 900 ms of a simulated switch, so delayed work of that length
    // would come due before the checks.
    scheduler.advance(std::chrono::seconds(1));
    QCoreApplication::processEvents();

    EXPECT_EQ(*locates, 0);
    EXPECT_TRUE(invocations().empty());
    EXPECT_EQ(model->gateway().cliProblem(), std::nullopt);
    EXPECT_EQ(model->gateway().runsInFlight(), 0);
    EXPECT_EQ(announced, std::set<QString>{});
    EXPECT_TRUE(model->workloads().loadingStrategies().empty());
    EXPECT_TRUE(model->workloads().workloadListErrors().empty());
    EXPECT_TRUE(model->workloads().workloadErrors().empty());
    EXPECT_FALSE(model->workloads().savingWorkload());
    EXPECT_TRUE(model->rangeSettled());
}

TEST_F(CompanionPreviewTest, ARangeWithoutSampleUsageIsMadeOnceAndTodayIsLeftAlone) {
    auto model = preview(sample());
    const HistoryRange fortnight = HistoryRange::recent(14);
    CompanionTestAccess::loadPreviewRange(*model, fortnight);
    ASSERT_TRUE(model->usage().state().rangeUsage.count(14));
    EXPECT_EQ(model->usage().state().rangeUsage.at(14).series->size(), 14u);
    // The end day spends exactly the day's sample usage.
    EXPECT_EQ(valueOf(model->usage().state().rangeUsage.at(14).series->back().spendUsd), 72.41);

    // Connected after the first load, so it counts only what the next two calls announce: the
    // fortnight is already there and today is not made.
    int announced = 0;
    QObject::connect(&model->usage(), &UsageReads::changed,
                     [&](UsageReads::Field f) { announced += f == UsageReads::Field::rangeUsage; });
    CompanionTestAccess::loadPreviewRange(*model, fortnight);
    CompanionTestAccess::loadPreviewRange(*model, HistoryRange::today());
    EXPECT_EQ(announced, 0);
}

TEST_F(CompanionPreviewTest, AnAgentsRangeFiguresAreItsDayFiguresScaledByTheRangesSpend) {
    PreviewFixture::Snapshot s = sample();
    s.usage = decoded<Usage>(R"({"summary":{"spend_usd":"50"}})");
    s.rangeUsage = {{7, decoded<Usage>(R"({"summary":{"spend_usd":"200"}})")}};
    s.harnessUsage = {
        {"codex", decoded<Usage>(R"({"summary":{"spend_usd":"10","total_tokens":1000}})")}};
    auto model = preview(s);
    // The week spent 200 / 50 = 4 times the day, so codex gets 10 * 4 = 40 in spend and 1000 * 4 =
    // 4000 tokens. An agent without day figures, as pi here, gets no value.
    EXPECT_EQ(model->rows().harnessSpend("codex"), 40);
    EXPECT_EQ(model->rows().harnessTokens("codex"), 4000);
    EXPECT_EQ(model->rows().harnessSpend("pi"), std::nullopt);

    // A day without spend gives no ratio to scale by, so the result is empty instead of a division
    // by zero.
    s.usage = decoded<Usage>(R"({"summary":{"spend_usd":"0"}})");
    auto idle = preview(s);
    EXPECT_EQ(idle->rows().harnessSpend("codex"), std::nullopt);
}

TEST_F(CompanionPreviewTest, TheLayoutKeyEncodesSlashesAndBackslashesOfTheUserID) {
    PreviewFixture::Snapshot s = sample();
    s.status.user->id = QStringLiteral("team/a\\b");
    auto model = preview(s);
    // The C++ literal holds one backslash: team/a\b becomes team%2Fa%5Cb, and the range's days
    // follow the hash sign.
    EXPECT_EQ(model->rows().layoutKey(7), "harnessLayout.team%2Fa%5Cb#7");
}

TEST(PreviewFixtureTest, SampleRangesFollowTheirTables) {
    auto one = Wire::decode<Usage>(PreviewFixture::rangeUsage(1, QDate(2025, 1, 15)).toStdString());
    ASSERT_EQ(one.series->size(), 1u);
    EXPECT_EQ(valueOf(one.summary.spendUsd), 72.41);
    EXPECT_EQ(valueOf(one.summary.costSavingsUsd), 41.86);
    // Zero days is allowed and gives an empty series with zero savings.
    auto none =
        Wire::decode<Usage>(PreviewFixture::rangeUsage(0, QDate(2025, 1, 15)).toStdString());
    EXPECT_TRUE(none.series->empty());
    EXPECT_EQ(valueOf(none.summary.costSavingsUsd), 0);

    auto frontier =
        Wire::decode<StrategySet>(PreviewFixture::strategySet("Frontier").toStdString());
    EXPECT_EQ(frontier.applied.source, "company_workload");
    // An unknown name does not fail: the set falls back to the global settings and has no current
    // strategy.
    auto unknown = Wire::decode<StrategySet>(PreviewFixture::strategySet("Nope").toStdString());
    EXPECT_EQ(unknown.applied.source, "global_settings");
    EXPECT_FALSE(unknown.current().has_value());
}

TEST_F(CompanionPreviewTest, ARestartShownInThePreviewUnfoldsItsIdleAgent) {
    auto model = preview(sample());
    // No folded list and an empty one look the same here, so the final check accepts either.
    auto folded = [&] {
        QStringList ids;
        for (const Harness& h : model->rows().harnessRows().folded.value_or(std::vector<Harness>{}))
            ids.append(h.harness);
        return ids;
    };
    ASSERT_EQ(folded(), (QStringList{"opencode", "pi"}));

    AgentSession session;
    session.harness = QStringLiteral("opencode");
    // A session of opencode alone empties the folded rows, so pi leaves them too.
    model->restarts().showPreview({session}, {}, {});
    EXPECT_TRUE(folded().isEmpty());
}

TEST_F(CompanionPreviewTest, ItsCatalogLoadsAndAgentUpdatesRunNothing) {
    auto model = preview(sample());
    // A copy, to compare with after the calls below; even the load asked for with true must leave
    // the catalogs unchanged.
    const auto catalogs = model->modelCatalogs().modelChoices();
    model->modelCatalogs().loadModels("pi", true);
    model->modelCatalogs().prefetchModelCatalogs();
    model->harnessActions().updateHarness("codex");
    QCoreApplication::processEvents();

    EXPECT_TRUE(model->modelCatalogs().loadingModels().empty());
    EXPECT_TRUE(model->modelCatalogs().pickerErrors().empty());
    EXPECT_EQ(model->modelCatalogs().modelChoices(), catalogs);
    EXPECT_TRUE(model->harnessActions().updatingHarnesses().empty());
    EXPECT_EQ(model->harnessActions().queued(), 0u);
    EXPECT_TRUE(invocations().empty());
    EXPECT_EQ(*locates, 0);
}
