/*
 * Calls the commands and checks their effect on the published state, the CLI runs, the telemetry
 * and the hooks given to setHooks. Many hooks capture local variables by reference, so a test can
 * change a policy or an installer command between two calls without setting the hooks again.
 * Signing out and installing run child processes: their start shows at once in signingOut() and
 * cliInstalling(), and their outcome has to be waited for. Tests that loop over cases stop and
 * drop the companion after each one.
 */
#include "companion/CompanionCommands.h"

#include "CompanionFixture.h"
#include "companion/Account.h"
#include "companion/AppSettings.h"
#include "companion/CLIGateway.h"
#include "companion/HarnessActions.h"
#include "companion/HistoryReads.h"
#include "companion/PanelState.h"
#include "companion/RefreshLoop.h"
#include "companion/Workloads.h"
#include "usage/SnapshotCache.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

// The app's commands against the stand-in CLI: signing out, installing the CLI, the web app's
// origin, the terminal install and launch at login.

namespace {

// Processes whose parent is this test, from /proc.
std::vector<int> children() {
    // Goes through the numeric entries of /proc and keeps those whose parent id is this process. A
    // child that has ended but hasn't been reaped still has an entry and is counted, so an empty
    // result means that the children were also waited for.
    std::vector<int> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        int pid = entry.toInt(&numeric);
        // Entries such as self or meminfo aren't processes.
        if (!numeric)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // A process can end between the listing and this open; it is skipped.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The process name stands in parentheses and may itself hold spaces or parentheses, so the
        // split starts after the last one. From "42 (sleep) S 7 ..." this leaves "S 7 ...", with
        // the state in field 0 and the parent id, 7, in field 1.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toInt() == getpid())
            found.push_back(pid);
    }
    return found;
}

// Without a base this is still a managed policy, only one with no UIBaseURL value.
PolicySnapshot managed(std::optional<QString> uiBase) {
    PolicySnapshot snapshot;
    snapshot.state = PolicySnapshot::State::managedReady;
    ManagedPolicy policy;
    if (uiBase)
        policy.values[QStringLiteral("UIBaseURL")] = *uiBase;
    snapshot.policy = policy;
    return snapshot;
}

class CompanionCommandsTest : public CompanionFixture {
protected:
    // Returns the fields of the first record with this name, not the latest. After a command has
    // run twice, the result describes the first run.
    TelemetryFields fieldsOf(const QString& name) const {
        for (const auto& r : telemetry.records)
            if (r.name == name)
                return r.fields;
        ADD_FAILURE() << "no telemetry " << name.toStdString();
        return {};
    }
};

TEST_F(CompanionCommandsTest, SignOutRunsLogoutClearsCachesAndRefreshes) {
    Companion& c = connected();
    const QString cache = stateDirectory() + "/" + SnapshotCache::fileName;
    // The cache must exist first, or its absence after signing out would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(cache); }));
    c.history().openRangePicker();
    const int revision = c.harnessActions().revision();

    c.commands().signOut();
    c.commands().signOut(); // a second press while one runs does nothing
    // These effects are there as soon as the call returns. The revision rises by one although
    // signOut was called twice.
    EXPECT_TRUE(c.account().signingOut());
    EXPECT_FALSE(c.panel().extensionMode());
    EXPECT_EQ(c.harnessActions().revision(), revision + 1);
    ASSERT_TRUE(waitUntil([&] { return !c.account().signingOut(); }));
    // Waits for the refresh that follows the logout. It reads the status that the last checks
    // depend on.
    ASSERT_TRUE(settle());

    EXPECT_EQ(runsOf("account", "logout"), 1);
    EXPECT_FALSE(c.account().signOutError());
    EXPECT_FALSE(c.gateway().hasReader("account-logout"));
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(cache); }));
    EXPECT_FALSE(c.account().connected()); // the refresh read the signed-out status
    EXPECT_EQ(fieldsOf("sign_out").at("outcome"), TelemetryValue("ok"));

    c.commands().signOut(); // not connected any more
    EXPECT_FALSE(c.account().signingOut());
}

TEST_F(CompanionCommandsTest, FailedSignOutKeepsCachesAndShowsTheError) {
    scenario(R"({"rules":[{"command":"account logout","status":1,"message":"Gateway is down"}]})");
    Companion& c = connected();
    const QString cache = stateDirectory() + "/" + SnapshotCache::fileName;
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(cache); }));

    c.commands().signOut();
    ASSERT_TRUE(waitUntil([&] { return !c.account().signingOut(); }));
    ASSERT_TRUE(settle());
    // The CLI's message is shown after a fixed prefix.
    EXPECT_EQ(c.account().signOutError().value_or(""), "Couldn't sign out: Gateway is down");
    // The cache may go only after a logout that worked, since a failed one leaves the account
    // connected.
    EXPECT_TRUE(QFile::exists(cache));
    EXPECT_TRUE(c.account().connected());
    EXPECT_EQ(fieldsOf("sign_out").at("outcome"), TelemetryValue("failed"));
}

