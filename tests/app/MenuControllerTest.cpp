/*
 * Drives a MenuController through launch, policy refreshes, onboarding and quits, with its
 * surroundings replaced by lambdas that count calls or keep what they were given. A test first
 * sets the harness's switches, then calls launch(), which wires the parts and runs the start.
 * After that it changes the policy's files and moves the fake clock by five seconds, so that a
 * refresh reads them. One test also runs a real agent process in tmux, to check that a quit waits
 * for it.
 */
#include "app/MenuController.h"

#include "LoginTestSetup.h"
#include "app/AppUpdater.h"
#include "platform/ConsoleUser.h"
#include "platform/UserDefaults.h"
#include "policy/PolicyAccess.h"
#include "policy/PolicyTestRoot.h"
#include "sessions/AgentSessionScanner.h"
#include "sessions/SessionRestarter.h"
#include "support/FakeScheduler.h"
#include "support/QtPrinters.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using PL = PropertyList;

// The order of the members matters: they are destroyed from the last to the first, so the
// controller goes before the updater and scheduler it was given and before the fields its
// callbacks write to.
struct Harness {
    PolicyTestRoot root;
    LoginTestSetup login;
    FakeScheduler scheduler;
    // Built with the scheduler, so it has to be declared after it. The generic lambda takes
    // whatever arguments it is called with and drops them.
    AppUpdater updater{nullptr, {}, scheduler, [](auto&&...) {
                       }};
    std::vector<QString> events;
    std::vector<int> exits;
    QStringList errors;
    // This is the model's own storage: the model's setNotice writes it and its notice reads it, so
    // a test can assign it to play a message from elsewhere.
    std::optional<QString> notice;
    // What the policy lets the user do with launch at login: turn it on, turn it off.
    std::optional<std::pair<bool, bool>> loginPolicy;
    int menuBars = 0, cancels = 0, shutdowns = 0, terminations = 0;
    bool busy = false;
    std::function<bool()> moveOffer; // the move offer's alert, while it is up
    // Onboarding is part of the build: what the delegate asked of its window.
    bool withOnboarding = false;
    std::vector<QString> onboarding;
    // Two callbacks write this, the one for a changed policy and the one for a notice alone, so it
    // holds whichever text came last.
    std::optional<QString> onboardingNotice; // what its window shows
    std::unique_ptr<MenuController> controller;

