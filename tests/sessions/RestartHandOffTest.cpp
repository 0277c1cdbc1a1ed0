/*
 * Runs SessionRestarter against real child processes, with sleep in the place of an agent, and
 * copies of a fake terminal that log their arguments. The tests follow the stages of a restart:
 * permission for the terminal, a fresh scan, the busy state, a way to resume, and then quitting
 * and reopening. A stage that cannot be passed ends in a hand-off whose note and flags tell the
 * user what is left to do. The restarter's hooks and the permission determiner are shared by the
 * whole process, so the fixture sets them before a test and puts them back after it.
 */
#include "SessionsTestKit.h"
#include "sessions/ResumeLog.h"
#include "sessions/SessionRestart.h"
#include "sessions/SessionRestarter.h"
#include "sessions/TerminalControl.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/wait.h>

using namespace SessionsTestKit;
using TerminalControl::Access;

namespace {

class RestartHandOffTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = TestEnvironment::home();
        QDir().mkpath(home + "/bin");
        savedDeterminer = TerminalControl::determiner();
        SessionRestarter::hooks() = {};
        SessionRestarter::hooks().home = home;
        SessionRestarter::hooks().resumeLogDirectory = home + "/state";
        // Counting the scans lets a test prove that a restart gave up before it looked at the
        // processes again.
        SessionRestarter::hooks().scan = [this](const QString&, const Environment&) {
            ++scans;
            return rescanned;
        };
    }
    void TearDown() override {
        SessionRestarter::hooks() = {};
        TerminalControl::determiner() = savedDeterminer;
        for (pid_t pid : started) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    // A session whose process goes at the first SIGTERM; its zombie counts as quit and is
    // reaped at the end, so no signal can reach a process that took over its id.
    AgentSession quittable(const QString& terminal, const QString& bundle) {
        const pid_t pid = start({"/bin/sleep", "30"});
        // Noted at once, so TearDown ends and reaps the process even when a later step of the test
        // fails.
        started.push_back(pid);
        AgentSession s;
        s.harness = "claude-code";
        s.pid = pid;
        // As a scan sees it: a restart signals only the process that started then.
        s.started = AgentSessionScanner::processTable().value(pid).started;
        s.tty = "/dev/pts/900";
        s.terminal = terminal;
        s.terminalBundle = bundle;
        s.cwd = home;
        s.busy = false;
        // This id is what the resume log is expected to hold after a restart that quits the agent.
        s.resume = AgentSession::Resume::session("abc");
        s.program = QStringList{"claude"};
        return s;
    }

    // Runs the restart to its end before returning. No value means that nothing is left for the
    // user to do.
    std::optional<RestartHandOff> restart(const AgentSession& s) {
        return runTask(SessionRestarter::restart(s, {}));
    }

    QString home;
    int scans = 0;
    std::vector<AgentSession> rescanned;
    std::vector<pid_t> started;
    TerminalControl::Determiner savedDeterminer;
};

TEST_F(RestartHandOffTest, PermissionIsSettledBeforeAnythingIsTouched) {
    AgentSession s;
    s.harness = "claude-code";
    // No process is started for this test. Every restart in it ends before the point where an
    // agent is quit.
    s.pid = 1;
    s.terminal = "iTerm2";
    s.terminalBundle = "/Applications/iTerm.app";
    TerminalControl::determiner() = [](const QString&, bool) {
        return Access::denied;
    };
    auto denied = restart(s);
    ASSERT_TRUE(denied);
    EXPECT_EQ(denied->note,
              "Pelm Corvane isn't allowed to control iTerm2, so nothing in it was quit.");
    EXPECT_FALSE(denied->paste);
    // Marks a plain denial, which comes with the id of the blocked terminal. A missing answer
    // below leaves this flag off and asks the user to try again.
    EXPECT_TRUE(denied->refused);
    EXPECT_EQ(denied->blockedTerminal, QString("com.googlecode.iterm2"));

    TerminalControl::determiner() = [](const QString&, bool) {
        return Access::unanswered;
    };
    // Without a terminal name the note has to say "its terminal".
    s.terminal.reset();
    auto unanswered = restart(s);
    ASSERT_TRUE(unanswered);
    EXPECT_EQ(unanswered->note,
              "Pelm Corvane got no answer on whether it may control its terminal, so nothing in it "
              "was quit. Restart again.");
    EXPECT_FALSE(unanswered->refused);
    EXPECT_FALSE(unanswered->paste);
    // Both attempts ended before the scan, so permission really is settled first.
    EXPECT_EQ(scans, 0);

    // Allowed, but the agent has ended meanwhile: nothing to do.
    TerminalControl::determiner() = [](const QString&, bool) {
        // A terminal app that is not running does not block the restart. It goes on to the scan,
        // which finds no such session and ends without a hand-off.
        return Access::notRunning;
    };
    EXPECT_FALSE(restart(s));
    EXPECT_EQ(scans, 1);
}

