/*
 * Runs whole agent setups through the fixture's CLI and checks what they leave behind: connected
 * agents, created or locked keys, recorded settings changes, telemetry and offers to restart
 * sessions. A test first arranges the CLI's state and scenario, then lets atAgents bring a model
 * to the agent step, acts as the user would and drives the event loop until settled holds. Results
 * are read from the model and also from the CLI's own listing, so the two cannot agree by mistake.
 * The CLI's state lives in a file that outlasts a fixture, which is why tests that loop delete it
 * at the start of each pass.
 */
#include "OnboardingFixture.h"
#include "cli/Harness.h"
#include "cli/KeyList.h"
#include "cli/Wire.h"
#include "onboarding/agents/HarnessStepModel.h"
#include "sessions/SettingsChanges.h"
#include "support/ChildEnvironment.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Step = Onboarding::Step;
using SetupCase = OnboardingSetup::Case;
using namespace std::chrono_literals;

// A model on the agent step, with the agents, keys and connectors read.
OnboardingModel& atAgents(OnboardingFixture& f) {
    OnboardingModel& m = f.make();
    m.start(false);
    // EXPECT and not ASSERT, because an ASSERT returns nothing and this function must return a
    // model. A wait that fails is reported, and the test goes on from wherever the model stands.
    EXPECT_TRUE(f.drive([&] { return m.step() == Step::signIn && !m.connectors().checking(); }));
    m.signIn().continueAsAccount();
    // The agent step's reload ends with the catalog's early load.
    EXPECT_TRUE(f.drive([&] {
        // The step changes before its reads are over, so each of them is waited for. Idle is ruled
        // out along with loading, since the catalog's load may not have begun yet. With no worker
        // left running, commands counted from here on belong to the test.
        const auto catalog = m.catalog().load().which;
        return m.step() == Step::harnesses && !m.connectors().checking() && !m.keys().loading() &&
               catalog != OnboardingCatalog::Case::idle &&
               catalog != OnboardingCatalog::Case::loading && m.runningWorkers() == 0;
    }));
    return m;
}

// Connectors are set up as a part of its own, so both have to be at rest. This also holds for a
// setup that has not started; a test that could look too early must rule out idle as well.
bool settled(const OnboardingModel& m) {
    return !m.setup().state().is(SetupCase::running) && !m.connectors().settingUp();
}

// Asks the CLI afresh at each call, so it shows what was really changed and not what the model
// believes.
std::vector<Harness> listed() {
    return Wire::decode<std::vector<Harness>>(
        OnboardingFixture::standIn({"configure", "list"}).toStdString());
}

// An agent missing from the listing counts as not connected.
bool connected(const QString& id) {
    for (const Harness& row : listed())
        if (row.harness == id)
            return row.connected;
    return false;
}

// The reason for the last recorded terminal change. An agent without an entry and an entry without
// such a change both give nullopt.
std::optional<QString> recorded(const QString& id) {
    const SettingsChanges::State state = SettingsChanges::load();
    const auto found = state.harnesses.find(id);
    if (found == state.harnesses.end() || !found->second.terminal)
        return std::nullopt;
    return found->second.terminal->reason;
}

// A desktop app of the sessions layer's table, started from a copy of the fake agent.
pid_t startDesktopApp(const QString& executable, bool stubborn) {
    // The file name is what makes the process look like the given app, so the fake agent is copied
    // under it. QFile::copy does not replace an existing file, so a second start in the same home
    // runs the copy already there.
    QDir().mkpath(TestEnvironment::home() + "/apps");
    const QString path = TestEnvironment::home() + "/apps/" + executable;
    QFile::copy(TestEnvironment::fake("agent-fake"), path);
    ::chmod(QFile::encodeName(path).constData(), 0755);
    // The path and the environment are made ready before the fork and stay alive in this scope.
    // The child can then go straight to execve without allocating memory.
    const QByteArray program = QFile::encodeName(path);
    // With this variable set the fake agent leaves at once, so it is taken out for an app that has
    // to keep running.
    ChildEnvironment::Changes changes{{"AGENT_FAKE_EXIT", std::nullopt}};
    if (stubborn)
        changes["AGENT_FAKE_IGNORE_TERM"] = "1";
    ChildEnvironment variables(changes);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The app dies with the test, also with one that fails or is killed before it quits it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        char* const argv[] = {const_cast<char*>(program.constData()), nullptr};
        ::execve(program.constData(), argv, variables.envp());
        ::_exit(127);
    }
    // The caller owns the child and has to collect it with waitpid once it has ended.
    return pid;
}