    // Set withOnboarding and moveOffer before the call, as they decide which parts are filled in.
    // busy and notice are read through the harness each time, so they can change later.
    void launch(QStringList arguments = {"CorvaneMenuBar"}, uid_t uid = 0) {
        // The instance is moved into the controller below, which from then on holds the lock under
        // the state folder.
        auto instance =
            AppInstance::acquire(TestEnvironment::home() + "/state", arguments, nullptr);
        MenuController::Parts parts;
        parts.startMenuBar = [this](const std::optional<PolicySnapshot>& expected) {
            // A start bound to a snapshot reads the policy again and gives no model when it has
            // moved, leaving menuBars as it was. Without a snapshot the start goes ahead.
            if (expected && PolicyAccess::read() != *expected)
                return std::optional<MenuController::Model>();
            ++menuBars;
            MenuController::Model model;
            model.notice = [this] {
                return notice;
            };
            model.setNotice = [this](const std::optional<QString>& text) {
                notice = text;
            };
            // Does nothing but has to be set: calling an empty std::function throws
            // std::bad_function_call.
            model.setLoginEnabled = [](bool) {
            };
            model.setTelemetryAllowed = [](bool) {
            };
            model.setLoginPolicy = [this](bool canTurnOn, bool canTurnOff) {
                loginPolicy = {canTurnOn, canTurnOff};
            };
            model.cancelSignIn = [this] {
                ++cancels;
            };
            model.busy = [this] {
                return busy;
            };
            model.shutdown = [this] {
                ++shutdowns;
            };
            return std::optional<MenuController::Model>(model);
        };
        parts.record = [this](const QString& name, const TelemetryFields& fields, TelemetryLevel) {
            QString text = name;
            // Writes each field as " key=value" after the name, in the order the fields iterate,
            // which the expected texts rely on. A value other than true comes out as false, so
            // only boolean fields can be told apart here.
            for (const auto& [key, value] : fields)
                text += " " + key + "=" + (value == TelemetryValue(true) ? "true" : "false");
            events.push_back(text);
        };
        // Unlike a real exit this returns, so whatever the controller does after asking for it
        // still runs and shows in the counters.
        parts.exit = [this](int status) {
            exits.push_back(status);
        };
        parts.terminateApplication = [this] {
            ++terminations;
        };
        parts.writeError = [this](const QString& text) {
            errors << text;
        };
        parts.alert = [](const QString&, const QString&) {
        };
        // Without the switch these five parts stay empty, and the controller has no onboarding
        // window to present.
        if (withOnboarding) {
            parts.presentOnboarding = [this](bool) {
                onboarding.push_back("present");
                return true;
            };
            parts.bringOnboardingForward = [this] {
                onboarding.push_back("forward");
            };
            parts.onboardingPolicyChanged = [this](const std::optional<QString>& text) {
                onboarding.push_back("policy " + text.value_or("none"));
                onboardingNotice = text;
            };
            parts.onboardingNotice = [this](const std::optional<QString>& text) {
                onboardingNotice = text;
            };
            parts.dropOnboarding = [this] {
                onboarding.push_back("drop");
            };
        }
        // The part is left empty unless a test supplies an offer. The function it is handed is
        // ignored; only the test's answer counts.
        if (moveOffer)
            parts.moveOffer = [this](const std::function<void()>&) {
                return moveOffer();
            };
        controller =
            std::make_unique<MenuController>(std::move(instance), parts, updater, scheduler, uid);
        // Called once the pointer is stored, because a move offer runs inside this call and
        // reaches the controller through the harness.
        controller->applicationDidFinishLaunching();
    }
    // Writes a policy at schema version 1. A test that writes several passes a new revision with
    // each.
    void managed(PL::Dictionary extra, const char* revision = "r1") {
        PL::Dictionary members{{"SchemaVersion", PL::integer(1)},
                               {"Revision", PL::string(revision)}};
        members.merge(extra);
        root.writePolicy(members);
    }
    // The override is global, so it is withdrawn here, or one test's console user would carry over
    // into the next.
    ~Harness() { ConsoleUser::overrideForTesting(nullptr); }
};

const QString refusal = "Your organization's Corvane policy is unavailable or does not allow "
                        "this action. Contact IT.";

TEST(MenuController, ANormalLaunchStartsTheMenuBar) {
    Harness h;
    h.launch();
    EXPECT_EQ(h.menuBars, 1);
    ASSERT_EQ(h.events.size(), 1u);
    EXPECT_EQ(h.events[0], "app_launched background=false onboarding=false updates=false");
    EXPECT_TRUE(h.controller->hasMenuBar());
    EXPECT_FALSE(h.controller->isBusy());
    // No refresh is needed between the two checks, as the model's callback reads the field at each
    // call.
    h.busy = true;
    EXPECT_TRUE(h.controller->isBusy());
}

TEST(MenuController, APolicyThatIsNotReadyStillShowsTheMenuBar) {
    Harness h;
    h.root.writeValidMarker();
    // The argument asks for onboarding, but this harness supplies no window, so the event below
    // still says onboarding=false and the menu bar starts.
    h.launch({"CorvaneMenuBar", "--onboarding"});
    EXPECT_EQ(h.menuBars, 1);
    EXPECT_EQ(h.events[0], "app_launched background=false onboarding=false updates=false");
    // The first refresh ran before the model existed.
    EXPECT_EQ(h.notice, std::nullopt);
}

TEST(MenuController, ThePolicyRefreshKeepsTheNoticeInLine) {
    Harness h;
    h.launch();
    h.root.writeValidMarker();
    h.scheduler.advance(std::chrono::seconds(5));
    EXPECT_EQ(h.notice, refusal);
    EXPECT_EQ(h.cancels, 1);
    QFile::remove(h.root.markerPath());
    h.scheduler.advance(std::chrono::seconds(5));
    EXPECT_EQ(h.notice, std::nullopt);
    // Stands for a message that the policy did not cause. The next refresh finds nothing to refuse
    // and must leave it alone, clearing only its own refusal.
    h.notice = "Saved.";
    h.scheduler.advance(std::chrono::seconds(5));
    EXPECT_EQ(h.notice, "Saved.");
    // Three refreshes but two changes of policy, the marker's coming and going: sign-ins are
    // cancelled per change, not per tick.
    EXPECT_EQ(h.cancels, 2);
}

