#include "companion/HarnessActions.h"

#include "HarnessStandIn.h"
#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "cli/Wire.h"
#include "companion/ModelCatalogs.h"
#include "companion/PanelState.h"
#include "companion/Workloads.h"
#include "policy/PolicyAccess.h"
#include "policy/PolicyDenied.h"
#include "policy/PolicyTestRoot.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace HarnessStandIn;

const QString saved = "Saved. Start a new harness session to use this change.";

StrategySet workloadsOf(const QString& harness) {
    CLIWorker worker;
    const QByteArray out = worker.run(HarnessStandIn::cli(), Command::workloads(harness));
    ownLastRun();
    return Wire::decode<StrategySet>(out.toStdString());
}

// One telemetry report; failure is empty when the action went through. Reports are kept in the
// order they arrive, which lets tests address them by index.
struct Result {
    QString name;
    TelemetryFields fields;
    std::optional<TelemetryFailure> failure;
};

// The engine over the stand-in, with what it reports kept for the test.
struct Rig {
    int refreshes = 0;
    int scans = 0;
    std::vector<Result> results;
    std::vector<HarnessAction> performed;
    // The read function sits behind a shared pointer so that a test can swap it while actions are
    // queued: the service dereferences it at the time of each read, and assigning to *policy
    // changes what the next read returns.
    std::shared_ptr<std::function<PolicySnapshot()>> policy =
        std::make_shared<std::function<PolicySnapshot()>>([] { return PolicyAccess::read(); });
    // Declared last and so destroyed first, while the counters and vectors its callbacks write to
    // still exist.
    std::unique_ptr<HarnessActions> actions;

    explicit Rig(ResolvedCLI located = HarnessStandIn::cli()) {
        HarnessActions::Services s;
        s.locate = CLIRun::located(located);
        s.ledgerDirectory = ledger();
        s.refresh = [this] {
            ++refreshes;
        };
        s.scanSessions = [this] {
            ++scans;
        };
        s.telemetry = [this](const QString& name, const TelemetryFields& fields,
                             const std::optional<TelemetryFailure>& failure) {
            results.push_back({name, fields, failure});
        };
        auto current = policy;
        s.readPolicy = [current] {
            return (*current)();
        };
        actions = std::make_unique<HarnessActions>(std::move(s));
        QObject::connect(actions.get(), &HarnessActions::performed,
                         [this](const HarnessAction& a) { performed.push_back(a); });
        actions->setHarnesses(listed());
    }

    static QString ledger() { return TestEnvironment::home() + "/state"; }
    const HarnessActions::State& state() const { return actions->state(); }
    // The count is cumulative over the rig's life, so a second round in the same test has to ask
    // for 2. Checking busy as well keeps the wait from ending on a refresh that comes while
    // actions are still running. Returns false after 20 seconds.
    bool settle(int refreshCount = 1) {
        return waitUntil([&] { return refreshes >= refreshCount && !state().busy; },
                         std::chrono::seconds(20));
    }
    // Loads the ledger from disk again on each call, so it proves what was written and not what
    // the engine holds in memory. Without an entry or a terminal change it gives an empty string,
    // which fails a comparison with a real sentence.
    QString reason(const QString& harness) const {
        const auto ledger = SettingsChanges::load(Rig::ledger());
        const auto it = ledger.harnesses.find(harness);
        return it != ledger.harnesses.end() && it->second.terminal ? it->second.terminal->reason
                                                                   : QString();
    }
};

class HarnessActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (TestEnvironment::pelm().isEmpty())
            GTEST_SKIP() << "no stand-in CLI in this build";
    }
};

} // namespace

