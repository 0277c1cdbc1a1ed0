#include "CompanionFixture.h"
#include "CompanionTestAccess.h"
#include "cli/Wire.h"
#include "companion/CompanionCommands.h"
#include "support/QtPrinters.h"
#include "support/StandInLog.h"

#include <QProcess>

// The model picker, workload lists and settings, the editor's option reads and the workload
// save, against the stand-in CLI.

struct CompanionUsageTestAccess {
    static void prefetch(Companion& c, const StrategySet& set) {
        CompanionTestAccess::prefetchWorkloadDetails(c, set);
    }
    // Puts a detail that has only an id straight into the published map, so that its settings
    // count as known without a read.
    static void setDetail(Companion& c, const QString& id) {
        WorkloadDetail detail;
        detail.id = id;
        c.workloads().changeWorkloadDetails([&](auto& map) { map.insert_or_assign(id, detail); });
    }
};

namespace {

using Access = CompanionUsageTestAccess;

class CompanionWorkloadSavingTest : public CompanionFixture {
protected:
    // Matches on the leading words only, so {"workloads", "vivizavovo-models"} also finds the run
    // that ends in --capable=gpt-5. A run shorter than the words cannot match, since mid() then
    // gives a shorter list.
    std::vector<QStringList> runsStarting(const QStringList& words) const {
        std::vector<QStringList> found;
        for (const QStringList& run : invocations())
            if (run.mid(0, words.size()) == words)
                found.push_back(run);
        return found;
    }
    // The weighted workload's benchmarks as shown, "id=weight" each.
    static QStringList weights(Companion& c) {
        // Empty both when no detail is held and when the detail has no benchmarks, so a test can
        // wait for it to fill. Entries keep the detail's own order, and comparisons with saved
        // depend on that order.
        QStringList found;
        const auto& details = c.workloads().workloadDetails();
        if (auto detail = details.find(weighted); detail != details.end())
            if (detail->second.benchmarks)
                for (const auto& b : *detail->second.benchmarks)
                    found << b.benchmarkId + "=" + QString::number(b.weight);
        return found;
    }
    // Saves its weights as 70/30 and waits for the save to land.
    static bool saveWeights(Companion& c) {
        // The detail carries just the id and the strategy; it seeds the draft and is also passed
        // as the existing workload, where a new one passes nullopt. The wait relies on
        // savingWorkload() being set before saveWorkload() returns, or it could end before the
        // save began. False means the save was still running after 30 seconds.
        WorkloadDetail bench;
        bench.id = weighted;
        bench.harnessStrategy = "benchmark";
        WorkloadDraft draft(bench);
        draft.weights = {{"terminal_bench", 70}, {"swe_bench_verified", 30}};
        c.workloadReads().saveWorkload("codex", draft, bench);
        return waitUntil([&] { return !c.workloads().savingWorkload(); }, std::chrono::seconds(30));
    }
    static void readDetail(Companion& c) {
        StrategyChoice choice;
        choice.kind = "workload";
        choice.profileID = weighted;
        c.workloadReads().loadWorkloadDetail(choice);
    }
    static inline const QString weighted = "wl_bench_weighted";
    // Has to match the pairs in saveWeights() in value and in order, because it is compared as a
    // whole list.
    static inline const QStringList saved{"terminal_bench=70", "swe_bench_verified=30"};

    // Covers the list reads, the save and the two option reads. Readers named "workload:" plus an
    // id are left out, so settings may still be loading when this gives true; tests that need them
    // wait for them separately.
    bool idle(Companion& c) {
        return waitUntil([&] {
            return c.workloads().loadingStrategies().empty() && !c.workloads().savingWorkload() &&
                   !c.gateway().hasReader("vivizavovo:") && !c.gateway().hasReader("benchmarks");
        });
    }
};

TEST_F(CompanionWorkloadSavingTest, PickerOpensOnceAndSharesAnotherHarnessesList) {
    Companion& c = connected();
    // Lists read while connecting are counted first, so that the later check sees just the one run
    // the picker causes.
    const int lists = int(runsStarting({"keys", "workloads"}).size());

    c.commands().openModels("codex");
    EXPECT_EQ(c.panel().extensionMode().value_or(""), "model:codex");
    EXPECT_EQ(c.workloads().modelPickerTab(), ModelPickerTab::workloads);
    EXPECT_EQ(telemetry.countOf("count", "models_opened"), 1);
    c.commands().openModels("codex"); // closes; starts nothing
    EXPECT_FALSE(c.panel().extensionMode());
    EXPECT_EQ(telemetry.countOf("count", "models_opened"), 1);
    ASSERT_TRUE(idle(c));
    EXPECT_EQ(int(runsStarting({"keys", "workloads"}).size()), lists + 1);

    // The second value tells whether the set is the harness's own. A harness with no list borrows
    // the options of another, with no option marked current and "loading" as the applied source,
    // since what is current for codex says nothing about it.
    auto own = c.workloadReads().workloadSet("codex");
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->second);
    auto shared = c.workloadReads().workloadSet("pi-not-read");
    ASSERT_TRUE(shared);
    EXPECT_FALSE(shared->second);
    EXPECT_EQ(shared->first.applied.source, "loading");
    for (const StrategyChoice& choice : shared->first.options)
        EXPECT_FALSE(choice.isCurrent);