// Each row gives the user, the console's user and the policy, then the outcome. Root ends with 78
// even when it is also the console's user, and 4242 against 4343 ends with 78 too. With 4242 on
// both sides the policy decides: disabled exits with 0, enabled starts one menu bar.
TEST(MenuController, ManagedBootstrapPresentations) {
    const struct {
        const char* name;
        uid_t uid;
        uid_t console;
        PL::Dictionary policy;
        int exit; // -1: keeps running
        int menuBars;
    } cases[] = {
        {"root", 0, 0, {}, 78, 0},
        {"foreign console", 4242, 4343, {}, 78, 0},
        {"disabled is silent",
         4242,
         4242,
         {{"ShowOnboardingAutomatically", PL::boolean(false)},
          {"AppLaunchAtLogin", PL::string("disabled")}},
         0,
         0},
        {"enabled shows the menu bar",
         4242,
         4242,
         {{"ShowOnboardingAutomatically", PL::boolean(false)},
          {"AppLaunchAtLogin", PL::string("enabled")}},
         -1,
         1},
    };
    for (const auto& c : cases) {
        // A new harness for each row starts the counters at zero and drops the console override of
        // the row before.
        Harness h;
        h.managed(c.policy);
        const uid_t console = c.console;
        // Set before the launch, which compares it with the uid passed in. The value is captured
        // by copy, as the override is stored and called later.
        ConsoleUser::overrideForTesting([console] { return std::optional<uid_t>(console); });
        h.launch({"CorvaneMenuBar", "--managed-bootstrap"}, c.uid);
        if (c.exit < 0)
            EXPECT_TRUE(h.exits.empty()) << c.name;
        else
            EXPECT_EQ(h.exits, std::vector<int>{c.exit}) << c.name;
        EXPECT_EQ(h.menuBars, c.menuBars) << c.name;
        // Holds for the last row too: a managed bootstrap records no launch event even when it
        // shows the menu bar.
        EXPECT_TRUE(h.events.empty()) << c.name;
    }
}

// The menu's launch-at-login switch learns at each policy refresh which way the policy lets the
// user flip it.
TEST(MenuController, ThePolicyRefreshTellsTheMenuWhichWayLoginMayBeSwitched) {
    Harness h;
    h.launch();
    h.scheduler.advance(std::chrono::seconds(5));
    EXPECT_EQ(h.loginPolicy, std::pair(true, true)) << "unmanaged";
    h.root.writeValidMarker();
    h.scheduler.advance(std::chrono::seconds(5));
    EXPECT_EQ(h.loginPolicy, std::pair(false, false)) << "a profile awaited";
    // Each pair reads as may turn on, may turn off. Under "enabled" the switch can go on but not
    // off, and "disabled" is the reverse.
    const std::pair<const char*, std::pair<bool, bool>> cases[] = {
        {"enabled", {true, false}}, {"disabled", {false, true}}, {"user", {true, true}}};
    int revision = 0;
    for (const auto& [value, verdict] : cases) {
        // Gives r1, r2 and r3, so each pass is a new revision. The array is a local because
        // managed() takes a bare pointer into it.
        const QByteArray r = "r" + QByteArray::number(++revision);
        h.managed({{"AppLaunchAtLogin", PL::string(value)}}, r.constData());
        h.scheduler.advance(std::chrono::seconds(5));
        EXPECT_EQ(h.loginPolicy, verdict) << value;
    }
}

TEST(MenuController, TwoQuitsTerminateOnce) {
    Harness h;
    h.launch();
    h.controller->quitFromNotification();
    // The second quit comes by another route, yet the counts below stay at one.
    h.controller->quit(false);
    EXPECT_EQ(h.shutdowns, 1);
    EXPECT_EQ(h.terminations, 1);
    // The lock is the running copy's until the process ends.
    const QString processFile = TestEnvironment::home() + "/state/process.json";
    EXPECT_TRUE(QFile::exists(processFile));
    h.controller->applicationWillTerminate();
    EXPECT_FALSE(QFile::exists(processFile));
}