TEST_F(CompanionCommandsTest, SignOutWaitsForAnyRunningSignIn) {
    // start() returns before a status has been read, so the account doesn't count as connected
    // yet.
    Companion& c = start();
    EXPECT_FALSE(c.account().connected()); // nothing read yet
    c.commands().signOut();
    EXPECT_FALSE(c.account().signingOut());
    // The early press is dropped and not kept for later: even once everything has settled, no
    // logout has run.
    ASSERT_TRUE(settle());
    EXPECT_EQ(runsOf("account", "logout"), 0);
}

TEST_F(CompanionCommandsTest, ShutdownLeavesNoChildProcessBehind) {
    // Both children would run for 30 seconds, longer than the 10 seconds allowed below, so they
    // can't pass the test by ending on their own.
    scenario(R"({"rules":[{"command":"account logout","delay_seconds":30}]})");
    Companion& c = connected();
    CompanionHooks hooks;
    hooks.installerCommand = [] {
        return QStringLiteral("sleep 30");
    };
    c.setHooks(hooks);
    c.commands().installCLI();
    c.commands().signOut();
    // The logout and the installer must both be running before shutdown, or it would have nothing
    // to stop.
    ASSERT_TRUE(waitUntil([&] { return children().size() >= 2; }));

    c.shutdown();
    c.shutdown(); // a second call changes nothing
    EXPECT_TRUE(
        waitUntil([&] { return !c.account().signingOut() && !c.gateway().cliInstalling(); }));
    EXPECT_TRUE(waitUntil([] { return children().empty(); }, std::chrono::seconds(10)))
        << children().size() << " children left";
    // An install cut short by quitting goes back to idle and isn't shown as failed, yet its one
    // result is still recorded.
    EXPECT_EQ(c.gateway().cliInstall().which, CLIGateway::InstallState::Case::idle);
    EXPECT_EQ(telemetry.countOf("result", "cli_install"), 1);

    c.commands().signOut();
    c.commands().installCLI();
    EXPECT_FALSE(c.account().signingOut()); // nothing starts once quitting
    EXPECT_FALSE(c.gateway().cliInstalling());
}

TEST_F(CompanionCommandsTest, InAppInstallStates) {
    Companion& c = connected();
    CompanionHooks hooks;
    // The hook reads this variable at each install, so assigning to it later changes what the next
    // install runs.
    QString command = QStringLiteral("echo 'no network' >&2; exit 3");
    hooks.installerCommand = [&] {
        return command;
    };
    c.setHooks(hooks);

    c.commands().installCLI();
    EXPECT_EQ(c.gateway().cliInstall().which, CLIGateway::InstallState::Case::working);
    c.commands().updateCLI(); // one install at a time
    ASSERT_TRUE(waitUntil([&] { return !c.gateway().cliInstalling(); }));
    EXPECT_EQ(c.gateway().cliInstall().which, CLIGateway::InstallState::Case::failed);
    EXPECT_FALSE(c.gateway().cliInstall().failure.isEmpty());
    // A single result shows that the updateCLI call made during the install started nothing.
    EXPECT_EQ(telemetry.countOf("result", "cli_install"), 1);

    command = QStringLiteral("true");
    ASSERT_TRUE(settle());
    c.commands().updateCLI(); // a failed install may be retried
    ASSERT_TRUE(waitUntil([&] { return !c.gateway().cliInstalling(); }));
    // Success goes back to idle; there is no separate state for a finished install.
    EXPECT_EQ(c.gateway().cliInstall().which, CLIGateway::InstallState::Case::idle);
    EXPECT_FALSE(c.gateway().cliProblem());
    EXPECT_TRUE(c.refreshLoop().refreshing() ||
                !c.gateway().resolved()); // the CLI is located again by a new refresh
    // This looks at the first record, the one from installCLI, and therefore expects updating to
    // be false although updateCLI ran later.
    EXPECT_EQ(fieldsOf("cli_install").at("updating"), TelemetryValue(false));
}

