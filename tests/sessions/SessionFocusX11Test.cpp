// A running session shown where it runs: a fake agent holding its transcript in a pane of a
// private tmux server, with a client of that server attached from an xterm on this test's
// display (the terminal the user sits at), and one attached where nobody sits here.
#include "SessionsTestKit.h"
#include "sessions/AgentSessionScanner.h"
#include "sessions/SessionFocus.h"
#include "sessions/SessionRestart.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace SessionsTestKit;
namespace Scanner = AgentSessionScanner;

namespace {

class SessionFocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = TestEnvironment::home();
        environment = Scanner::processEnvironment();
        environment["HOME"] = home;
        TestEnvironment::setEnv("AGENT_FAKE_CLAUDE_DIR", QString(home + "/.claude").toStdString());
        writeFile(home + "/.claude/projects/p/abc.jsonl", "");
        claude = install("agent-fake", home + "/bin", "claude");
    }

    QString socket(const char* role) const {
        return "focus-" + QString::number(::getpid()) + "-" + role;
    }

    std::optional<AgentSession> waitForSession(const QString& id) {
        std::optional<AgentSession> found;
        waitUntil(
            [&] {
                for (const AgentSession& s : Scanner::scan(home, environment, false))
                    if (s.resume == AgentSession::Resume::session(id))
                        found = s;
                return found.has_value();
            },
            std::chrono::seconds(20));
        return found;
    }

    QString tmux(const QString& server, const QStringList& words) {
        return SessionRestart::run("/usr/bin/tmux", QStringList{"-L", server} + words)
            .value_or("<failed>")
            .trimmed();
    }

    QString home, claude;
    Environment environment;
};

TEST_F(SessionFocusTest, TheAttachedClientIsSwitchedToTheAgentsPane) {
    Tmux agents(socket("agents"));
    ASSERT_TRUE(agents.start({claude, "--session-id", "abc"}));
    // The user works elsewhere: another session of the server, with a window of its own.
    ASSERT_EQ(run({"tmux", "-L", agents.socket(), "new-session", "-d", "-s", "other", "--",
                   "/bin/sleep", "1000"}),
              0);
    auto session = waitForSession("abc");
    ASSERT_TRUE(session);
    const auto pane = SessionRestart::tmuxPane(*session);
    ASSERT_TRUE(pane);

    // Detached, there is nowhere to show it.
    EXPECT_FALSE(SessionFocus::bringForward(*session));

    // Attached from a pane of another server, with no window on this display: not here.
    Tmux terminal(socket("terminal"));
    ASSERT_TRUE(terminal.start({"/usr/bin/tmux", "-L", agents.socket(), "attach", "-t", "other"}));
    ASSERT_TRUE(waitUntil([&] {
        return tmux(agents.socket(), {"list-clients", "-F", "#{session_name}"}) == "other";
    }));
    EXPECT_FALSE(SessionFocus::bringForward(*session));

    if (QStandardPaths::findExecutable("xterm").isEmpty())
        GTEST_SKIP() << "xterm is not installed; scripts/setup installs it";
    const pid_t xterm =
        start({"xterm", "-e", "/usr/bin/tmux", "-L", agents.socket(), "attach", "-t", "other"});
    auto closed = qScopeGuard([&] { stop(xterm); });
    ASSERT_TRUE(waitUntil([&] {
        return tmux(agents.socket(), {"list-clients", "-F", "#{session_name}"})
                   .split('\n')
                   .size() == 2;
    }));
    ASSERT_TRUE(waitUntil([&] { return SessionFocus::bringForward(*session); }));
    // The client in the xterm shows the pane; the other one is left alone.
    EXPECT_TRUE(tmux(agents.socket(), {"list-clients", "-F", "#{client_pid} #{pane_id}"})
                    .split('\n')
                    .contains(QString::number(childOf(xterm)) + " " + *pane));
    EXPECT_EQ(tmux(agents.socket(), {"display-message", "-p", "-t", *pane, "#{pane_active}"}), "1");
}

TEST_F(SessionFocusTest, OutsideTmuxOnlyAWindowOfItsOwnCounts) {
    // Started by us, with no terminal window above it on this display.
    const pid_t agent = start({claude, "--session-id", "abc"});
    AgentSession session;
    session.harness = "claude-code";
    session.pid = agent;
    EXPECT_FALSE(SessionFocus::bringForward(session));
    stop(agent);
}

} // namespace