    // The list's first workloads get their settings read.
    ASSERT_TRUE(waitUntil([&] { return c.workloads().workloadDetails().count("wl_triage") > 0; }));
}

TEST_F(CompanionWorkloadSavingTest, PrefetchSkipsCompanyWorkloadsAndKnownSettingsWithinEight) {
    Companion& c = connected();
    QString options = R"({"current":true,"kind":"global_settings","name":"Default"})";
    // The first arg() fills both %1 places, so option 4 has the id w4 and the name W4. The second
    // fills the kind, which is company_workload for w2 alone.
    for (int i = 1; i <= 10; ++i)
        options += QStringLiteral(R"(,{"current":false,"id":"w%1","kind":"%2","name":"W%1"})")
                       .arg(i)
                       .arg(i == 2 ? "company_workload" : "workload");
    auto set = Wire::decode<StrategySet>(
        QStringLiteral(R"({"applied":{"source":"global_settings"},"options":[%1]})")
            .arg(options)
            .toStdString());
    // Makes w3 known before the prefetch, so that it is passed over for a different reason than
    // w2.
    Access::setDetail(c, "w3");
    Access::prefetch(c, set);
    // The limit takes w1 to w8, and the global row in front does not use up a place. Of those
    // eight, w2 is a company workload and w3 is known, which leaves w1 and w4 to w8; skipped ones
    // are not made up for with w9 and w10. The check follows the call directly, so the readers
    // must be registered by the time prefetch returns.
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(c.gateway().hasReader(QStringLiteral("workload:w%1").arg(i)),
                  i == 1 || (i >= 4 && i <= 8))
            << i;
}

TEST_F(CompanionWorkloadSavingTest, DetailReadsOfCompanyAndGlobalChoices) {
    Companion& c = connected();
    StrategyChoice global;
    global.kind = "global_settings";
    // A global choice has no profile id here, and asking for its detail starts no read.
    c.workloadReads().loadWorkloadDetail(global);
    EXPECT_FALSE(c.gateway().hasReader("workload:global_settings"));

    StrategyChoice company;
    company.kind = "company_workload";
    company.profileID = "wl_company";
    c.workloadReads().loadWorkloadDetail(company);
    c.workloadReads().loadWorkloadDetail(company); // one in flight: nothing more
    ASSERT_TRUE(waitUntil([&] { return !c.gateway().hasReader("workload:wl_company"); }));
    auto runs = runsStarting({"workloads", "show", "wl_company"});
    ASSERT_EQ(runs.size(), 1u);
    // The kind of the choice decides this argument: a company workload is shown with --company
    // after its id.
    EXPECT_EQ(runs[0].last(), "--company");
}

TEST_F(CompanionWorkloadSavingTest, ALoadedDetailIsPublishedInThePanelsMotion) {
    Companion& c = connected();
    // The motion the shell gives: whether the detail landed inside it.
    int published = 0;
    bool inside = false;
    CompanionHooks hooks = c.hooks();
    // The flag is up only while change() runs, so the detail counts as inside the motion only if
    // it is announced during that call.
    hooks.animate = [&](const std::function<void()>& change) {
        inside = true;
        change();
        inside = false;
    };
    c.setHooks(std::move(hooks));
    // An announcement outside the motion takes off 100, so a few right ones cannot hide it and the
    // total would miss the expected 1.
    QObject::connect(&c.workloads(), &Workloads::changed, [&](Workloads::Field field) {
        if (field == Workloads::Field::workloadDetails)
            published += inside ? 1 : -100;
    });
    StrategyChoice triage;
    triage.kind = "workload";
    triage.profileID = "wl_triage";
    c.workloadReads().loadWorkloadDetail(triage);
    ASSERT_TRUE(waitUntil([&] { return !c.gateway().hasReader("workload:wl_triage"); }));
    EXPECT_TRUE(c.workloads().workloadDetails().count("wl_triage"));
    EXPECT_EQ(published, 1);
}

