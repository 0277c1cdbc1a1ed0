/*
 * Runs the scanner against live processes. A test installs copies of small fake programs under the
 * names of agents and terminals, starts them on a terminal or in a tmux server, waits until a scan
 * lists them and then checks the fields. Whether an agent is listed depends on the state it has
 * reached, so tests that expect one to be absent first wait until it is up.
 */
#include "SessionsTestKit.h"
#include "platform/ProcReader.h"
#include "sessions/AgentSessionScanner.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <ctime>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace SessionsTestKit;
namespace Scanner = AgentSessionScanner;

namespace {

// The environment member is what the scanner is told; what a started agent gets is passed to start
// separately. TearDown stops the pids in started, so a test pushes what it starts there. Agents in
// tmux end with their Tmux object instead.
class SessionScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = TestEnvironment::home();
        bin = home + "/bin";
        environment = Scanner::processEnvironment();
        environment["HOME"] = home;
    }
    void TearDown() override {
        for (pid_t pid : started)
            stop(pid);
    }

    std::vector<AgentSession> scan() { return Scanner::scan(home, environment, false); }

    // Sessions of the agents this test started (the machine may run others).
    std::vector<AgentSession> ours(const std::vector<AgentSession>& sessions) {
        std::vector<AgentSession> out;
        // A session that carries a program is judged by that path. Otherwise the executable of its
        // pid is looked up, and a process with none to read counts as foreign.
        for (const AgentSession& s : sessions)
            if (s.program ? s.program->front().startsWith(home)
                          : Scanner::executable(s.pid).value_or("").startsWith(home))
                out.push_back(s);
        return out;
    }

    // The count is a minimum, and the last result is returned even when the wait runs out, so
    // callers assert the exact size themselves.
    std::vector<AgentSession> waitFor(std::size_t count) {
        std::vector<AgentSession> found;
        waitUntil([&] {
            found = ours(scan());
            return found.size() >= count;
        });
        return found;
    }

    // Until that many copies of the program wait on their terminals, listed or not.
    bool waitForRunning(const QString& program, int count) {
        // Needed where one of the agents must stay unlisted: waitFor(1) could return before that
        // agent is up, and its absence would prove nothing.
        return waitUntil([&] {
            int up = 0;
            for (const auto& row : Scanner::processTable())
                up += Scanner::executable(row.pid) == program && row.tty &&
                      Scanner::ttyIsRaw(*row.tty) == true;
            return up == count;
        });
    }

    QString home, bin;
    Environment environment;
    std::vector<pid_t> started;
};

TEST_F(SessionScanTest, AgentInATmuxPaneNamesTheServerAndItsSocket) {
    const QString claude = install("agent-fake", bin, "claude");
    // The pid in the socket name keeps test runs at the same time from sharing a server.
    Tmux tmux("sessions-" + QString::number(::getpid()) + "-pane");
    ASSERT_TRUE(tmux.start({claude, "--resume", "abc-1"}));

    auto sessions = waitFor(1);
    ASSERT_EQ(sessions.size(), 1u);
    const AgentSession& s = sessions.front();
    EXPECT_EQ(s.harness, "claude-code");
    EXPECT_EQ(s.terminal, QString("tmux"));
    EXPECT_EQ(s.tmux, QString("/usr/bin/tmux"));
    EXPECT_EQ(s.tmuxSocket, (QStringList{"-L", tmux.socket()}));
    EXPECT_FALSE(s.terminalBundle);
    EXPECT_TRUE(s.tty.startsWith("/dev/pts/"));
    EXPECT_EQ(s.resume, AgentSession::Resume::session("abc-1"));
    EXPECT_TRUE(s.resumeCommand().endsWith("claude --resume abc-1"))
        << s.resumeCommand().toStdString();

    // The id must not move between scans: restarts find a session again by it.
    auto again = ours(scan());
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again.front().id(), s.id());
    EXPECT_EQ(again.front(), s);
}

TEST_F(SessionScanTest, AgentUnderAKnownTerminalNamesIt) {
    const QString kitty = install("sessions-terminal", bin, "kitty");
    const QString codex = install("agent-fake", bin, "codex");
    started.push_back(start({kitty, codex, "-C", home}));

    auto sessions = waitFor(1);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].harness, "codex");
    EXPECT_EQ(sessions[0].terminal, QString("kitty"));
    EXPECT_EQ(sessions[0].terminalBundle, kitty);
    EXPECT_FALSE(sessions[0].tmux);
    EXPECT_EQ(sessions[0].cwd, home);
    EXPECT_EQ(sessions[0].restartEffect(),
              "Restart quits it and resumes it in a new kitty window.");
}