// Four agents need a connection and one, already connected, holds the single saved key. The same
// start is run through each answer to the question, and the number of keys created tells the
// answers apart.
TEST(OnboardingSetup, OneSavedKeyAsksWhetherToReuseItOrMakeNewKeys) {
    struct Row {
        const char* name;
        HarnessSetup::KeyChoice choice;
        int created;
        const char* reused; // the reuse run, if any
    };
    // The set names the agents that reuse the saved key, and the flag asks for one key for all.
    // With codex and pi reusing, 4 - 2 = 2 keys are made; with new keys 4; with a shared one 1.
    const std::vector<Row> rows{
        {"reuse", {{"codex", "pi"}, false}, 2, "configure connect codex pi --reuse-existing-key"},
        {"new keys", HarnessSetup::KeyChoice::createNew(), 4, nullptr},
        {"one shared key", {{}, true}, 1, nullptr},
    };
    for (const Row& row : rows) {
        // Takes away the connections and keys made by the row before. This has to come before the
        // model reads them in atAgents.
        QFile::remove(OnboardingFixture::standInFolder() + "/state.json");
        OnboardingFixture::standIn({"configure", "disconnect", "codex", "opencode"});
        OnboardingFixture f;
        OnboardingModel& m = atAgents(f);
        // Counted after the agent step has loaded, so the slice taken later holds the setup's
        // commands and not those of the load.
        const int before = int(OnboardingFixture::commands().size());
        ASSERT_EQ(m.agents().savedKeys().size(), 1u) << row.name;
        EXPECT_EQ(m.agents().savedKeys()[0].agents, QStringList{"Claude Code"});

        // With a saved key about, the setup stops at the question: it stays idle until
        // continueWithKeys, which uses the choice set in between.
        m.setUpWithoutConnectors();
        EXPECT_TRUE(m.agents().askingKey()) << row.name;
        EXPECT_TRUE(m.setup().state().is(SetupCase::idle));
        m.agents().setKeyChoice(row.choice);
        m.continueWithKeys();
        EXPECT_FALSE(m.agents().askingKey());
        EXPECT_EQ(m.setup().progressIDs(), (QStringList{"codex", "opencode", "pi", "hermes"}));
        ASSERT_TRUE(f.drive([&] { return settled(m); })) << row.name;
        EXPECT_TRUE(m.setup().showProgress());
        EXPECT_TRUE(m.setup().state().is(SetupCase::done))
            << row.name << m.setup().state().message.toStdString();

        const QStringList ran = OnboardingFixture::commands().mid(before);
        EXPECT_EQ(ran.filter("keys create").size(), row.created) << row.name;
        // Agents that reuse the key are connected by one command together, so the whole line is
        // compared.
        if (row.reused)
            EXPECT_TRUE(ran.contains(row.reused)) << row.name;
        else
            EXPECT_TRUE(ran.filter("--reuse-existing-key").isEmpty()) << row.name;
        EXPECT_EQ(int(m.keys().made().size()), row.created) << row.name;
        // The keys made here count as the account's from now on.
        ASSERT_TRUE(m.keys().knownSuffixes());
        for (const QString& made : m.keys().made())
            EXPECT_TRUE(m.keys().knownSuffixes()->count(made));
        for (const QString id : {"codex", "opencode", "pi", "hermes"}) {
            EXPECT_TRUE(m.setup().results().at(id)) << row.name;
            EXPECT_TRUE(connected(id)) << row.name;
            EXPECT_EQ(recorded(id), "Corvane was set up") << row.name;
        }
        // This agent was connected before and left untouched, so no change may be recorded that
        // would offer its sessions a restart.
        EXPECT_FALSE(recorded("claude-code"));
        // The pause for the question must not count as a setup of its own.
        EXPECT_EQ(f.named("onboarding_setup").size(), 1u);
        m.finishProgress();
        EXPECT_FALSE(m.setup().showProgress());
        EXPECT_EQ(m.step(), Step::menuBar); // connectors were skipped
    }
}