TEST_F(HarnessActionsTest, RunsQueuedActionsOneAfterAnotherWithOneRefreshAtTheEnd) {
    // The delay stretches each run, so that two runs started together would show up as overlapping
    // below.
    scenario(R"({"delay_seconds": 0.05})");
    Rig rig;
    rig.actions->toggleHarness("pi");
    rig.actions->toggleHarness("pi"); // already pending: ignored
    rig.actions->setModel("codex", "gpt-5");
    rig.actions->toggleHarness("opencode");
    // The map holds the state each toggle is heading for: pi is to be on, opencode off. The model
    // change to codex is queued too but has no entry here.
    EXPECT_EQ(rig.state().pendingHarnessChanges,
              (std::map<QString, bool>{{"pi", true}, {"opencode", false}}));
    // Four calls, three steps: the repeated toggle of pi does not raise the revision.
    EXPECT_EQ(rig.state().revision, 3);
    ASSERT_TRUE(rig.settle());
    EXPECT_EQ(rig.refreshes, 1);

    // Runs keep the order of queuing, and each change is followed by its own read-back before the
    // next one starts: the harness list after a connect or disconnect, the workloads after a model
    // change.
    EXPECT_EQ(commands(),
              QStringList({"configure connect pi --reuse-existing-key", "configure list",
                           "configure model codex --model gpt-5", "keys workloads --harness codex",
                           "configure disconnect opencode", "configure list"}));
    EXPECT_EQ(mostOverlapping(invocations()), 1);
    ASSERT_EQ(rig.performed.size(), 3u);
    EXPECT_EQ(rig.performed[0], HarnessAction::enable("pi"));
    EXPECT_EQ(rig.performed[2], HarnessAction::disable("opencode"));

    const auto after = listed();
    EXPECT_TRUE(rowOf(after, "pi").connected);
    EXPECT_FALSE(rowOf(after, "opencode").connected);
    EXPECT_EQ(rowOf(after, "codex").model, "gpt-5");
    EXPECT_FALSE(rowOf(rig.state().harnesses, "opencode").connected); // the read-back is published
    EXPECT_EQ(rig.actions->panel().notice(), saved);
    EXPECT_EQ(rig.actions->panel().message(), std::nullopt);
    EXPECT_TRUE(rig.state().pendingHarnessChanges.empty());
    EXPECT_TRUE(rig.actions->workloads().strategySets().count("codex"));

    EXPECT_EQ(rig.reason("pi"), "Corvane was turned on");
    EXPECT_EQ(rig.reason("codex"), "the model changed to GPT-5");
    EXPECT_EQ(rig.reason("opencode"), "Corvane was turned off");
    // One session scan per action, whereas the refresh above came once for the whole batch.
    EXPECT_EQ(rig.scans, 3);
    ASSERT_EQ(rig.results.size(), 3u);
    for (const Result& r : rig.results) {
        EXPECT_EQ(r.name, "harness_change");
        EXPECT_FALSE(r.failure);
    }
    // Reports follow the queue, so index 1 belongs to the model change between the two toggles.
    EXPECT_EQ(*rig.results[1].fields.at("model").string(), "gpt-5");
}

// The second case lets the model command succeed but keeps the old workload in the list read
// afterwards. This separates a change that ran from a change that was confirmed.
TEST_F(HarnessActionsTest, AWorkloadIsAppliedAndConfirmedFromTheFreshList) {
    struct Case {
        const char* scenario;
        std::optional<QString> error;
    };
    const std::vector<Case> cases{
        {"{}", std::nullopt},
        {R"({"keep_workload_after_model": true})",
         "The CLI did not confirm the new workload. Refresh and try again."},
    };
    for (const Case& c : cases) {
        // State and ledger both outlive a rig; without removing them the second case would start
        // with the workload already applied and could pass on the first case's ledger entry.
        QFile::remove(stateFolder() + "/state.json");
        QDir(Rig::ledger()).removeRecursively();
        scenario(c.scenario);
        Rig rig;
        // The sets are seeded before ownWorkload is asked for wl_triage, since no run of this new
        // rig has loaded them yet.
        rig.actions->workloads().setStrategySets({{"claude-code", workloadsOf("claude-code")}});
        const auto triage = rig.actions->ownWorkload("claude-code", "wl_triage");
        ASSERT_TRUE(triage);
        rig.actions->chooseWorkload("claude-code", *triage);
        rig.actions->chooseWorkload("codex", *triage); // one workload change at a time
        EXPECT_EQ(rig.state().applyingWorkloads.size(), 1u);
        ASSERT_TRUE(rig.settle());
        EXPECT_TRUE(rig.state().applyingWorkloads.empty());
        // Holds in both cases: the ledger records the change once the command has run, even if the
        // fresh list does not confirm it.
        EXPECT_EQ(rig.reason("claude-code"), "the model changed to Triage") << c.scenario;
        const StrategySet fresh = rig.actions->workloads().strategySets().at("claude-code");
        if (!c.error) {
            EXPECT_EQ(fresh.current()->id(), "wl_triage");
            EXPECT_EQ(rig.actions->panel().notice(), saved);
            EXPECT_FALSE(rig.actions->catalogs().pickerErrors().count("claude-code"));
            EXPECT_EQ(rowOf(listed(), "claude-code").model, "pelm-corvane/triage");
        } else {
            // An unconfirmed workload is reported twice, at the picker of its harness and on the
            // panel, and the saved notice must stay away.
            EXPECT_EQ(rig.actions->catalogs().pickerErrors().at("claude-code"), *c.error);
            EXPECT_EQ(rig.actions->panel().message(), *c.error);
            EXPECT_EQ(rig.actions->panel().notice(), std::nullopt);
            EXPECT_TRUE(rig.results.back().failure);
        }
    }
}

