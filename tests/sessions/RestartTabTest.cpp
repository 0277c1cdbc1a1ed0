#include "SessionsTestKit.h"
#include "sessions/AgentSessionScanner.h"
#include "sessions/RestartController.h"
#include "sessions/SessionRestart.h"
#include "sessions/SessionRestarter.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace SessionsTestKit;
namespace Scanner = AgentSessionScanner;
using Resumed = SessionRestart::Resumed;

namespace {

// Whether the process has SIGTERM among its ignored signals (/proc/<pid>/status).
bool ignoresTermination(pid_t pid) {
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigIgn:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

class RecordingPasteboard : public Pasteboard {
public:
    void setText(const QString& text) override { texts << text; }
    QStringList texts;
};

// The runs a recording fake made: one list of arguments per run.
std::vector<QStringList> runs(const QString& log) {
    QFile f(log);
    f.open(QIODevice::ReadOnly);
    std::vector<QStringList> out;
    for (const QByteArray& run : f.readAll().split('\x1e')) {
        if (run.isEmpty())
            continue;
        QStringList words;
        for (const QByteArray& word : run.split('\0'))
            words << QString::fromUtf8(word);
        words.removeLast(); // after the last NUL
        out.push_back(words);
    }
    return out;
}

class RestartTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = TestEnvironment::home();
        bin = home + "/bin";
        log = home + "/fake.log";
        TestEnvironment::setEnv("RESTART_FAKE_LOG", QString(log).toStdString());
        saved = SessionRestart::tools();
        // The last key into the terminal's windows, for the stand-in of WezTerm's command line.
        input = home + "/input-at";
        keysAt(QDateTime::currentSecsSinceEpoch() - 100);
        TestEnvironment::setEnv("RESTART_FAKE_INPUT_AT", QString(input).toStdString());
    }
    void TearDown() override {
        SessionRestarter::hooks() = {};
        SessionRestart::tools() = saved;
        // An interactive shell ignores SIGTERM; the fake terminal passes a hang-up on.
        for (pid_t pid : started) {
            ::kill(pid, SIGHUP);
            stop(pid);
        }
    }

    // A waiting interactive shell on a new terminal of the fake terminal app at `terminal`.
    AgentSession shellUnder(const QString& terminal) {
        started.push_back(start({terminal, "/bin/bash", "--norc", "--noprofile", "-i"}));
        const pid_t shell = childOf(started.back());
        AgentSession session;
        waitUntil([&] {
            const auto table = Scanner::processTable();
            if (!table.contains(shell) || !table.value(shell).tty)
                return false;
            session.tty = *table.value(shell).tty;
            tty = SessionRestart::terminalOf(shell);
            return SessionRestart::foregroundShell(tty, table).has_value();
        });
        session.harness = "claude-code";
        session.terminalBundle = terminal;
        session.resume = AgentSession::Resume::session("abc");
        session.program = QStringList{"claude"};
        return session;
    }

    void keysAt(qint64 second) { writeFile(input, QByteArray::number(second)); }

    // The fake agent on "def", started from an interactive shell in a tab of the fake terminal
    // under WezTerm's name, with the stand-in of its command line beside it; once the scan sees
    // it idle. The agent ends `slowExit` milliseconds after it is asked to quit, and makes `mark`
    // then.
    std::optional<AgentSession> agentInWezTerm(const QString& mark,
                                               const QString& slowExit = "2000") {
        const QString gui = install("sessions-terminal", bin, "wezterm-gui");
        QFile::remove(bin + "/wezterm");
        EXPECT_TRUE(QFile::copy(TestEnvironment::fake("wezterm"), bin + "/wezterm"));
        const QString claude = install("agent-fake", bin, "claude");
        writeFile(home + "/.claude/projects/p/def.jsonl");
        writeFile(home + "/tab.rc", "HISTFILE=\n" + claude.toUtf8() + " --session-id def\n");
        started.push_back(start({gui, "/bin/bash", "--rcfile", home + "/tab.rc", "-i"},
                                {{"AGENT_FAKE_CLAUDE_DIR", home + "/.claude"},
                                 {"AGENT_FAKE_LOG", home + "/agent.log"},
                                 {"AGENT_FAKE_SLOW_EXIT", slowExit},
                                 {"AGENT_FAKE_TERM_MARK", mark}}));
        TestEnvironment::setEnv("RESTART_FAKE_CLIENT_PID",
                                QByteArray::number(started.back()).toStdString());
        Environment environment = Scanner::processEnvironment();
        environment["HOME"] = home;
        std::optional<AgentSession> found;
        waitUntil(
            [&] {
                for (const AgentSession& s : Scanner::scan(home, environment, true))
                    if (s.resume == AgentSession::Resume::session("def") && s.busy == false &&
                        s.terminalBundle == gui)
                        found = s;
                return found.has_value();
            },
            std::chrono::milliseconds(10000));
        return found;
    }