TEST_F(CompanionWorkloadSavingTest, VivizavovoOptionsAreReadOncePerCapableModel) {
    Companion& c = connected();
    c.workloadReads().loadVivizavovoModels(std::nullopt);
    c.workloadReads().loadVivizavovoModels(std::nullopt);
    ASSERT_TRUE(idle(c));
    ASSERT_TRUE(c.workloads().vivizavovoCapable());
    // Copied by value, so that the later read for gpt-5 can be shown to leave the capable list as
    // it was.
    const auto capable = *c.workloads().vivizavovoCapable();
    // Efficient options are kept per capable model; the read made without a model is filed under
    // the empty key.
    EXPECT_TRUE(c.workloads().vivizavovoEfficient().count(""));
    c.workloadReads().loadVivizavovoModels(std::nullopt);
    c.workloadReads().loadVivizavovoModels(QStringLiteral("gpt-5"));
    ASSERT_TRUE(waitUntil([&] { return !c.gateway().hasReader("vivizavovo:gpt-5"); }));
    // Four requests give two runs. The second came while the first was in flight, the third found
    // the options already held, and only gpt-5 asked for something new. The first run has no
    // argument beyond its two words.
    auto runs = runsStarting({"workloads", "vivizavovo-models"});
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].size(), 2);
    EXPECT_EQ(runs[1].last(), "--capable=gpt-5");
    EXPECT_EQ(*c.workloads().vivizavovoCapable(), capable);
}

TEST_F(CompanionWorkloadSavingTest, OutdatedCLIGivesEachFeatureItsOwnText) {
    scenario(R"({"missing_commands":["workloads benchmarks","workloads vivizavovo-models",)"
             R"("workloads create"]})");
    Companion& c = connected();
    c.workloadReads().loadBenchmarks();
    c.workloadReads().loadVivizavovoModels(std::nullopt);
    WorkloadDraft draft;
    draft.slug = "flow";
    bool saved = false;
    c.workloadReads().saveWorkload("codex", draft, std::nullopt, [&] { saved = true; });
    ASSERT_TRUE(idle(c));
    // Each feature files its text under its own key, and a save without an existing workload uses
    // "new". One missing command therefore leaves the messages of the others alone.
    EXPECT_EQ(c.workloads().workloadErrors().at("benchmarks"),
              "Update the Pelm CLI to choose benchmarks here.");
    EXPECT_EQ(c.workloads().workloadErrors().at("vivizavovo"),
              "Update the Pelm CLI to choose Vivizavovo models here.");
    EXPECT_EQ(c.workloads().workloadErrors().at("new"),
              "Update the Pelm CLI to save workloads here.");
    // A missing command stays a matter of its feature: the gateway reports no CLI problem, the
    // success callback does not run, and the saving mark is cleared so that another save can
    // start.
    EXPECT_FALSE(saved);
    EXPECT_FALSE(c.gateway().cliProblem());
    EXPECT_FALSE(c.workloads().savingWorkload());
}

TEST_F(CompanionWorkloadSavingTest, SavingANewWorkloadPutsItToUse) {
    Companion& c = connected();
    WorkloadDraft draft;
    draft.slug = "my-flow";
    draft.capable = "gpt-5";
    draft.efficient = "gpt-5-mini";
    int saved = 0;
    c.workloadReads().saveWorkload("codex", draft, std::nullopt, [&] {
        EXPECT_TRUE(c.workloads().savingWorkload()); // still set while the callback runs
        ++saved;
    });
    // Comes while the first save is pending, so it is dropped together with its callback;
    // otherwise saved would reach 2.
    c.workloadReads().saveWorkload("codex", draft, std::nullopt,
                                   [&] { ++saved; }); // one save at a time
    ASSERT_TRUE(idle(c));
    EXPECT_EQ(saved, 1);
    // The slug my-flow comes back under the id wl_my_flow, and that id is both the key of the
    // stored detail and the expanded row.
    EXPECT_TRUE(c.workloads().workloadDetails().count("wl_my_flow"));
    EXPECT_EQ(c.workloads().expandedWorkload().value_or(""), "wl_my_flow");
    EXPECT_EQ(telemetry.countOf("count", "workload_created"), 1);
    // The new workload becomes the agent's model through the harness actions.
    ASSERT_TRUE(waitUntil(
        [&] {
            return !runsStarting({"configure", "model", "codex"}).empty();
        },
        std::chrono::seconds(20)));
    // mid(3) cuts off "configure model codex" and leaves the arguments. The model name is built
    // from the slug, not from the workload's id.
    EXPECT_EQ(runsStarting({"configure", "model", "codex"}).front().mid(3),
              QStringList({"--model", "pelm-corvane/my-flow"}));
    // Waits for the harness change to finish, or its run could go on into the teardown of the
    // fixture.
    ASSERT_TRUE(waitUntil(
        [&] {
            return c.harnessActions().pendingHarnessChanges().empty() && !c.harnessActions().busy();
        },
        std::chrono::seconds(20)));
}