TEST_F(CompanionCommandsTest, WebAppOriginOrder) {
    struct Case {
        const char* name;
        bool signedIn;
        std::optional<PolicySnapshot> policy;
        QString builtIn;
        // No value means that the origin is refused and nothing may be opened.
        std::optional<QString> opened;
    };
    const std::vector<Case> cases = {
        {"managed base wins over the account", true, managed("https://corvane.acme.example"),
         "https://built.in", "https://corvane.acme.example"},
        {"the account's origin", true, std::nullopt, "https://built.in",
         "https://corvane.pelm.test"},
        {"built in without an account", false, std::nullopt, "https://built.in",
         "https://built.in"},
        {"plain http only on loopback", false, std::nullopt, "http://127.0.0.1:8080",
         "http://127.0.0.1:8080"},
        {"plain http elsewhere is refused", false, std::nullopt, "http://corvane.example",
         std::nullopt},
        {"user info is refused", false, std::nullopt, "https://me:pw@corvane.example",
         std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Without a CLI there is no account origin, so the built-in one is next in line.
        if (!test.signedIn)
            cliPath.reset();
        Companion& c = start();
        ASSERT_TRUE(settle());
        std::vector<QUrl> opened;
        int closed = 0;
        CompanionHooks hooks;
        hooks.openURL = [&](const QUrl& url) {
            opened.push_back(url);
        };
        hooks.closeMenus = [&] {
            ++closed;
        };
        hooks.webOrigin = [&] {
            return test.builtIn;
        };
        // Set only for cases with a policy; the others run with the hook left as CompanionHooks
        // makes it.
        if (test.policy)
            hooks.readPolicy = [&] {
                return *test.policy;
            };
        c.setHooks(hooks);
        // The telemetry is shared by the cases, so the count is compared with its value before
        // this call.
        const int counted = telemetry.countOf("count", "corvane_opened");
        c.commands().openCorvane();
        if (test.opened) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0].toString(QUrl::StripTrailingSlash), *test.opened);
            EXPECT_EQ(closed, 1);
            EXPECT_EQ(telemetry.countOf("count", "corvane_opened"), counted + 1);
        } else {
            EXPECT_TRUE(opened.empty());
            // A refused origin must not close the menus either.
            EXPECT_EQ(closed, 0);
        }
        c.shutdown();
        settle();
        companion.reset();
        // Signed-out cases clear the path, so it is put back for whichever case comes next.
        cliPath = TestEnvironment::pelm();
    }
}

TEST_F(CompanionCommandsTest, TerminalInstallUnderPolicyAndFailures) {
    Companion& c = connected();
    std::vector<QString> scripts;
    // Both this flag and the policy are read when a hook runs, so each step below only has to
    // assign them.
    bool fail = false;
    PolicySnapshot policy;
    CompanionHooks hooks;
    hooks.readPolicy = [&] {
        return policy;
    };
    hooks.installerCommand = [] {
        return QStringLiteral("install-the-cli");
    };
    hooks.openTerminal = [&](const QString& script) {
        if (fail)
            throw std::runtime_error("no terminal emulator");
        scripts.push_back(script);
    };
    c.setHooks(hooks);

    // Being managed is enough to block the terminal, even though this policy sets no values. The
    // user gets a message, and neither a script nor an event is produced.
    policy = managed(std::nullopt);
    c.commands().installCLIInTerminal();
    EXPECT_EQ(c.panel().message().value_or(""),
              "Use the policy-checked in-app installer, or contact IT.");
    EXPECT_TRUE(scripts.empty());
    EXPECT_EQ(telemetry.countOf("event", "cli_install_in_terminal"), 0);

    policy = PolicySnapshot{};
    c.commands().installCLIInTerminal();
    ASSERT_EQ(scripts.size(), 1u);
    // Only containment is checked, which leaves the script free to put more around the installer
    // command.
    EXPECT_TRUE(scripts[0].contains("install-the-cli"));
    EXPECT_FALSE(c.refreshLoop().lastRefresh().isValid()); // the next tick refreshes
    EXPECT_EQ(telemetry.countOf("event", "cli_install_in_terminal"), 1);

    fail = true;
    c.commands().installCLIInTerminal();
    // The text of the hook's exception ends up in the panel, so the exception must not escape the
    // command.
    EXPECT_EQ(c.panel().message().value_or(""), "Cannot open Terminal: no terminal emulator");
}