    QString home, bin, log, input;
    SessionRestart::Terminal tty; // the shell's
    SessionRestart::Tools saved;
    std::vector<pid_t> started;
};

TEST_F(RestartTabTest, WezTermGetsTheLineThroughItsCommandLine) {
    const QString gui = install("sessions-terminal", bin, "wezterm-gui");
    const QString tool = bin + "/wezterm";
    ASSERT_TRUE(QFile::copy(TestEnvironment::fake("wezterm"), tool));
    AgentSession session = shellUnder(gui);
    ASSERT_FALSE(session.tty.isEmpty());
    const pid_t app = started.back();
    TestEnvironment::setEnv("RESTART_FAKE_CLIENT_PID", QByteArray::number(app).toStdString());
    const QString panes = "[{\"tty_name\":\"/dev/pts/999\",\"pane_id\":1},{\"tty_name\":\"" +
                          session.tty + "\",\"pane_id\":7}]";
    TestEnvironment::setEnv("RESTART_FAKE_PANES", panes.toStdString());
    EXPECT_EQ(SessionRestart::terminalApp(childOf(app), gui), app);
    EXPECT_EQ(SessionRestart::terminalApp(childOf(app), "/usr/bin/kitty"), std::nullopt);

    // No key since the one before the quit: the line is sent.
    const qint64 before = QDateTime::currentSecsSinceEpoch() - 50;
    EXPECT_EQ(SessionRestart::resumeInTab(session, tty, app, before), Resumed::started);
    const auto calls = runs(log);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], (QStringList{"cli", "list", "--format", "json"}));
    EXPECT_EQ(calls[1], (QStringList{"cli", "list-clients", "--format", "json"}));
    EXPECT_EQ(calls[2], (QStringList{"cli", "send-text", "--pane-id", "7", "--no-paste",
                                     session.resumeCommand() + "\r"}));

    // A key came later, or it cannot tell (its app unknown, or not among the clients): nothing
    // is sent.
    struct Case {
        const char* name;
        std::optional<qint32> app;
        qint64 keysAt;
        Resumed resumed;
    };
    for (const Case& c : {Case{"key later", app, before + 1, Resumed::keysPressed},
                          Case{"no app", std::nullopt, before - 1, Resumed::failed},
                          Case{"another app", app + 100000, before - 1, Resumed::failed}}) {
        QFile::remove(log);
        keysAt(c.keysAt);
        EXPECT_EQ(SessionRestart::resumeInTab(session, tty, c.app, before), c.resumed) << c.name;
        for (const QStringList& call : runs(log))
            EXPECT_NE(call.value(1), "send-text") << c.name;
    }
    keysAt(before);
    EXPECT_EQ(SessionRestart::tabKeyAt(session, app), before);

    // No object for the tty, or a pane id that is not an integer: nothing is sent.
    for (const QString& panes :
         {QString("[]"), "[{\"tty_name\":\"" + session.tty + "\",\"pane_id\":\"7\"}]",
          QString("{\"tty_name\":1}"), QString("[1]"), QString("garbage")}) {
        QFile::remove(log);
        TestEnvironment::setEnv("RESTART_FAKE_PANES", QString(panes).toStdString());
        EXPECT_EQ(SessionRestart::resumeInTab(session, tty, app, before), Resumed::failed)
            << panes.toStdString();
        EXPECT_EQ(runs(log).size(), 1u);
    }
}