TEST_F(HarnessActionsTest, APolicyChangedSinceQueuingStopsOnlyThatActionBeforeAnyRun) {
    // The half-second disconnect keeps codex running while the next two actions are queued and the
    // policy function is swapped underneath them.
    scenario(R"({"rules": [{"command": "configure disconnect", "delay_seconds": 0.5}]})");
    Rig rig;
    rig.actions->workloads().setStrategySets({{"claude-code", workloadsOf("claude-code")}});
    rig.actions->toggleHarness("codex"); // runs under the policy of its moment
    // The policy read for the next action is not the one in force when it runs.
    *rig.policy = [] {
        PolicySnapshot other = PolicyAccess::read();
        other.reason = "replaced";
        return other;
    };
    // Queued under a snapshot whose reason is "replaced". By the time pi's turn comes the plain
    // read is back in place, the two snapshots differ, and the action is denied.
    rig.actions->toggleHarness("pi");
    *rig.policy = [] {
        return PolicyAccess::read();
    };
    // Queued after the swap back, so its snapshot matches the one read at its turn and it may run.
    rig.actions->chooseWorkload("claude-code",
                                *rig.actions->ownWorkload("claude-code", "wl_triage"));

    bool workloadKeptItsMarker = false;
    // The performed signal also arrives for the denied pi. At that moment the workload behind it
    // is still waiting, so its marker must be there: finishing one action may clear its own marks
    // but not those of its neighbours.
    QObject::connect(rig.actions.get(), &HarnessActions::performed, [&](const HarnessAction& a) {
        if (a == HarnessAction::enable("pi"))
            workloadKeptItsMarker = rig.state().applyingWorkloads.count("claude-code") > 0;
    });
    ASSERT_TRUE(rig.settle());
    EXPECT_TRUE(workloadKeptItsMarker);
    // The denial comes before the CLI is started, so the log has no trace of pi, while the
    // workload change behind it ran once.
    EXPECT_FALSE(commands().join('\n').contains("connect pi"));
    EXPECT_EQ(commands().filter("configure model claude-code").size(), 1);
    EXPECT_EQ(rig.actions->panel().message(), PolicyDenied::description());
    EXPECT_TRUE(rig.state().pendingHarnessChanges.empty());
    ASSERT_EQ(rig.results.size(), 3u);
    // Results in queue order are codex, pi, claude-code; the denied one in the middle is the
    // failure.
    EXPECT_TRUE(rig.results[1].failure);
    EXPECT_FALSE(rig.results[2].failure);
}

// Three kinds of outcome go to three places: an outdated integration to the update note of its
// row, an unconfirmed change to the panel message, and a background agent with nothing to do to
// neither.
TEST_F(HarnessActionsTest, ReportsFailuresInTheSentenceTheirKindCalls) {
    // An agent integration that is too old.
    {
        scenario(R"({"outdated": {"pi": "0.46.1"}})");
        Rig rig;
        rig.actions->toggleHarness("pi");
        ASSERT_TRUE(rig.settle());
        // The note is built from the row's display name and the version the CLI asks for. The
        // panel message stays empty, so the same problem is not shown twice.
        EXPECT_EQ(rig.state().harnessUpdates.at("pi"),
                  "Update " + rowOf(listed(), "pi").name + " to 0.46.1");
        EXPECT_EQ(rig.actions->panel().message(), std::nullopt);
        EXPECT_TRUE(rig.state().pendingHarnessChanges.empty());
        EXPECT_TRUE(rig.results.back().failure);
    }
    // A switch-off the CLI's list does not show: recorded, but not confirmed.
    {
        // Clears the ledger so that the reason read below can only come from this block's toggle.
        QDir(Rig::ledger()).removeRecursively();
        scenario(R"({"keep_connected_after_disconnect": ["codex"]})");
        Rig rig;
        rig.actions->toggleHarness("codex");
        ASSERT_TRUE(rig.settle());
        EXPECT_EQ(rig.actions->panel().message(),
                  "The CLI did not confirm the change. Refresh and try again.");
        EXPECT_EQ(rig.reason("codex"), "Corvane was turned off");
        // The row follows the list read back from the CLI, not the change that was asked for, and
        // the pending mark still goes away.
        EXPECT_TRUE(rowOf(rig.state().harnesses, "codex").connected);
        EXPECT_TRUE(rig.state().pendingHarnessChanges.empty());
    }
    // The background agent on a CLI with nothing configured stays silent.
    {
        scenario("{}");
        runCLI(Command::disconnect(QStringList{"claude-code", "codex", "opencode"}));
        Rig rig;
        rig.actions->enqueue(HarnessAction::enableBackgroundAgent(), PolicyAccess::read());
        ASSERT_TRUE(rig.settle());
        EXPECT_EQ(rig.actions->panel().message(), std::nullopt);
        EXPECT_EQ(rig.actions->panel().notice(), std::nullopt);
        // Silent on the panel does not mean unreported: telemetry still gets one result, without a
        // failure.
        ASSERT_EQ(rig.results.size(), 1u);
        EXPECT_FALSE(rig.results[0].failure);
        EXPECT_EQ(*rig.results[0].fields.at("action").string(), "background_agent");
    }
}