// A setup asked for while the account's keys are still listed waits for the list, and its
// button says it is at work meanwhile, where the press seemed to do nothing for as long as the
// listing took (up to its time-out).
TEST(OnboardingSetup, ASetupAskedForWhileTheKeysAreListedShowsItWaits) {
    OnboardingFixture f;
    // The delay leaves time between the start of the listing and its answer, in which the button
    // is pressed below.
    OnboardingFixture::scenario(R"({"rules": [{"command": "keys list", "delay_seconds": 4}]})");
    OnboardingModel& m = atAgents(f);
    // Listed again, as for an account that had none when the step began.
    m.keys().forgetCount();
    m.reloadHarnesses();
    ASSERT_TRUE(m.keys().loading());
    // Builds the button from the model's state at each call, so the same lambda shows it before
    // and after the press.
    const auto setupButton = [&] {
        return HarnessStepModel::make(HarnessStepModel::state(m)).primary;
    };
    // A listing in progress is not enough to make the button busy; it becomes so when a setup
    // waits for the list.
    EXPECT_FALSE(setupButton().busy);
    m.setUp(false);
    EXPECT_TRUE(m.keys().awaited());
    EXPECT_TRUE(setupButton().busy);
    ASSERT_TRUE(f.drive([&] { return !m.keys().loading(); }, 120s));
    EXPECT_FALSE(m.keys().awaited());
    // The listing over, the setup went on (or asked which key to use).
    EXPECT_TRUE(!m.setup().state().is(SetupCase::idle) || m.agents().askingKey());
    ASSERT_TRUE(f.drive([&] { return settled(m); }));
}

TEST(OnboardingSetup, AFailedConnectLeavesNoKeyConnectedToNothing) {
    OnboardingFixture::standIn({"configure", "disconnect", "codex", "opencode"});
    // The rule holds for up to 20 calls, so repeating the connect within the setup does not get
    // past it.
    OnboardingFixture::scenario(R"({"rules": [{"command": "configure connect", "harness": "pi",
        "status": 1, "message": "The gateway is down.", "times": 20}]})");
    OnboardingFixture f;
    OnboardingModel& m = atAgents(f);
    m.setUpWithoutConnectors();
    // Each agent gets a key of its own, so the key of the failed one can be told from those that
    // work.
    m.agents().setKeyChoice(HarnessSetup::KeyChoice::createNew());
    m.continueWithKeys();
    ASSERT_TRUE(f.drive([&] { return settled(m); }));

    EXPECT_EQ(m.setup().state(),
              (OnboardingSetup::State{SetupCase::failed, "The gateway is down."}));
    // One failure gives the whole setup its failed state, but the agents that did connect stay
    // connected and recorded.
    EXPECT_FALSE(m.setup().results().at("pi"));
    EXPECT_TRUE(m.setup().results().at("codex"));
    EXPECT_FALSE(connected("pi"));
    EXPECT_FALSE(recorded("pi"));
    EXPECT_EQ(recorded("codex"), "Corvane was set up");
    // The key made for pi was locked once its connect failed.
    const Json all =
        Json::parse(OnboardingFixture::standIn({"keys", "list", "--limit", "100"}).toStdString());
    // Counts the keys named for pi, leaving out the one the account started with. The expected 1
    // locked and 0 active mean that a key was made and did not stay usable after the failed
    // connect.
    int lockedForPi = 0, activeForPi = 0;
    for (const Json& key : all.find("data")->toArray())
        if (key.find("name")->toQString() == "Corvane for Mac (pi)" &&
            key.find("id")->toQString() != "key_pi_5d10") // the seeded account's own
            ++(key.find("locked")->toBool() ? lockedForPi : activeForPi);
    EXPECT_EQ(lockedForPi, 1);
    EXPECT_EQ(activeForPi, 0);
    EXPECT_EQ(f.named("onboarding_setup").at(0).text("outcome"), "failed");
}