// The user types into the agent's WezTerm tab while the agent quits: the keys land on the
// shell's line once the agent is gone, so the resume line is not sent after them, also when a
// key came in the same second just before the quit (WezTerm tells seconds). With no key
// meanwhile it is sent.
TEST_F(RestartTabTest, KeysTypedIntoWezTermWhileTheAgentQuitsAreLeftAloneOnTheShellsLine) {
    enum class Keys { whileQuitting, none, justBeforeAndAfter };
    for (const Keys keys : {Keys::whileQuitting, Keys::none, Keys::justBeforeAndAfter}) {
        SCOPED_TRACE(int(keys));
        const bool typing = keys != Keys::none;
        const bool sameSecond = keys == Keys::justBeforeAndAfter;
        const QString mark = home + "/terminated-" + QString::number(int(keys));
        auto session = agentInWezTerm(mark, sameSecond ? "50" : "2000");
        ASSERT_TRUE(session);
        TestEnvironment::setEnv(
            "RESTART_FAKE_PANES",
            ("[{\"tty_name\":\"" + session->tty + "\",\"pane_id\":3}]").toStdString());
        QFile::remove(log);
        SessionRestarter::hooks().home = home;
        SessionRestarter::hooks().resumeLogDirectory = home + "/state";
        auto pasteboard = std::make_shared<RecordingPasteboard>();
        RestartController::Services services;
        services.home = home;
        services.pasteboard = pasteboard;
        services.ledgerDirectory = home + "/state";
        RestartController controller(services);
        if (sameSecond) {
            // Early in a second, so that the quit and the key after it most likely come in it.
            ASSERT_TRUE(waitUntil([] { return QDateTime::currentMSecsSinceEpoch() % 1000 < 100; }));
            keysAt(QDateTime::currentSecsSinceEpoch());
            controller.restartSession(*session);
            ASSERT_TRUE(waitUntil([&] { return Scanner::hasExited(session->pid); }));
            keysAt(QDateTime::currentSecsSinceEpoch());
        } else {
            controller.restartSession(*session);
            ASSERT_TRUE(waitUntil([&] { return QFile::exists(mark); }, std::chrono::seconds(10)));
            if (typing)
                keysAt(QDateTime::currentSecsSinceEpoch());
            ASSERT_FALSE(Scanner::hasExited(session->pid)) << "the test came too late";
        }
        ASSERT_TRUE(waitUntil([&] { return controller.restartingSessions().empty(); },
                              std::chrono::seconds(20)));

        QStringList sent;
        for (const QStringList& call : runs(log))
            if (call.value(1) == "send-text")
                sent << call.last();
        if (typing) {
            EXPECT_EQ(controller.restartNote(),
                      QString("Claude Code in WezTerm quit, but keys were pressed in WezTerm "
                              "meanwhile, so nothing was typed into its tab. Paste there to "
                              "continue. Its resume command is copied."));
            EXPECT_EQ(pasteboard->texts, QStringList{session->resumeCommand()});
            EXPECT_TRUE(sent.isEmpty()) << sent.join("|").toStdString();
        } else {
            EXPECT_EQ(controller.restartNote(), std::nullopt);
            EXPECT_EQ(sent, QStringList{session->resumeCommand() + "\r"});
        }
        keysAt(QDateTime::currentSecsSinceEpoch() - 100);
    }
}

TEST_F(RestartTabTest, ScriptableTerminalsGetTheirScriptTheTtyAndTheLine) {
    const QString app = bin + "/Terminal.app";
    QDir().mkpath(app + "/Contents/MacOS");
    const QString terminal = install("sessions-terminal", app + "/Contents/MacOS", "Terminal");
    SessionRestart::tools().osascript = TestEnvironment::fake("osascript");
    AgentSession session = shellUnder(terminal);
    session.terminalBundle = app;

    EXPECT_EQ(SessionRestart::resumeInTab(session, tty, std::nullopt, 0), Resumed::started);
    auto calls = runs(log);
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].size(), 4);
    EXPECT_EQ(calls[0][0], "-e");
    EXPECT_EQ(calls[0][1], SessionRestart::tabScripts().at("Terminal.app"));
    EXPECT_TRUE(
        calls[0][1].startsWith("on run argv\n    tell application id \"com.apple.Terminal\""));
    EXPECT_TRUE(calls[0][1].contains("do script (item 2 of argv) in t"));
    EXPECT_EQ(calls[0][2], session.tty);
    EXPECT_EQ(calls[0][3], session.resumeCommand());

    TestEnvironment::setEnv("RESTART_FAKE_OUTPUT", "not found");
    EXPECT_EQ(SessionRestart::resumeInTab(session, tty, std::nullopt, 0), Resumed::failed);
}