TEST_F(CompanionWorkloadSavingTest, RowNamesFollowTheListAndCatalog) {
    Companion& c = connected();
    c.commands().openModels("codex");
    ASSERT_TRUE(idle(c));
    Harness codex;
    codex.harness = "codex";
    codex.model = "gpt-5";
    EXPECT_FALSE(c.workloadReads().routingName(codex)); // global settings applied
    // With a model id the help is the shown name and the id in brackets; once the id is gone, the
    // name stands alone.
    EXPECT_EQ(c.workloadReads().modelHelp(codex), c.workloadReads().modelName(codex) + " (gpt-5)");
    codex.model = std::nullopt;
    EXPECT_EQ(c.workloadReads().modelHelp(codex), c.workloadReads().modelName(codex));
    Harness unknown;
    unknown.harness = "nothing-read";
    // Codex's list is loaded by now, yet a harness without a list of its own gets no routing name.
    EXPECT_FALSE(c.workloadReads().routingName(unknown));
}

// A refresh that began before a save streams the settings as they stood then; they must not
// replace what the save wrote, while a read begun after the save is heard.
TEST_F(CompanionWorkloadSavingTest, ASavedDetailOutlastsAStreamBegunBeforeTheSave) {
    const auto streamedDetails = [] {
        for (const Json& record : StandInLog::records(TestEnvironment::home() + "/standin"))
            if (record.find("event")->toString() == "line" && record.find("section") &&
                record.find("section")->toString() == "workload")
                return true;
        return false;
    };
    // The first refresh streams every workload's settings last, one line at a time.
    scenario(R"({"snapshot_pause_ms": 150})");
    // start() is used here rather than connected(), so that the test holds the model while its
    // first refresh is still running. The pause after each line widens the gap between the sign-in
    // and the settings.
    Companion& c = start();
    ASSERT_TRUE(waitUntil([&] { return c.account().signedInUser().has_value(); },
                          std::chrono::seconds(30)));
    // The next checks fix the order: refresh under way, save landed, settings not yet streamed.
    // Without that order the final comparison would pass and prove nothing, so each one ends the
    // test if it fails.
    ASSERT_TRUE(c.refreshLoop().refreshing());
    ASSERT_TRUE(saveWeights(c));
    ASSERT_FALSE(streamedDetails()) << "the save landed after the stream's settings";
    EXPECT_EQ(weights(c), saved);
    ASSERT_TRUE(settle());
    // The stream has now delivered its older settings, so the same weights here mean that they
    // were heard and passed over.
    ASSERT_TRUE(streamedDetails());
    EXPECT_EQ(weights(c), saved);

    // Changed beside the app, then read again.
    QProcess edit;
    // A separate process makes the edit, so the model can learn of it only by reading. The new
    // weights differ from the saved ones in value and in order, which keeps the two results apart.
    edit.start(TestEnvironment::pelm(),
               {"--quiet", "--output", "json", "corvane", "workloads", "edit", weighted,
                R"(--json={"benchmarks":[{"benchmark_id":"swe_bench_verified","weight":55},)"
                R"({"benchmark_id":"terminal_bench","weight":45}]})"});
    ASSERT_TRUE(edit.waitForFinished(30000));
    ASSERT_EQ(edit.exitCode(), 0) << edit.readAllStandardOutput().toStdString();
    readDetail(c);
    EXPECT_TRUE(waitUntil([&] {
        return weights(c) == QStringList{"swe_bench_verified=55", "terminal_bench=45"};
    }));
}

// A detail read begun before a save is not heard; one asked for while it runs follows it.
TEST_F(CompanionWorkloadSavingTest, ADetailAskedForDuringAnOlderReadIsReadAgain) {
    Companion& c = connected();
    // Holds the next read open for three seconds, long enough for a save to start and finish while
    // it runs.
    scenario(R"({"rules": [{"command": "workloads show", "delay_seconds": 3}]})");
    const int shows = runsOf("workloads", "show");
    readDetail(c);
    ASSERT_TRUE(saveWeights(c));
    ASSERT_TRUE(c.gateway().hasReader("workload:" + weighted)) << "the read ended before the save";
    // Takes the delay away for the follow-up read; the run already started keeps its own.
    scenario("{}");
    // Empties the entry the save wrote. Otherwise the wait below would end at once on the old
    // value, without any read having delivered it.
    c.workloads().changeWorkloadDetails([](auto& map) { map.erase(weighted); });
    readDetail(c);
    ASSERT_TRUE(waitUntil([&] { return !weights(c).isEmpty(); }, std::chrono::seconds(30)));
    EXPECT_EQ(weights(c), saved);
    // One run is the older read, whose answer is ignored, and the other is the read that follows
    // it.
    EXPECT_EQ(runsOf("workloads", "show"), shows + 2);
}

} // namespace