TEST(OnboardingSetup, ADesktopAppThatWillNotQuitCanBeForcedOrLeftAlone) {
    // The pass that leaves the app alone comes first; it kills the app itself and skips the forced
    // part with continue.
    for (const bool force : {false, true}) {
        QFile::remove(OnboardingFixture::standInFolder() + "/state.json");
        OnboardingFixture::standIn({"configure", "disconnect", "codex"});
        OnboardingFixture f;
        // Started before the model looks, and told to ignore a polite request to quit, so the
        // setup has to wait for it.
        const pid_t app = startDesktopApp("chatgpt", true);
        OnboardingModel& m = atAgents(f);
        const int before = int(OnboardingFixture::commands().size());
        m.setUpWithoutConnectors();
        // The wait for the app comes before the first change, so a cancel here has nothing to
        // undo.
        ASSERT_TRUE(f.drive([&] { return !m.quitting().apps().isEmpty(); }));
        EXPECT_EQ(m.quitting().apps(), QStringList{"ChatGPT"}); // it hosts codex
        // Not yet long enough for a stall, which must not be shown while the app could still be
        // quitting by itself.
        f.pass(1900ms);
        EXPECT_FALSE(m.quitting().stalled());
        // It shows no window; more than 5 s without one is a stall.
        ASSERT_TRUE(f.drive([&] { return m.quitting().stalled(); }, 10s));
        EXPECT_TRUE(m.hasInFlightWork());
        if (!force) {
            // Cancelling returns the setup to idle with no app listed, no command run and the
            // agent still unconnected.
            m.quitting().cancel();
            ASSERT_TRUE(f.drive([&] {
                return m.setup().state().is(SetupCase::idle) && m.quitting().apps().isEmpty();
            }));
            EXPECT_FALSE(m.quitting().stalled());
            EXPECT_TRUE(OnboardingFixture::commands().mid(before).isEmpty());
            EXPECT_FALSE(connected("codex"));
            // Signal 0 is not delivered; the call just tells whether the process is still there.
            // The test then ends and collects the app itself.
            EXPECT_EQ(::kill(app, 0), 0); // never forced
            ::kill(app, SIGKILL);
            ::waitpid(app, nullptr, 0);
            continue;
        }
        // The app that comes back after the setup leaves again at once.
        TestEnvironment::setEnv("AGENT_FAKE_EXIT", "1");
        m.quitting().force();
        EXPECT_TRUE(m.quitting().forcing());
        // The setup is idle while it waits for the app, and settled holds then too, so idle must
        // be ruled out to wait for the real end.
        ASSERT_TRUE(f.drive([&] { return settled(m) && !m.setup().state().is(SetupCase::idle); }));
        EXPECT_FALSE(m.quitting().forcing());
        EXPECT_TRUE(m.setup().state().is(SetupCase::done))
            << m.setup().state().message.toStdString();
        EXPECT_TRUE(connected("codex"));
        int status = 0;
        // The child's status shows how it ended: a kill by SIGKILL proves that it was forced and
        // did not leave on its own.
        EXPECT_EQ(::waitpid(app, &status, 0), app);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }
}