TEST_F(RestartTabTest, TabResumeRefusesWhatItCannotType) {
    SessionRestart::tools().osascript = TestEnvironment::fake("osascript");
    AgentSession session;
    session.harness = "claude-code";
    session.tty = "/dev/pts/999";
    for (const QString& bundle : {QString("/x/kitty"), QString("/Applications/Warp.app")}) {
        session.terminalBundle = bundle;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(SessionRestart::resumeInTab(session, tty, std::nullopt, 0), Resumed::failed);
        EXPECT_LT(clock.elapsed(), 1000) << "no wait for a shell";
    }
    session.terminalBundle = "/Applications/iTerm.app";
    session.tmux = "/usr/bin/tmux";
    EXPECT_EQ(SessionRestart::resumeInTab(session, tty, std::nullopt, 0), Resumed::failed);
    EXPECT_TRUE(runs(log).empty());

    EXPECT_EQ(SessionRestart::tabScripts().at("iTerm.app"),
              SessionRestart::tabScripts().at("iTerm2.app"));
    EXPECT_TRUE(SessionRestart::tabScripts().at("Ghostty.app").contains("send key \"enter\" to t"));
}

TEST(SessionRestartTest, TypeableRejectsControlCharacters) {
    EXPECT_TRUE(SessionRestart::typeable(QString::fromUtf8("claude --resume \u00e9t\u00e9")));
    for (const char16_t c : {u'\t', u'\n', char16_t(0x7f), char16_t(0x85), char16_t(0)})
        EXPECT_FALSE(SessionRestart::typeable(QString("a") + QChar(c))) << int(c);
}

TEST(SessionRestartTest, ChildRunnerAnswersOnlyForACleanExit) {
    EXPECT_EQ(SessionRestart::run("/bin/echo", {"hi"}), QString("hi\n"));
    EXPECT_FALSE(SessionRestart::run("/bin/sh", {"-c", "echo out; exit 1"}));
    EXPECT_FALSE(SessionRestart::run("/nonexistent/tool", {}));
    EXPECT_FALSE(SessionRestart::run("sh", {"-c", "true"})) << "only a path runs";
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(SessionRestart::run("/bin/sleep", {"30"}, 0.5));
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_EQ(SessionRestart::run("/bin/sh", {"-c", "printf '\\377ok'"}),
              QString(QChar(0xFFFD)) + "ok");
}

TEST(SessionRestartTest, StopAnswersForGoneAndStubbornProcesses) {
    AgentSession session;
    session.pid = 0x3ffffff0; // beyond any real pid
    EXPECT_TRUE(SessionRestart::stop(session));

    // The session as a scan sees it: the id and the start time.
    auto scanned = [&session](pid_t pid) {
        session.pid = pid;
        session.started = Scanner::processTable().value(pid).started;
    };
    const pid_t sleeper = start({"/bin/sleep", "30"});
    scanned(sleeper);
    std::thread reaper([sleeper] { ::waitpid(sleeper, nullptr, 0); });
    EXPECT_TRUE(SessionRestart::stop(session));
    reaper.join();

    const auto saved = SessionRestart::timing();
    SessionRestart::timing().stopProbes = 3;
    const pid_t stubborn = start({"/bin/sh", "-c", "trap '' TERM; while :; do sleep 1; done"});
    ASSERT_TRUE(waitUntil([stubborn] { return ignoresTermination(stubborn); }));
    scanned(stubborn);
    EXPECT_FALSE(SessionRestart::stop(session));
    EXPECT_EQ(::kill(stubborn, 0), 0);
    ::kill(stubborn, SIGKILL);
    ::waitpid(stubborn, nullptr, 0);

    // One that quits but whose parent does not reap it (tmux can miss the child signal) has
    // quit all the same, though signals still reach its zombie.
    const pid_t unreaped = start({"/bin/sleep", "30"});
    scanned(unreaped);
    EXPECT_TRUE(SessionRestart::stop(session));
    EXPECT_EQ(::kill(unreaped, 0), 0);
    EXPECT_TRUE(Scanner::hasExited(unreaped));
    ::waitpid(unreaped, nullptr, 0);
    EXPECT_TRUE(Scanner::hasExited(unreaped));

    // The agent the scan saw is gone and its id now names another program of the user: that
    // one is never signalled, and the agent counts as quit.
    const pid_t other = start({"/bin/sleep", "30"});
    scanned(other);
    session.started -= 60;
    EXPECT_TRUE(SessionRestart::stop(session));
    EXPECT_FALSE(Scanner::hasExited(other));
    SessionRestart::timing() = saved;
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
}