TEST_F(CompanionCommandsTest, LaunchAtLogin) {
    Companion& c = connected();
    int settingsOpened = 0;
    CompanionHooks hooks;
    // Stands for a system that wants the user's consent before the login item takes effect.
    hooks.enableLogin = [&] {
        return CompanionHooks::LoginOutcome::requiresApproval;
    };
    hooks.disableLogin = [] {
        throw std::runtime_error("launcher refused");
    };
    hooks.openLoginSettings = [&] {
        ++settingsOpened;
    };
    c.setHooks(hooks);

    // While consent is outstanding, the setting stays off, the notice says what to do and the
    // login settings are opened.
    c.commands().setLogin(true);
    EXPECT_EQ(c.panel().notice().value_or(""),
              "Allow Pelm Corvane in Startup Applications, then turn this on.");
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_FALSE(c.settings().loginEnabled());
    TelemetryFields fields = fieldsOf("login_item");
    // The telemetry keeps what was asked for apart from what came of it: wanted is true, enabled
    // false.
    EXPECT_EQ(fields.at("wanted"), TelemetryValue(true));
    EXPECT_EQ(fields.at("enabled"), TelemetryValue(false));

    c.commands().setLogin(false);
    EXPECT_EQ(c.panel().message().value_or(""), "Login setting: launcher refused");
    // The attempt that threw is recorded as well, making two.
    EXPECT_EQ(telemetry.countOf("event", "login_item"), 2);
}

TEST_F(CompanionCommandsTest, DelegateCommandsReachTheHooks) {
    Companion& c = connected();
    std::vector<QString> calls;
    CompanionHooks hooks;
    hooks.quit = [&](bool after) {
        // The flag is false for a plain quit, so "quit" is expected and not "quit after".
        calls.push_back(after ? "quit after" : "quit");
    };
    hooks.editConnectors = [&] {
        calls.push_back("connectors");
    };
    hooks.resetOnboarding = [&] {
        calls.push_back("onboarding");
    };
    hooks.editWorkload = [&](const QString& harness, const std::optional<WorkloadDetail>& editing) {
        calls.push_back("workload " + harness + " " + (editing ? editing->name : "new"));
    };
    c.setHooks(hooks);
    c.commands().quit();
    c.commands().editConnectors();
    c.commands().resetOnboarding();
    // No id means a new workload, so the hook gets no detail.
    c.commands().editWorkload("codex", std::nullopt);
    WorkloadDetail daily;
    daily.id = "wl_daily";
    daily.name = "Daily";
    // An id is looked up among these details, and the hook receives the detail found, here the one
    // named Daily.
    c.workloads().setWorkloadDetails({{"wl_daily", daily}});
    c.commands().editWorkload("codex", QStringLiteral("wl_daily"));
    c.commands().editWorkload("codex",
                              QStringLiteral("wl_unread")); // settings not read yet: nothing
    EXPECT_EQ(calls, (std::vector<QString>{"quit", "connectors", "onboarding", "workload codex new",
                                           "workload codex Daily"}));
    EXPECT_EQ(telemetry.countOf("count", "connectors_opened"), 1);
    EXPECT_EQ(telemetry.countOf("event", "onboarding_reopened"), 1);
}

TEST_F(CompanionCommandsTest, PreviewCommandsChangeOnlyThePublishedState) {
    // Built directly from the fixture state, without start() or connected(), so no refresh has
    // run.
    Companion preview(Companion::PreviewTag{}, PreviewFixture::load(clock.now()), services());
    // Shared by the hooks that would act outside the app; a single call to one of them makes the
    // final check fail.
    int calls = 0;
    CompanionHooks hooks;
    hooks.enableLogin = [&] {
        // The comma operator counts the call and then yields the outcome to return.
        return ++calls, CompanionHooks::LoginOutcome::enabled;
    };
    hooks.disableLogin = [&] {
        ++calls;
    };
    hooks.quit = [&](bool) {
        ++calls;
    };
    hooks.openURL = [&](const QUrl&) {
        ++calls;
    };
    hooks.openTerminal = [&](const QString&) {
        ++calls;
    };
    // The chained assignment gives both hooks the same counting function.
    hooks.editConnectors = hooks.resetOnboarding = [&] {
        ++calls;
    };
    // Not counted, but it would let an install start. The check of cliInstalling() below covers
    // that.
    hooks.installerCommand = [] {
        return QStringLiteral("true");
    };
    preview.setHooks(hooks);

    // The setting follows the command although the login hooks are never called.
    preview.commands().setLogin(true);
    EXPECT_TRUE(preview.settings().loginEnabled());
    preview.commands().setLogin(false);
    EXPECT_FALSE(preview.settings().loginEnabled());
    preview.commands().installCLI();
    preview.commands().updateCLI();
    preview.commands().installCLIInTerminal();
    preview.commands().openCorvane();
    preview.commands().quit();
    preview.commands().editConnectors();
    preview.commands().resetOnboarding();
    preview.commands().signOut();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(preview.gateway().cliInstalling());
    EXPECT_FALSE(preview.account().signingOut());
    // A preview must leave no telemetry and no CLI runs behind, whichever of these commands is
    // used.
    EXPECT_TRUE(telemetry.records.empty());
    EXPECT_TRUE(invocations().empty());
}

} // namespace