// The policy changes while the setup waits for a desktop app, long after the user pressed the
// button. The setup has to look at the policy again once the app is gone, and end as failed before
// it runs a command.
TEST(OnboardingSetup, APolicyChangeDuringTheSetupChangesNothing) {
    OnboardingFixture::standIn({"configure", "disconnect", "codex"});
    OnboardingFixture f;
    const pid_t app = startDesktopApp("chatgpt", true);
    OnboardingModel& m = atAgents(f);
    const int before = int(OnboardingFixture::commands().size());
    m.setUpWithoutConnectors();
    // Waits for the stall, so that the setup has surely begun and is held at the app when the
    // policy changes.
    ASSERT_TRUE(f.drive([&] { return m.quitting().stalled(); }, 10s));
    f.managed({});
    TestEnvironment::setEnv("AGENT_FAKE_EXIT", "1");
    m.quitting().force();
    ASSERT_TRUE(f.drive([&] { return settled(m) && !m.setup().state().is(SetupCase::idle); }));
    ::waitpid(app, nullptr, 0);
    EXPECT_EQ(
        m.setup().state(),
        (OnboardingSetup::State{SetupCase::failed, "Your organization's Corvane policy is "
                                                   "unavailable or does not allow this action. "
                                                   "Contact IT."}));
    // An empty slice shows that not even a key was created before the refusal.
    EXPECT_TRUE(OnboardingFixture::commands().mid(before).isEmpty());
    EXPECT_FALSE(connected("codex"));
    EXPECT_FALSE(recorded("codex"));
}

TEST(OnboardingSetup, ConnectorsAreEnabledForTheSelectedAgentsThatLackThem) {
    struct Row {
        const char* name;
        const char* scenario;
        SetupCase end;
        std::optional<QString> note;
    };
    // Both rows end as done: connectors that could not be enabled leave a note, but do not make
    // the agents' setup a failure.
    const std::vector<Row> rows{
        {"all enabled", "{}", SetupCase::done, std::nullopt},
        {"one failed",
         R"({"rules": [{"command": "connectors enable", "harness": "pi", "status": 1,
            "message": "Busy.", "times": 2}]})",
         SetupCase::done, QString("Connectors couldn't be set up for Pi.")},
    };
    for (const Row& row : rows) {
        QFile::remove(OnboardingFixture::standInFolder() + "/state.json");
        OnboardingFixture::scenario(row.scenario);
        OnboardingFixture f;
        OnboardingModel& m = atAgents(f);
        // The targets are the selected agents that lack connectors. hermes is set up as well but
        // is not among them, so its record below speaks of the agent alone.
        EXPECT_EQ(m.connectorTargets(), (QStringList{"opencode", "pi"})) << row.name;
        m.setUp(false);
        ASSERT_TRUE(f.drive([&] { return settled(m); })) << row.name;
        EXPECT_EQ(m.setup().state().which, row.end)
            << row.name << m.setup().state().message.toStdString();
        EXPECT_EQ(m.connectors().note(), row.note) << row.name;
        EXPECT_EQ(m.connectors().states().at("opencode"), ConnectorState::configured);
        // opencode was connected from the start, so its record names the connectors alone. pi gets
        // both in one setup, and its record names both unless the connectors failed.
        EXPECT_EQ(recorded("opencode"), "Pelm connectors were added") << row.name;
        EXPECT_EQ(recorded("pi"),
                  row.note ? "Corvane was set up" : "Corvane and Pelm connectors were set up")
            << row.name;
        EXPECT_EQ(recorded("hermes"), "Corvane was set up") << row.name;
        const auto changes = f.named("connector_change");
        // One event for each target, in the order of connectorTargets, so index 1 is pi.
        ASSERT_EQ(changes.size(), 2u) << row.name;
        EXPECT_EQ(changes[1].text("harness"), "pi");
        EXPECT_EQ(changes[1].text("outcome"), row.note ? "failed" : "ok");
        // The done note stays on the agent step; the progress page hands over to it.
        m.finishProgress();
        // With a note the user returns to the agent step to read it; without one the flow goes on
        // to the connectors.
        EXPECT_EQ(m.step(), row.note ? Step::harnesses : Step::connectors) << row.name;
        if (row.note) {
            EXPECT_EQ(m.doneNote(), row.note);
        }
    }
}