TEST_F(SessionScanTest, AgentUnderAnUnknownTerminalIsListedWithoutOne) {
    const QString other = install("sessions-terminal", bin, "some-terminal");
    const QString opencode = install("agent-fake", bin, "opencode");
    const QString python = install("agent-fake", bin, "python3");
    started.push_back(start({other, opencode}));
    // The executable here is python3, so the harness has to come from the module name in the
    // arguments.
    started.push_back(start({other, python, "-m", "hermes_cli.main", "--resume", "h-7"}));

    auto sessions = waitFor(2);
    ASSERT_EQ(sessions.size(), 2u);
    // Descending order by harness puts opencode before hermes, so the checks below do not depend
    // on which process started first.
    std::sort(sessions.begin(), sessions.end(),
              [](const auto& a, const auto& b) { return a.harness > b.harness; });
    EXPECT_EQ(sessions[0].harness, "opencode");
    EXPECT_EQ(sessions[1].harness, "hermes");
    EXPECT_EQ(sessions[1].resume, AgentSession::Resume::session("h-7"));
    for (const AgentSession& s : sessions) {
        EXPECT_FALSE(s.terminal);
        EXPECT_FALSE(s.terminalBundle);
        EXPECT_FALSE(s.tmux);
    }
}

TEST_F(SessionScanTest, OnlyForegroundRawModeOuterAgentsAreListed) {
    const QString kitty = install("sessions-terminal", bin, "kitty");
    const QString claude = install("agent-fake", bin, "claude");
    const QString codex = install("agent-fake", bin, "codex");
    const QString hermes = install("agent-fake", bin, "hermes");
    const QString pids = home + "/pids";
    // This agent and the next must be left out: one runs in the background, the other has its
    // terminal in line mode. Both still write their pids to the shared file.
    started.push_back(
        start({kitty, claude}, {{"AGENT_FAKE_BACKGROUND", "1"}, {"AGENT_FAKE_PIDS", pids}}));
    started.push_back(start({kitty, codex}, {{"AGENT_FAKE_LINE", "1"}, {"AGENT_FAKE_PIDS", pids}}));
    // A Hermes agent that starts a Codex agent on its own terminal: only the outer one counts.
    started.push_back(
        start({kitty, hermes}, {{"AGENT_FAKE_SPAWN", codex}, {"AGENT_FAKE_PIDS", pids}}));
    // Four lines are due: claude, the first codex, hermes, and the codex that hermes starts.
    ASSERT_TRUE(waitUntil([&] {
        QFile file(pids);
        return file.open(QIODevice::ReadOnly) && file.readAll().count('\n') == 4;
    }));

    // Every agent has written its id, so each is in its final state: one scan judges them all.
    const auto sessions = ours(scan());
    ASSERT_EQ(sessions.size(), 1u) << sessions.back().harness.toStdString();
    EXPECT_EQ(sessions[0].harness, "hermes");
    EXPECT_EQ(sessions[0].terminal, QString("kitty"));
}

TEST_F(SessionScanTest, SessionsComeOldestFirst) {
    const QString kitty = install("sessions-terminal", bin, "kitty");
    const QString claude = install("agent-fake", bin, "claude");
    const QString pi = install("agent-fake", bin, "node");
    started.push_back(start({kitty, claude}));
    const auto first = waitFor(1);
    ASSERT_EQ(first.size(), 1u);
    // The kernel counts start times in clock ticks: the second starts on a later one.
    const std::uint64_t firstTick = ProcReader::stat(first.front().pid)->startTicks;
    // At 100 ticks a second, a first start at tick 5000 means waiting until the boot clock is past
    // 50.01 seconds. Two starts within one tick would have equal times and no certain order.
    ASSERT_TRUE(waitUntil([firstTick] {
        timespec now{};
        ::clock_gettime(CLOCK_BOOTTIME, &now);
        const double ticks = (now.tv_sec + now.tv_nsec / 1e9) * ProcReader::clockTicks();
        return ticks > static_cast<double>(firstTick) + 1;
    }));
    started.push_back(start({kitty, pi, home + "/lib/pi-coding-agent/dist/cli.js"}));
    auto sessions = waitFor(2);
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0].harness, "claude-code");
    EXPECT_EQ(sessions[1].harness, "pi");
    EXPECT_LT(sessions[0].started, sessions[1].started);
}