TEST_F(RestartHandOffTest, BusyOrUnknownAgentsAndMissingPanesAreNeverQuit) {
    AgentSession s = quittable("tmux", "");
    s.terminalBundle.reset();
    s.tmux = "/bin/false"; // list-panes fails: no pane
    s.busy.reset();
    rescanned = {s};
    auto unknown = restart(s);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->note, "Couldn't tell whether Claude Code in tmux is working, so it wasn't "
                             "restarted. Quit it when it's done and paste to continue.");
    EXPECT_TRUE(unknown->paste);

    // Only the scan's result changes here, while the session passed in keeps its unset busy state.
    // The restarter therefore goes by what it has just scanned and not by the row the user
    // clicked.
    rescanned[0].busy = true;
    auto working = restart(s);
    ASSERT_TRUE(working);
    EXPECT_EQ(working->note,
              "Claude Code in tmux is working, so it wasn't restarted. Try again when it's done.");
    // There is nothing to paste while the agent works, since the user is told to try again. With
    // an unknown state the command is handed over.
    EXPECT_FALSE(working->paste);

    rescanned[0].busy = false;
    auto pane = restart(s);
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->note,
              "Couldn't find the tmux pane for Claude Code in tmux, so it wasn't restarted.");
    EXPECT_EQ(::kill(s.pid, 0), 0);
    // None of the three attempts got as far as recording a session to resume.
    EXPECT_TRUE(ResumeLog::load(home + "/state").empty());
}

TEST_F(RestartHandOffTest, TerminalWithoutATabResumeIsReopenedWithAScript) {
    const QString log = home + "/fake.log";
    TestEnvironment::setEnv("RESTART_FAKE_LOG", log.toStdString());
    const QString kitty = home + "/bin/kitty";
    // The same fake is copied under kitty's name, because the path given to the session is what
    // gets opened.
    ASSERT_TRUE(QFile::copy(TestEnvironment::fake("x-terminal-emulator"), kitty));
    AgentSession s = quittable("kitty", kitty);
    rescanned = {s};
    EXPECT_FALSE(restart(s));
    // The terminal runs as its own process and may write after the restart has returned. The
    // closing 0x1e byte shows that its record is complete.
    ASSERT_TRUE(waitUntil([&] { return readFile(log).contains('\x1e'); }));
    // The record ends with a zero byte and then 0x1e. Cutting off the last byte and splitting at
    // zero bytes leaves one empty piece at the end, which the next line drops: one argument gives
    // two pieces and then one.
    QList<QByteArray> words = readFile(log).chopped(1).split('\0');
    words.removeLast();
    ASSERT_EQ(words.size(), 1) << "kitty takes the script as its only argument";
    EXPECT_TRUE(words[0].endsWith(".command"));
    EXPECT_TRUE(readFile(QString::fromUtf8(words[0])).contains(s.resumeCommand().toUtf8()));
    const auto logged = ResumeLog::load(home + "/state");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].id, "abc");

    // The terminal went away meanwhile.
    AgentSession gone = quittable("kitty", home + "/bin/removed/kitty");
    rescanned = {gone};
    auto failed = restart(gone);
    ASSERT_TRUE(failed);
    EXPECT_EQ(
        failed->note,
        "Claude Code in kitty quit, but kitty didn't open. Paste in its kitty tab to continue.");
    EXPECT_TRUE(failed->paste);
}

// A terminal the app cannot type into (a plain xterm, an editor's): a restart leaves the agent
// running and hands over its line; asked to, it moves it to a new window of the default terminal.
TEST_F(RestartHandOffTest, ATerminalItCannotTypeIntoIsNeverQuitUnlessANewWindowWasAskedFor) {
    // Each terminal gets a process of its own, so the check that the agent is still running
    // applies to that attempt.
    for (const auto& [terminal, program] : {std::pair<QString, QString>{"xterm", "/usr/bin/xterm"},
                                            {"Visual Studio Code", home + "/bin/code"}}) {
        AgentSession s = quittable(terminal, program);
        rescanned = {s};
        auto handOff = restart(s);
        ASSERT_TRUE(handOff);
        EXPECT_EQ(handOff->note, QString::fromUtf8("Corvane can\u2019t type into ") + terminal +
                                     ", so Claude Code in " + terminal +
                                     " was left running. Quit it there, then paste to continue, "
                                     "or choose Open in New Window.");
        EXPECT_TRUE(handOff->paste);
        EXPECT_FALSE(handOff->editor);
        EXPECT_FALSE(AgentSessionScanner::hasExited(s.pid)) << terminal.toStdString();
    }

    const QString log = home + "/fake.log";
    TestEnvironment::setEnv("RESTART_FAKE_LOG", log.toStdString());
    ASSERT_TRUE(QFile::copy(TestEnvironment::fake("x-terminal-emulator"),
                            home + "/bin/x-terminal-emulator"));
    AgentSession s = quittable("xterm", "/usr/bin/xterm");
    rescanned = {s};
    // No default terminal to open: nothing is quit.
    auto none = runTask(SessionRestarter::restart(s, {{"PATH", home + "/nowhere"}}, Clock::system(),
                                                  SessionRestarter::Where::newWindow));
    ASSERT_TRUE(none);
    EXPECT_FALSE(AgentSessionScanner::hasExited(s.pid));
    // With the fake on the search path the same session is now moved. The earlier failed attempt
    // left it fit to restart.
    EXPECT_FALSE(runTask(SessionRestarter::restart(s, {{"PATH", home + "/bin"}}, Clock::system(),
                                                   SessionRestarter::Where::newWindow)));
    EXPECT_TRUE(AgentSessionScanner::hasExited(s.pid));
    ASSERT_TRUE(waitUntil([&] { return readFile(log).contains('\x1e'); }));
    QList<QByteArray> words = readFile(log).chopped(1).split('\0');
    words.removeLast();
    // The default terminal takes -e and then the script, where kitty took the script alone.
    ASSERT_EQ(words.size(), 2);
    EXPECT_EQ(words[0], "-e");
    EXPECT_TRUE(readFile(QString::fromUtf8(words[1])).contains(s.resumeCommand().toUtf8()));
}

} // namespace