namespace {
// Held outside the test because a Qt message handler is a plain function pointer and cannot
// capture a local list.
QStringList capturedLog;
void keepMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
    capturedLog.append(text);
}
} // namespace

// Collects the new keys from a file the wrapper script keeps, then gathers the places where text
// could leak and searches them for those keys. One rig fails and one succeeds, since an error that
// quotes the key is the likelier leak.
TEST_F(HarnessActionsTest, ANewKeyAppearsNowhereButInTheOneChildEnvironment) {
    const QString kept = TestEnvironment::home() + "/kept-keys";
    TestEnvironment::setEnv("PELM_KEPT_KEYS", kept.toStdString());
    ResolvedCLI witness = HarnessStandIn::cli();
    witness.path = TestEnvironment::fake("pelm-echoing-key");
    capturedLog.clear();
    // Installed before either rig exists, so that messages logged while they are built are
    // captured too.
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);

    // hermes has no key to reuse: a new one is made; its connect fails quoting the key back.
    Rig failing(witness);
    failing.actions->toggleHarness("hermes");
    ASSERT_TRUE(failing.settle());
    // Then once more, with a CLI that takes it.
    TestEnvironment::setEnv("PELM_ECHO_KEY", std::string("0"));
    Rig passing(witness);
    passing.actions->toggleHarness("hermes");
    ASSERT_TRUE(passing.settle());
    qInstallMessageHandler(previous);

    ASSERT_TRUE(failing.actions->panel().message());
    // The bullets stand where the CLI's error quoted the key, which shows that the text was masked
    // and not dropped.
    EXPECT_TRUE(failing.actions->panel().message()->contains("\u2022\u2022\u2022"))
        << failing.actions->panel().message()->toStdString();
    EXPECT_EQ(passing.actions->panel().notice(), saved);
    EXPECT_TRUE(rowOf(listed(), "hermes").connected);

    QFile keys(kept);
    ASSERT_TRUE(keys.open(QIODevice::ReadOnly));
    QStringList secrets;
    // The kept file has one JSON object per line; the split leaves an empty piece after the last
    // newline, which is skipped.
    for (const QByteArray& line : keys.readAll().split('\n'))
        if (!line.isEmpty())
            secrets.append(Json::parse(line.toStdString()).find("secret")->toQString());
    // One key per attempt. The check also keeps the search below from passing merely because there
    // was nothing to search for.
    ASSERT_EQ(secrets.size(), 2);

    QByteArray everything = logBytes() + capturedLog.join('\n').toUtf8();
    QDir ledger(Rig::ledger());
    for (const QString& name : ledger.entryList(QDir::Files)) {
        QFile file(ledger.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            everything += file.readAll();
    }
    for (const Rig* rig : {&failing, &passing}) {
        everything += rig->actions->panel().message().value_or("").toUtf8();
        everything += rig->actions->panel().notice().value_or("").toUtf8();
        for (const Result& r : rig->results)
            for (const auto& [name, value] : r.fields)
                everything += name.toUtf8() + QByteArray::fromStdString(value.json().write());
        for (const Result& r : rig->results)
            if (r.failure)
                for (const auto& [name, value] : r.failure->fields())
                    everything += QByteArray::fromStdString(value.json().write());
    }
    for (const QString& secret : secrets)
        EXPECT_FALSE(everything.contains(secret.toUtf8()));
    // The failed attempt's key was locked; the connect runs carried the key only as a variable.
    EXPECT_EQ(commands().filter("keys lock").size(), 1);
    // A connect without the reuse flag is one that uses a new key, so those runs must have had it
    // in their environment.
    for (const Invocation& run : invocations())
        if (run.command() == "configure connect" && !run.words.contains("--reuse-existing-key")) {
            EXPECT_TRUE(run.keyPresent);
        }
}