TEST(SessionRestartTest, ForegroundShellRules) {
    const uid_t me = ::getuid();
    SessionRestart::Terminal tty;
    tty.tty = "/dev/pts/500";
    tty.number = 0x881f4;
    auto table = [&](qint32 pid, quint32 uid, qint32 pgid = -1) {
        QHash<qint32, Scanner::Process> t;
        Scanner::Process p;
        p.pid = pid;
        p.pgid = pgid < 0 ? pid : pgid;
        p.tpgid = p.pgid;
        p.uid = uid;
        p.tty = tty.tty;
        p.ttyNumber = tty.number;
        t.insert(pid, p);
        return t;
    };
    // The rows stand for processes on that terminal.
    const auto onIt = [](const Scanner::Process&) {
        return true;
    };
    const QString script = TestEnvironment::home() + "/wait.sh";
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("sleep 3\n");
    }
    struct Case {
        QStringList argv;
        bool expected;
        QString running; // the program name of the process once it runs what it will
    };
    const Case cases[] = {
        {{"/bin/bash", "--norc", script}, true, "/bin/bash"},
        // A login shell whose program name begins with a dash.
        {{"/bin/bash", "-c", "exec -a -bash /bin/bash --norc --noprofile " + script},
         true,
         "-bash"},
        {{"/bin/bash", "--login", script}, true, "/bin/bash"},
        {{"/bin/bash", "-lc", "sleep 3; true"}, false, "/bin/bash"},
        {{"/bin/sh", "-c", "sleep 3; true"}, false, "/bin/sh"},
        {{"/bin/sleep", "30"}, false, "/bin/sleep"},
    };
    for (const Case& c : cases) {
        const pid_t pid = start(c.argv);
        ASSERT_TRUE(waitUntil([&] {
            const auto words = Scanner::arguments(pid);
            return words && !words->isEmpty() && words->front() == c.running;
        }));
        EXPECT_EQ(SessionRestart::foregroundShell(tty, table(pid, me), onIt).has_value(),
                  c.expected)
            << c.argv.join(' ').toStdString();
        EXPECT_FALSE(SessionRestart::foregroundShell(tty, table(pid, me + 1), onIt));
        EXPECT_FALSE(SessionRestart::foregroundShell(tty, table(pid, me, pid + 1), onIt));
        auto two = table(pid, me);
        auto other = table(pid + 100000, me).value(pid + 100000);
        other.pgid = other.tpgid = pid;
        two.insert(other.pid, other);
        EXPECT_FALSE(SessionRestart::foregroundShell(tty, two, onIt));
        stop(pid);
    }
}

// A container (or a chroot with a devpts of its own) numbers its terminals from 0 too: a
// program in the foreground of its pts/N is not in the foreground of ours.
TEST_F(RestartTabTest, APtyOfAnotherNameSpaceWithTheSameNumberIsAnotherTerminal) {
    // Rootless, as a user's toolbox runs: a user name space of its own maps this user to root.
    const QStringList unshare =
        ::getuid() == 0 ? QStringList{"unshare", "-m"} : QStringList{"unshare", "-Urm"};
    if (run(unshare + QStringList{"true"}) != 0)
        GTEST_SKIP() << "no mount name space here";
    const QString gui = install("sessions-terminal", bin, "wezterm-gui");
    AgentSession session = shellUnder(gui);
    ASSERT_NE(tty.number, 0u);
    const int number = session.tty.section('/', -1).toInt();
    // Its own devpts, with terminals 0 to N each running a program in the foreground; its tmux
    // server's id is written out, to end it from here.
    const QString socket = home + "/pty-space";
    const QString server = home + "/pty-space.pid";
    const QString script = "mount -t devpts -o newinstance,ptmxmode=0666 devpts /dev/pts && "
                           "mount --bind /dev/pts/ptmx /dev/ptmx && tmux -S " +
                           socket + " new-session -d /bin/sleep 300 && for i in $(seq " +
                           QString::number(number) + "); do tmux -S " + socket +
                           " new-window -d /bin/sleep 300; done && tmux -S " + socket +
                           " display-message -p '#{pid}' > " + server;
    auto killed = qScopeGuard([&] {
        if (const int pid = readFile(server).trimmed().toInt(); pid > 0)
            ::kill(pid, SIGTERM);
    });
    if (run(unshare + QStringList{"/bin/sh", "-c", script}) != 0)
        GTEST_SKIP() << "no devpts of its own can be mounted here";
    bool collides = false;
    ASSERT_TRUE(waitUntil([&] {
        for (const Scanner::Process& p : Scanner::processTable())
            if (p.ttyNumber == tty.number && p.pgid == p.tpgid &&
                !SessionRestart::onTerminal(p, tty))
                collides = true;
        return collides;
    })) << "no program of the other name space on "
        << session.tty.toStdString();

    EXPECT_TRUE(SessionRestart::foregroundShell(tty, Scanner::processTable()));
    EXPECT_TRUE(SessionRestart::shellSettled(tty, std::nullopt, std::nullopt));
}

} // namespace