// An idle Codex in tmux that started an hour ago, before the change.
AgentSession idleCodex(qint32 pid) {
    AgentSession session;
    session.harness = "codex";
    session.pid = pid;
    // An hour back puts the start before the change that the setup is about to record, which is
    // what makes the session out of date.
    session.started = QDateTime::currentSecsSinceEpoch() - 3600;
    session.tmux = "%3";
    session.busy = false;
    // Together with the tmux pane and not being busy, a thread to resume lets the session be
    // offered a restart and gives it a resume command.
    session.resume = AgentSession::Resume::session("thread-1");
    return session;
}

TEST(OnboardingSetup, SessionsStartedBeforeTheChangeAreOfferedARestart) {
    OnboardingFixture f;
    OnboardingFixture::standIn({"configure", "disconnect", "codex"});
    AgentSession session = idleCodex(4242);
    AgentSession other = session;
    other.pid = 4243;
    // The scan reads this vector by reference, so the test can end the sessions later by clearing
    // it.
    std::vector<AgentSession> running{session, other};
    f.services.scanSessions = [&running](const QString&, const Environment&, bool) {
        return running;
    };
    std::vector<QString> restarted;
    f.services.restart = [&restarted](AgentSession s,
                                      Environment) -> QCoro::Task<std::optional<RestartHandOff>> {
        // Notes each attempt, then answers with a hand-off: the session was not restarted and its
        // command is left to the user. An empty answer would mean success.
        restarted.push_back(s.id());
        co_return RestartHandOff(s, "Codex was busy, so it was left running.");
    };
    OnboardingModel& m = atAgents(f);
    m.setUpWithoutConnectors();
    ASSERT_TRUE(f.drive([&] { return settled(m); }));
    ASSERT_TRUE(m.setup().state().is(SetupCase::done));
    ASSERT_EQ(m.restarts().sessions().size(), 2u);
    EXPECT_TRUE(m.restarts().showing());
    EXPECT_FALSE(m.doneNote()); // the page says it
    EXPECT_EQ(m.restarts().restartable().size(), 2u);

    // The first click arms the restart for 5 s, the second restarts.
    m.restarts().request(session);
    // Six seconds is past the five that an armed click lasts, so the next click has to arm again
    // and must not restart.
    f.pass(6s);
    EXPECT_FALSE(m.restarts().confirming());
    m.restarts().request(session);
    m.restarts().request(session);
    // The list of restarts under way is also empty before one begins, so the notice is awaited
    // too.
    ASSERT_TRUE(
        f.drive([&] { return m.restarts().restarting().empty() && m.restarts().notice(); }));
    // Three clicks led to one restart: the first ran out, the second armed it and the third
    // started it.
    EXPECT_EQ(restarted, std::vector<QString>{session.id()});
    EXPECT_EQ(m.restarts().notice(),
              "Codex was busy, so it was left running. Its resume command is copied.");
    EXPECT_EQ(f.pasteboard->texts, QStringList{session.resumeCommand()});

    m.restarts().restartAll();
    ASSERT_TRUE(f.drive([&] { return !m.restarts().restartingAll(); }));
    // One attempt from before and one for each of the two sessions make 3. Restarting all asks for
    // no second click.
    EXPECT_EQ(restarted.size(), 3u);
    // Both commands are copied together, since copying them one after the other would leave just
    // the last.
    EXPECT_EQ(f.pasteboard->texts.last(), session.resumeCommand() + "\n" + other.resumeCommand());
    EXPECT_TRUE(m.restarts().notice()->endsWith("Their resume commands are copied, one per line."));

    // Once the sessions end, the list empties; the notice keeps the page until the user goes on.
    running.clear();
    // The model scans again by itself and drops the ended sessions, with no call from the test.
    ASSERT_TRUE(f.drive([&] { return m.restarts().sessions().empty(); }, 5s));
    EXPECT_TRUE(m.restarts().showing());
    // Connectors were skipped in this setup, so going on leads to the menu bar step and not to the
    // connectors.
    m.restarts().finish();
    EXPECT_EQ(m.step(), Step::menuBar);
}