// The first toggle is refused as outdated and leaves an update note. The update then clears the
// note and queues the switch-on by itself, which is why no second toggle is made here.
TEST_F(HarnessActionsTest, AnUpdatedAgentIsSwitchedOnAgainThroughTheQueue) {
    scenario(R"({"outdated": {"pi": "0.46.1"}})");
    Rig rig;
    rig.actions->toggleHarness("pi");
    ASSERT_TRUE(rig.settle());
    ASSERT_TRUE(rig.state().harnessUpdates.count("pi"));

    rig.actions->updateHarness("pi");
    rig.actions->updateHarness("pi"); // one update per agent at a time
    EXPECT_EQ(rig.state().updatingHarnesses, std::set<QString>({"pi"}));
    // The refused toggle already brought one refresh, so waiting for the default of 1 could end
    // before the update has finished.
    ASSERT_TRUE(rig.settle(2));
    EXPECT_EQ(commands().filter("update-harness").size(), 1);
    EXPECT_TRUE(rig.state().harnessUpdates.empty());
    EXPECT_TRUE(rig.state().updatingHarnesses.empty());
    EXPECT_TRUE(rowOf(listed(), "pi").connected);
    EXPECT_EQ(rig.performed.back(), HarnessAction::enable("pi"));
    // Index 0 is the refused switch-on; the update reports next, under its own action name.
    EXPECT_EQ(*rig.results[1].fields.at("action").string(), "update");

    // A failed update shows its failure in place of the note and queues nothing.
    scenario(
        R"({"rules": [{"command": "update-harness", "status": 1, "message": "No network."}]})");
    rig.actions->updateHarness("codex");
    // Waits for the update mark and not in settle(): a failed update queues no action whose
    // refresh could be counted.
    ASSERT_TRUE(waitUntil([&] { return rig.state().updatingHarnesses.empty(); }));
    EXPECT_EQ(rig.state().harnessUpdates.at("codex"), "No network.");
    EXPECT_TRUE(rig.state().pendingHarnessChanges.empty());
    EXPECT_TRUE(rig.results.back().failure);
}

TEST_F(HarnessActionsTest, OnAManagedInstallTheSignedInOriginMustBeThePolicys) {
    PolicyTestRoot root;
    root.writePolicy(PropertyList::Dictionary{{"SchemaVersion", PropertyList::integer(1)},
                                              {"Revision", PropertyList::string("ab")}});
    const PolicySnapshot snapshot = PolicyAccess::read();
    ASSERT_TRUE(snapshot.policy);
    // The policy written above does not set this value, so the test takes the one in force from
    // the snapshot.
    const QString web = (*snapshot.policy)["UIBaseURL"];
    const auto signedInAt = [](const QString& origin) {
        runCLI(Command::accountStatus); // the stand-in's state exists from here on
        QFile file(stateFolder() + "/state.json");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray state = file.readAll();
        file.close();
        // JSON may write a slash plain or as \/, so both spellings of the seeded origin are
        // replaced.
        for (const QByteArray& seeded :
             {QByteArray("https:\\/\\/corvane.pelm.test"), QByteArray("https://corvane.pelm.test")})
            state.replace(seeded, origin.toUtf8());
        // Truncating matters when the new text is shorter than the old one; leftover bytes at the
        // end would break the JSON.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(state);
    };
    struct Case {
        QString origin;
        bool passes;
    };
    // The trailing slash in the first case must not count as a different origin.
    for (const Case& c :
         std::vector<Case>{{web + "/", true}, {"https://elsewhere.example", false}}) {
        QFile::remove(stateFolder() + "/state.json");
        // The log is cleared as well, so the first command seen below belongs to this case.
        QFile::remove(stateFolder() + "/invocations.jsonl");
        signedInAt(c.origin);
        Rig rig;
        rig.actions->toggleHarness("codex");
        ASSERT_TRUE(rig.settle());
        const QStringList runs = commands();
        ASSERT_GE(runs.size(), 1);
        EXPECT_EQ(runs.first(), "account status");
        if (c.passes) {
            // The account is checked before anything is changed: status, then usage, then the
            // disconnect. With a foreign origin the sequence ends after status.
            ASSERT_GE(runs.size(), 3);
            EXPECT_TRUE(runs[1].startsWith("account usage")) << runs[1].toStdString();
            EXPECT_EQ(runs[2], "configure disconnect codex");
            EXPECT_EQ(rig.actions->panel().notice(), saved);
        } else {
            EXPECT_EQ(runs.size(), 1);
            EXPECT_EQ(rig.actions->panel().message(), PolicyDenied::description());
            EXPECT_TRUE(rig.state().pendingHarnessChanges.empty());
        }
    }
}