// An agent under restart in a private tmux: the fake agent under Claude Code's name, the pane's
// own process, slow to end once told to. The quit comes while the restart waits for it to end.
TEST(MenuController, AQuitDuringARestartLetsItsAgentResumeFirst) {
    const QString home = TestEnvironment::home();
    const QString claude = home + "/bin/claude", log = home + "/agent.log";
    QDir().mkpath(home + "/bin");
    ASSERT_TRUE(
        QFile::copy(qEnvironmentVariable("CORVANE_BUILD_DIR") + "/tests/fakes/agent-fake", claude));
    QFile(claude).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(home + "/.claude/projects/p");
    // Opening for writing is enough to create the empty file. Its name matches the session id
    // given to the agent below.
    QFile(home + "/.claude/projects/p/abc.jsonl").open(QIODevice::WriteOnly);
    TestEnvironment::setEnv("AGENT_FAKE_LOG", log.toStdString());
    TestEnvironment::setEnv("AGENT_FAKE_CLAUDE_DIR", (home + "/.claude").toStdString());
    // The delay keeps the restart waiting long enough for the quit to fall inside it. With a quick
    // exit the restart could be over first and the test would show nothing.
    TestEnvironment::setEnv("AGENT_FAKE_SLOW_EXIT", "1500");
    // A socket named after the process keeps this server apart from the user's own tmux and from
    // other runs of the test.
    const QString socket = "quit-restart-" + QString::number(::getpid());
    // Gives the trimmed output, which is empty when tmux fails or prints nothing, so callers
    // compare it with the exact text they expect.
    auto tmux = [&socket](const QStringList& words) {
        QProcess p;
        p.start("/usr/bin/tmux", QStringList{"-L", socket} + words);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    // Reading /dev/null as the configuration keeps the user's own tmux settings out.
    tmux({"-f", "/dev/null", "new-session", "-d", "--", claude, "--session-id", "abc"});
    // A guard, since a failed ASSERT returns early and would otherwise leave the server and its
    // agent running.
    const auto killServer = qScopeGuard([&] { tmux({"kill-server"}); });
    Environment environment = AgentSessionScanner::processEnvironment();
    environment["HOME"] = home;
    std::optional<AgentSession> session;
    // Waits for the agent to be listed as session abc and not busy; one that is still starting up
    // is passed over and looked for again.
    ASSERT_TRUE(waitUntil([&] {
        for (const AgentSession& s : AgentSessionScanner::scan(home, environment, true))
            if (s.resume == AgentSession::Resume::session("abc") && s.busy == false)
                session = s;
        return session.has_value();
    }));
    SessionRestarter::hooks().home = home;
    SessionRestarter::hooks().resumeLogDirectory = home + "/state";
    SessionRestarter::endCloseDown(); // the quits of the tests before
    // The hooks and the close-down state belong to the whole process, so both are put back for
    // later tests, also after a failed ASSERT.
    const auto restore = qScopeGuard([] {
        SessionRestarter::hooks() = {};
        SessionRestarter::endCloseDown();
    });
    // The outer optional is empty until the restart has finished; the inner one is its result,
    // empty when there is nothing to hand off.
    std::optional<std::optional<RestartHandOff>> restarted;
    // The session and environment come in as parameters, which a coroutine copies into its frame.
    // Captures would live in the temporary lambda and be gone after the first suspension. The
    // returned task is dropped, but a QCoro coroutine has started by then and carries on.
    [](AgentSession s, Environment e,
       std::optional<std::optional<RestartHandOff>>* out) -> QCoro::Task<void> {
        *out = co_await SessionRestarter::restart(s, e);
    }(*session, environment, &restarted);
    // The pane is held open just before the agent is told to quit.
    ASSERT_TRUE(waitUntil([&] {
        // Panes are numbered from %0 on a new server, so this is the agent's pane.
        return tmux({"show-options", "-p", "-v", "-t", "%0", "remain-on-exit"}) == "on";
    }));

    Harness h;
    h.launch();
    h.controller->quitFromNotification();
    h.controller->applicationWillTerminate();
    // Resumed before the quit returned: no event of the app runs after it.
    EXPECT_TRUE(AgentSessionScanner::hasExited(session->pid));
    ASSERT_TRUE(restarted.has_value());
    // The inner result has to be empty. The note is read only when the check fails, that is, when
    // there is a hand-off to read it from.
    EXPECT_FALSE(*restarted) << (*restarted)->note.toStdString();
    // The old process has exited, yet the pane is alive, so a new one runs in it. As
    // remain-on-exit keeps a finished pane around, one without a new process would answer 1.
    EXPECT_EQ(tmux({"display-message", "-p", "-t", "%0", "#{pane_dead}"}), "0");
}

TEST(MenuController, AQuitWhileTheMoveOfferIsUpEndsTheLaunch) {
    Harness h;
    // Runs in the middle of launch(), so the quit arrives before the menu bar is started. The
    // start must then go no further, which the zero count and the missing launch event show.
    h.moveOffer = [&h] {
        h.controller->quitFromNotification(); // the alert then answers as its cancel button
        return false;
    };
    h.launch();
    EXPECT_EQ(h.terminations, 1);
    EXPECT_EQ(h.menuBars, 0);
    EXPECT_TRUE(h.events.empty());
}

TEST(MenuController, TheOpenOnboardingWindowFollowsThePolicyAndIsLetGoOnceItEnds) {
    Harness h;
    h.withOnboarding = true;
    h.launch();
    EXPECT_EQ(h.menuBars, 0);
    h.root.writeValidMarker();
    h.scheduler.advance(std::chrono::seconds(5));
    QFile::remove(h.root.markerPath());
    h.scheduler.advance(std::chrono::seconds(5));
    // A reopen of the app and the panel's rows bring the open window forward.
    h.controller->reopen();
    // Both this and the reopen above reach the window that is already up, so the list holds
    // "present" once.
    h.controller->editConnectors();
    h.controller->onboardingFinished();
    // In order: the launch presents the window, the marker brings the refusal, its removal sends
    // no text, the two requests bring the window forward, and finishing drops it.
    EXPECT_EQ(h.onboarding, (std::vector<QString>{"present", "policy " + refusal, "policy none",
                                                  "forward", "forward", "drop"}));
}

TEST(MenuController, TheOpenOnboardingWindowShowsTheLoginItemNoticeOfThePolicyNowInForce) {
    Harness h;
    h.withOnboarding = true;
    h.launch();
    // The autostart folder's place is taken by a file, so the entry cannot be written.
    const QString folder = QFileInfo(h.login.setup().autostartFile).absolutePath();
    // The entry's folder is autostart under .config. Its parent has to exist before a plain file
    // can be put in the folder's place.
    QDir().mkpath(QFileInfo(folder).absolutePath());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    h.root.writeValidMarker();
    h.managed({{"AppLaunchAtLogin", PL::string("enabled")}}, "r1");
    h.scheduler.advance(std::chrono::seconds(5));
    ASSERT_TRUE(h.onboardingNotice);
    // The text has to name the path that could not be written, not merely report a failure.
    EXPECT_TRUE(h.onboardingNotice->contains("autostart")) << h.onboardingNotice->toStdString();

    // The administrator leaves it to the user: the failure is no longer shown.
    QFile::remove(folder);
    // The new revision comes with a value that asks for no login item, so the refresh has no
    // failure left to report and clears the notice.
    h.managed({{"AppLaunchAtLogin", PL::string("user")}}, "r2");
    h.scheduler.advance(std::chrono::seconds(5));
    EXPECT_EQ(h.onboardingNotice, std::nullopt);
}

TEST(MenuController, ReopeningOnboardingForgetsItWasCompletedOnlyUnderAReadyPolicy) {
    Harness h;
    h.launch();
    // Only the key's presence is checked below, not its value.
    UserDefaults::standard().setInteger("onboardingCompletedVersion", 2);
    h.root.writeValidMarker();
    // The clock does not move between writing the marker and this call, so the reset has to read
    // the policy for itself. It is refused with a notice and the key stays.
    h.controller->resetOnboarding();
    EXPECT_EQ(h.notice, refusal);
    EXPECT_TRUE(UserDefaults::standard().contains("onboardingCompletedVersion"));
    QFile::remove(h.root.markerPath());
    // With the marker gone the same call goes through and removes the key.
    h.controller->resetOnboarding();
    EXPECT_FALSE(UserDefaults::standard().contains("onboardingCompletedVersion"));
}

} // namespace