// A restart that quit its session and could not start it again keeps the row, and its note names
// the folder, so the user knows where to paste.
TEST(OnboardingSetup, ARestartAllThatQuitButCouldNotResumeKeepsTheRowAndNamesTheFolder) {
    OnboardingFixture f;
    OnboardingFixture::standIn({"configure", "disconnect", "codex"});
    // The two sessions differ in process id and folder, so the kept row and the folder in the note
    // can each be traced to one of them.
    AgentSession lost = idleCodex(4244);
    lost.cwd = "/work/app";
    AgentSession resumed = lost;
    resumed.pid = 4245;
    resumed.cwd = "/work/other";
    std::vector<AgentSession> running{lost, resumed};
    f.services.scanSessions = [&running](const QString&, const Environment&, bool) {
        return running;
    };
    f.services.restart = [&](AgentSession s,
                             Environment) -> QCoro::Task<std::optional<RestartHandOff>> {
        // Both sessions vanish from later scans, as a real quit would make them. One that
        // restarted needs no row, while the lost one has to be kept by the model although the scan
        // no longer finds it.
        running.erase(std::remove(running.begin(), running.end(), s), running.end());
        if (s.pid != lost.pid)
            co_return std::nullopt;
        RestartHandOff handOff(s, "Codex in tmux quit but couldn't start again on its own.");
        // Tells the model that the session is gone, unlike a hand-off for a busy session that was
        // left running. This is what calls for the folder in the note.
        handOff.quit = true;
        co_return handOff;
    };
    OnboardingModel& m = atAgents(f);
    m.setUpWithoutConnectors();
    ASSERT_TRUE(f.drive([&] { return settled(m); }));
    ASSERT_EQ(m.restarts().restartable().size(), 2u);
    m.restarts().restartAll();
    ASSERT_TRUE(f.drive([&] { return !m.restarts().restartingAll(); }));
    EXPECT_EQ(m.restarts().notice(), "In /work/app: Codex in tmux quit but couldn't start again on "
                                     "its own. Its resume command is copied.");
    // Waits for a later scan to remove the restarted session. The row that remains must be the
    // lost one, as its resume command is still of use.
    ASSERT_TRUE(f.drive([&] { return m.restarts().sessions().size() == 1u; }, 5s));
    EXPECT_EQ(m.restarts().sessions().front().pid, lost.pid);
}

TEST(OnboardingSetup, AManagedSetupNeedsTheAccountOfThePolicysDeployment) {
    OnboardingFixture f;
    OnboardingModel& m = atAgents(f);
    // The policy arrives after the agents were read, so the refusal comes from the setup and not
    // from loading the step.
    f.managed({});
    // Gives the setup an agent that is already connected to deal with. The refusal must leave that
    // connection as it was, which the last check confirms.
    m.toggle("claude-code");
    m.setUpWithoutConnectors();
    ASSERT_TRUE(f.drive([&] { return settled(m); }));
    EXPECT_EQ(m.setup().state().message,
              "Your organization's Corvane policy is unavailable or does not "
              "allow this action. Contact IT.");
    EXPECT_TRUE(connected("claude-code"));
}

} // namespace
