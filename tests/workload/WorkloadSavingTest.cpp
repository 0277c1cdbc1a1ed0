#include "StandInEditorTest.h"
#include "companion/WorkloadReads.h"
#include "companion/Workloads.h"
#include "support/QtPrinters.h"
#include "support/StandInLog.h"
#include "support/StandInScenario.h"
#include "workload/WorkloadEditorPageModel.h"
#include "workload/WorkloadFieldsModel.h"

#include <QFile>
#include <gtest/gtest.h>

// Saving through a live companion over the stand-in CLI, read back from its invocation log and
// its own workload store.

using namespace std::chrono_literals;

namespace {

class WorkloadSavingTest : public StandInEditorTest {
protected:
    // Saves and waits for the run to end; the words it ran.
    QStringList save(WorkloadEditorModel& model) {
        // The log keeps growing through a test, so the count taken here is what tells this save's
        // run from earlier ones.
        const std::size_t before = saves().size();
        model.save();
        // The saving state must be set as soon as save returns; otherwise the wait below could end
        // before the run had begun.
        EXPECT_TRUE(companion->workloads().savingWorkload());
        EXPECT_TRUE(waitUntil([&] { return !companion->workloads().savingWorkload(); }, 30s));
        const auto after = saves();
        // A save that ran nothing gives an empty list, so a caller comparing words fails on the
        // difference and does not see an older run.
        return after.size() > before ? after.back() : QStringList();
    }
    std::vector<QStringList> saves() const {
        std::vector<QStringList> out;
        // The size is checked before the second word is read, since a logged command may have only
        // one.
        for (const QStringList& words : StandInLog::commands(standIn))
            if (words.size() > 1 && words[0] == "workloads" &&
                (words[1] == "create" || words[1] == "edit"))
                out.push_back(words);
        return out;
    }
    int runs(const QStringList& prefix) const {
        int n = 0;
        for (const QStringList& words : StandInLog::commands(standIn))
            n += words.mid(0, prefix.size()) == prefix;
        return n;
    }
    WorkloadDetail stored(const QString& id) {
        StrategyChoice choice;
        choice.kind = "workload";
        choice.profileID = id;
        // Forgets the detail already held, so that the wait below can end only on a fresh read and
        // the result shows what the CLI has stored.
        companion->workloads().changeWorkloadDetails([&](auto& map) { map.erase(id); });
        companion->workloadReads().loadWorkloadDetail(choice);
        EXPECT_TRUE(waitUntil([&] { return companion->workloads().workloadDetails().count(id); }));
        return companion->workloads().workloadDetails().at(id);
    }
};

TEST_F(WorkloadSavingTest, ASaveSendsExactlyTheDraftsArguments) {
    auto pair = editorModel();
    pair->changeDraft([](WorkloadDraft& d) {
        d.slug = "Night owl!";
        d.capable = "gpt-5";
    });
    pair->changeDraft([](WorkloadDraft& d) { d.efficient = "gpt-5-mini"; });
    // The name is turned into a slug only for the command: "Night owl!" is sent as night-owl.
    EXPECT_EQ(save(*pair), (QStringList{"workloads", "create", "--slug=night-owl",
                                        "--capable-model=gpt-5", "--efficient-model=gpt-5-mini"}));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(pair->draft().slug, "Night owl!"); // the typed name stays in the draft

    // A model id that reads like an option stays the option's value.
    auto odd = editorModel();
    odd->changeDraft([](WorkloadDraft& d) {
        d.slug = "odd";
        d.strategy = WorkloadDraft::Strategy::ModelList;
        d.models = {"--help", "gpt-5"};
    });
    // Option and value travel as one word joined by the equals sign, which keeps --help from being
    // read as an option of its own.
    EXPECT_EQ(save(*odd), (QStringList{"workloads", "create", "--slug=odd", "--model=--help",
                                       "--model=gpt-5"}));
    EXPECT_EQ(stored("wl_odd").candidateModels, (std::vector<QString>{"--help", "gpt-5"}));

    // An edit sends the workload's id and its weights as one sorted document.
    WorkloadDetail bench = stored("wl_bench_weighted");
    auto weighted = editorModel(bench);
    weighted->changeDraft([](WorkloadDraft& d) {
        d.weights = {{"terminal_bench", 70}, {"swe_bench_verified", 30}};
    });
    // The name was not changed, and no --slug is sent. The whole document is a single argument.
    EXPECT_EQ(save(*weighted),
              (QStringList{"workloads", "edit", "wl_bench_weighted",
                           R"(--json={"benchmarks":[{"benchmark_id":"terminal_bench","weight":70},)"
                           R"({"benchmark_id":"swe_bench_verified","weight":30}]})"}));
    const auto saved = stored("wl_bench_weighted").benchmarks;
    ASSERT_TRUE(saved);
    // Read back from the store, the larger weight comes first.
    EXPECT_EQ(saved->front().benchmarkId, "terminal_bench");
    EXPECT_EQ(saved->front().weight, 70);
}

TEST_F(WorkloadSavingTest, ARefusedSaveKeepsTheDraftAndShowsTheCLIsMessage) {
    auto model = editorModel();
    WorkloadEditorPageModel page;
    page.setModel(model.get());
    model->changeDraft([](WorkloadDraft& d) {
        d.slug = "Night shift"; // the demo account has one
        d.capable = "gpt-5";
    });
    model->changeDraft([](WorkloadDraft& d) { d.efficient = "gpt-5-mini"; });
    // A copy of the draft before the save, to show that the refusal changes nothing in it.
    const WorkloadDraft typed = model->draft();
    EXPECT_EQ(save(*model).value(2), "--slug=night-shift");
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(model->draft(), typed);
    EXPECT_EQ(page.error(), "A workload named 'night-shift' already exists.");
    EXPECT_TRUE(model->canSave()); // free to try again

    // Editing the name answers the message; nothing starts while a save runs.
    model->changeDraft([](WorkloadDraft& d) { d.slug = "Night shift 2"; });
    EXPECT_EQ(page.error(), "");
    // The second call comes while the first save is still running and must start nothing.
    model->save();
    model->save();
    EXPECT_TRUE(waitUntil([&] { return !companion->workloads().savingWorkload(); }, 30s));
    // The refused save and one of the two calls above.
    EXPECT_EQ(saves().size(), 2u);
    EXPECT_EQ(page.error(), "");
    EXPECT_EQ(closes, 1);
}

// Each way the CLI can let a save down keeps the editor open on the draft as typed, says what
// went wrong in words and names the button that tries again; that button then saves.
TEST_F(WorkloadSavingTest, AFailedSaveSaysWhatToDoAndTheButtonSavesOnRetry) {
    struct Case {
        // Spliced into the scenario next to the command it applies to. The cases are a failing
        // status without text, an answer that is not JSON, JSON whose id is a number, and a
        // failure with its own message.
        const char* rule; // the one failing answer to the save
        // %1 stands for the title of the page's main button, which differs between creating and
        // editing. The last text has none and is shown just as the CLI gave it.
        const char* error;
    } cases[] = {
        {R"("status": 1, "output": "")", "CLI request failed. Click %1 to try again."},
        {R"("output": "Saved!\n")",
         "Corvane couldn't read the CLI's answer. Click %1 to try again."},
        {R"("output": "{\"id\": 7}")",
         "Corvane couldn't read the CLI's answer. Click %1 to try again."},
        {R"("status": 1, "message": "Not signed in to Corvane. Run `pelm corvane login`.")",
         "Not signed in to Corvane. Run `pelm corvane login`."},
    };
    int n = 0;
    for (const Case& c : cases) {
        for (const bool edit : {false, true}) {
            const QString command = edit ? "workloads edit" : "workloads create";
            SCOPED_TRACE((command + " " + c.rule).toStdString());
            ASSERT_TRUE(writeStandInScenario(QStringLiteral(R"({"rules": [{"command": "%1", %2}]})")
                                                 .arg(command, c.rule)
                                                 .toUtf8(),
                                             standIn));
            // Reading the stored workload still works here, because the rule covers only the edit
            // command.
            auto model = edit ? editorModel(stored("wl_night_shift")) : editorModel();
            WorkloadEditorPageModel page;
            page.setModel(model.get());
            model->changeDraft([&](WorkloadDraft& d) {
                d.strategy = WorkloadDraft::Strategy::ModelList;
                // A new name for each of the eight passes: every pass ends in a save that
                // succeeds, and a name already taken would be refused.
                d.slug = QStringLiteral("Try %1").arg(++n);
                d.models = {"gpt-5", "gpt-5-mini"};
            });
            const WorkloadDraft typed = model->draft();
            // Closes add up over the passes, so each one compares with the count at its own start.
            const int closed = closes;
            EXPECT_EQ(save(*model).value(1), edit ? "edit" : "create");
            EXPECT_EQ(closes, closed);
            EXPECT_EQ(model->draft(), typed);
            EXPECT_EQ(page.error(), QString::fromUtf8(c.error).replace("%1", page.primaryTitle()));
            ASSERT_TRUE(model->canSave());
            // Without the scenario the same draft goes through, with nothing typed again.
            QFile::remove(standIn + "/scenario.json");
            save(*model);
            EXPECT_EQ(closes, closed + 1);
        }
    }
}

TEST_F(WorkloadSavingTest, BenchmarkOptionsAreReadOncePerCompanion) {
    WorkloadDetail bench;
    bench.id = "wl_bench_weighted";
    bench.harnessStrategy = "benchmark";
    // Opening an editor on a benchmark workload is enough to start the read, without any change to
    // the draft.
    auto first = editorModel(bench);
    ASSERT_TRUE(waitUntil([&] { return companion->workloads().benchmarkOptions().has_value(); }));
    auto second = editorModel();
    // Entering the strategy twice in a second editor must use the options the companion already
    // has.
    second->changeDraft([](WorkloadDraft& d) { d.strategy = WorkloadDraft::Strategy::Benchmark; });
    second->changeDraft([](WorkloadDraft& d) { d.strategy = WorkloadDraft::Strategy::ModelList; });
    second->changeDraft([](WorkloadDraft& d) { d.strategy = WorkloadDraft::Strategy::Benchmark; });
    EXPECT_EQ(runs({"workloads", "benchmarks"}), 1);
}

// The benchmark row over a CLI that fails, answers junk and never answers: each time it says
// what went wrong, names its own Retry (the window has no Refresh), and Retry reads the options
// again; once the CLI answers, Retry brings the benchmarks in.
TEST_F(WorkloadSavingTest, AFailedBenchmarkReadSaysToRetryAndRetryReadsAgain) {
    using State = WorkloadFieldsModel::BenchmarkState;
    const auto answer = [&](const char* rule) {
        ASSERT_TRUE(writeStandInScenario(
            QStringLiteral(R"({"rules": [{"command": "workloads benchmarks", %1}]})")
                .arg(QString::fromUtf8(rule))
                .toUtf8(),
            standIn));
    };
    const auto ended = [&] {
        // Ends on options or on an error, whichever comes. The limit lies well above the 55
        // seconds after which the silent run is ended.
        return waitUntil(
            [&] {
                return companion->workloads().benchmarkOptions() ||
                       companion->workloads().workloadErrors().count("benchmarks");
            },
            120s);
    };
    const struct {
        const char* rule;
        const char* shown;
    } cases[] = {
        {R"("status": 1, "output": "")", "CLI request failed. Click Retry to try again."},
        {R"("output": "<html>502 Bad Gateway</html>")",
         "Corvane couldn't read the CLI's answer. Click Retry to try again."},
        // Never answers: the run's own time limit (55 s) ends it.
        {R"("delay_seconds": 3600)", "The CLI took too long to answer. Click Retry to try again."},
    };
    auto model = editorModel();
    WorkloadFieldsModel fields;
    fields.setModel(model.get());
    int reads = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        answer(c.rule);
        // The first read is started by choosing the strategy, each later one by Retry.
        if (reads == 0)
            model->changeDraft(
                [](WorkloadDraft& d) { d.strategy = WorkloadDraft::Strategy::Benchmark; });
        else
            fields.retry();
        // Must hold at once, so that the failure of the case before is no longer what the row
        // shows.
        EXPECT_EQ(fields.benchmarkState(), State::Loading);
        ASSERT_TRUE(ended());
        // One more run per case: Retry really asks the CLI again, and does so once.
        EXPECT_EQ(runs({"workloads", "benchmarks"}), ++reads);
        EXPECT_EQ(fields.benchmarkState(), State::Failed);
        EXPECT_EQ(fields.benchmarkError(), QString::fromUtf8(c.shown));
    }
    QFile::remove(standIn + "/scenario.json");
    fields.retry();
    EXPECT_EQ(fields.benchmarkState(), State::Loading);
    ASSERT_TRUE(waitUntil([&] { return fields.benchmarkState() == State::Ready; }));
    // Three failed reads and the one that succeeded.
    EXPECT_EQ(runs({"workloads", "benchmarks"}), reads + 1);
    EXPECT_TRUE(fields.canAddBenchmark());
    EXPECT_FALSE(fields.benchmarkAdd().choices.isEmpty());
}

} // namespace