TEST_F(SessionScanTest, ProgramIsKeptOnlyWhenThePlainCommandIsNotOnThePath) {
    const QString kitty = install("sessions-terminal", bin, "kitty");
    const QString claude = install("agent-fake", bin, "claude");
    started.push_back(start({kitty, claude}));

    // This changes the scanner's PATH; the agent is already running. Without the bin folder a
    // plain claude would not be found, so the full path is kept.
    environment["PATH"] = "/usr/bin:/bin";
    auto sessions = waitFor(1);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].program, QStringList{claude});

    // With the bin folder on the path the bare command name is enough. As no session id is known,
    // the command ends in --resume alone.
    environment["PATH"] = bin + ":/usr/bin";
    sessions = waitFor(1);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_FALSE(sessions[0].program);
    ASSERT_TRUE(sessions[0].cwd);
    EXPECT_EQ(sessions[0].resumeCommand(),
              "cd -- " + Scanner::quoted(*sessions[0].cwd) + " && claude --resume");
}

TEST_F(SessionScanTest, OurAgentUnderAnotherHomeIsNotListed) {
    // Started with another HOME, an agent keeps its transcripts there, out of our sight.
    const QString claude = install("agent-fake", bin, "claude");
    Tmux mine("sessions-" + QString::number(::getpid()) + "-mine");
    Tmux other("sessions-" + QString::number(::getpid()) + "-other");
    ASSERT_TRUE(mine.start({claude, "--resume", "a1"}, {{"HOME", home}}));
    ASSERT_TRUE(other.start({claude, "--resume", "b1"}, {{"HOME", home + "/elsewhere"}}));
    // Both must be up first, or a single result could just mean that the other agent was late.
    ASSERT_TRUE(waitForRunning(claude, 2));
    const auto sessions = waitFor(1);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions.front().resume, AgentSession::Resume::session("a1"));
}

TEST_F(SessionScanTest, APiKeepingItsTranscriptsElsewhereIsNotListed) {
    const QString kitty = install("sessions-terminal", bin, "kitty");
    const QString pi = install("agent-fake", bin, "node");
    const QString cli = home + "/lib/pi-coding-agent/dist/cli.js";
    started.push_back(start({kitty, pi, cli}, {{"PI_CODING_AGENT_DIR", home + "/other-pi"}}));
    started.push_back(start({kitty, pi, cli}));
    ASSERT_TRUE(waitForRunning(pi, 2));
    const auto sessions = waitFor(1);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(Scanner::startedValue(sessions.front().pid, "PI_CODING_AGENT_DIR"), std::nullopt);
    // Ours when this app looks in the same folder.
    environment["PI_CODING_AGENT_DIR"] = home + "/other-pi";
    // The two agents trade places: the one with the other folder is now listed and the default one
    // is not, so the count stays at one.
    const auto moved = waitFor(1);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(Scanner::startedValue(moved.front().pid, "PI_CODING_AGENT_DIR"), home + "/other-pi");
}

TEST_F(SessionScanTest, AnotherUsersAgentIsNotListed) {
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to start a process as another user";
    // The other user must be able to run the copies, so they go in a folder that everyone can
    // enter, which also serves as HOME.
    const QString shared = sharedFolder();
    const QString kitty = install("sessions-terminal", shared, "kitty");
    const QString claude = install("agent-fake", shared, "claude");
    const pid_t theirs = start({kitty, claude}, {{"HOME", shared}}, 65534);
    started.push_back(theirs);
    const pid_t agent = childOf(theirs);
    ASSERT_GT(agent, 0);
    // Until the child has replaced itself with claude, its executable is still the terminal's, and
    // the scan below could pass without testing anything.
    ASSERT_TRUE(waitUntil([&] { return Scanner::executable(agent) == claude; }));
    // Goes through the whole scan, since ours keeps just the programs below the test home and
    // would hide an agent listed by mistake.
    for (const AgentSession& s : scan())
        EXPECT_FALSE(Scanner::executable(s.pid).value_or("").startsWith(shared));
    stop(theirs);
    // The process has been reaped and its pid may be reused, so TearDown must not signal it again.
    started.clear();
    QDir(shared).removeRecursively();
}

TEST_F(SessionScanTest, TmuxWhoseProgramOthersCanWriteIsNotTrusted) {
    const QString tmuxCopy = bin + "/tmux";
    QDir().mkpath(bin);
    ASSERT_TRUE(QFile::copy("/usr/bin/tmux", tmuxCopy));
    ::chmod(QFile::encodeName(tmuxCopy).constData(), 0777);
    const QString claude = install("agent-fake", bin, "claude");
    Tmux tmux("sessions-" + QString::number(::getpid()) + "-untrusted", tmuxCopy);
    ASSERT_TRUE(tmux.start({claude}));

    auto sessions = waitFor(1);
    ASSERT_EQ(sessions.size(), 1u);
    // The agent itself is still listed; what is left out is the tmux program, the terminal name
    // and the socket.
    EXPECT_FALSE(sessions[0].tmux);
    EXPECT_FALSE(sessions[0].terminal);
    EXPECT_TRUE(sessions[0].tmuxSocket.isEmpty());
}

} // namespace
