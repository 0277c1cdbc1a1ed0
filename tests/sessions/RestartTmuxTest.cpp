#include "SessionsTestKit.h"
#include "sessions/AgentSessionScanner.h"
#include "sessions/RestartController.h"
#include "sessions/ResumeLog.h"
#include "sessions/SessionRestart.h"
#include "sessions/SessionRestarter.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace SessionsTestKit;
namespace Scanner = AgentSessionScanner;

namespace {

class RecordingPasteboard : public Pasteboard {
public:
    void setText(const QString& text) override { texts << text; }
    QStringList texts;
};

class RestartTmuxTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = TestEnvironment::home();
        bin = home + "/bin";
        log = home + "/agent.log";
        environment = Scanner::processEnvironment();
        environment["HOME"] = home;
        TestEnvironment::setEnv("AGENT_FAKE_LOG", QString(log).toStdString());
        TestEnvironment::setEnv("AGENT_FAKE_CLAUDE_DIR", QString(home + "/.claude").toStdString());
        QDir().mkpath(home + "/.claude/projects/p");
        for (const char* id : {"abc", "def", "ghi", "ledger1"})
            QFile(home + "/.claude/projects/p/" + id + ".jsonl").open(QIODevice::WriteOnly);
        claude = install("agent-fake", bin, "claude");
        SessionRestarter::hooks() = {};
        SessionRestarter::hooks().home = home;
        SessionRestarter::hooks().resumeLogDirectory = home + "/state";
        // The restart's look for the conversation opened elsewhere sees only agents run from this
        // home: the machine is shared, and another test's agent seen as it ends (its home no
        // longer readable) may hold any conversation.
        SessionRestarter::hooks().scan = [this](const QString& in, const Environment& values) {
            std::vector<AgentSession> found = Scanner::scan(in, values, false);
            std::erase_if(found, [this](const AgentSession& s) {
                return !Scanner::executable(s.pid).value_or("").startsWith(home);
            });
            return found;
        };
        savedTiming = SessionRestart::timing();
    }
    void TearDown() override {
        SessionRestarter::hooks() = {};
        SessionRestart::timing() = savedTiming;
    }

    QString socketName(const char* role) {
        return "restart-" + QString::number(::getpid()) + "-" + role;
    }

    // The idle session of our fake agent, once the scan sees it.
    std::optional<AgentSession> waitForSession(const QString& id) {
        std::optional<AgentSession> found;
        waitUntil(
            [&] {
                for (const AgentSession& s : Scanner::scan(home, environment, true))
                    if (s.resume == AgentSession::Resume::session(id) && s.busy == false &&
                        Scanner::executable(s.pid).value_or("").startsWith(home))
                        found = s;
                return found.has_value();
            },
            std::chrono::milliseconds(10000));
        return found;
    }

    // A shell in `tmux` where the user starts our fake agent on "def". No history file: the
    // shell would write it into the removed home after the test.
    ::testing::AssertionResult startFromShell(Tmux& tmux) {
        if (!tmux.start({"/bin/bash", "--norc", "--noprofile", "-i"}, {{"HISTFILE", ""}}))
            return ::testing::AssertionFailure() << "no shell in tmux";
        if (run({"tmux", "-L", tmux.socket(), "send-keys", "-l", claude + " --session-id def"}) !=
                0 ||
            run({"tmux", "-L", tmux.socket(), "send-keys", "Enter"}) != 0)
            return ::testing::AssertionFailure() << "the agent's line was not typed";
        return ::testing::AssertionSuccess();
    }

    QStringList logLines() {
        QFile f(log);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // The agent quit, and keys came on the shell's line after it: nothing was typed, the note
    // says so, and the line still ends in what the user typed.
    void expectTheKeysLeftOnTheShellsLine(RestartController& controller, Tmux& tmux) {
        EXPECT_EQ(controller.restartNote(),
                  QString("Claude Code in tmux quit, but keys were pressed in tmux meanwhile, so "
                          "nothing was typed into its pane. Paste there to continue. Its resume "
                          "command is copied."));
        EXPECT_EQ(logLines(), QStringList{"--session-id def"});
        QString screen;
        ASSERT_TRUE(waitUntil([&] {
            screen = tmuxOutput(tmux.socket(), {"capture-pane", "-p", "-t", "%0"});
            return screen.endsWith("echo typed");
        })) << screen.toStdString();
    }

    QString tmuxOutput(const QString& socket, const QStringList& words) {
        return SessionRestart::run("/usr/bin/tmux", QStringList{"-L", socket} + words)
            .value_or("<failed>")
            .trimmed();
    }

    // The controller's services over this test's home and the agents' environment; what it copies
    // lands in `pasteboard`.
    RestartController::Services machine() {
        RestartController::Services services;
        services.home = home;
        services.pasteboard = pasteboard;
        services.ledgerDirectory = home + "/state";
        services.harnessEnvironment = [this]() -> QCoro::Task<Environment> {
            co_return environment;
        };
        return services;
    }

    void restartWhileOpenedElsewhere(const std::function<void()>& openElsewhere,
                                     const QString& where, const QString& line);

    QString home, bin, log, claude;
    Environment environment;
    SessionRestart::Timing savedTiming;
    std::shared_ptr<RecordingPasteboard> pasteboard = std::make_shared<RecordingPasteboard>();
};

TEST_F(RestartTmuxTest, AgentThatIsThePanesProcessIsResumedInTheSamePane) {
    Tmux tmux(socketName("dead"));
    ASSERT_TRUE(tmux.start({claude, "--session-id", "abc"}));
    auto session = waitForSession("abc");
    ASSERT_TRUE(session);
    ASSERT_EQ(session->tmuxSocket, (QStringList{"-L", tmux.socket()}));
    const auto pane = SessionRestart::tmuxPane(*session);
    ASSERT_TRUE(pane);

    const auto handOff = runTask(SessionRestarter::restart(*session, environment));
    EXPECT_FALSE(handOff) << handOff->note.toStdString();

    ASSERT_TRUE(waitUntil([&] { return logLines().size() >= 2; }, std::chrono::milliseconds(10000)))
        << logLines().join("|").toStdString();
    EXPECT_EQ(logLines()[0], "--session-id abc");
    EXPECT_EQ(logLines()[1], "--resume abc");
    // The same pane, with the agent alive in it and the pane option put back (it was unset).
    EXPECT_EQ(tmuxOutput(tmux.socket(),
                         {"display-message", "-p", "-t", *pane, "#{pane_id} #{pane_dead}"}),
              *pane + " 0");
    EXPECT_EQ(
        tmuxOutput(tmux.socket(), {"show-options", "-p", "-v", "-t", *pane, "remain-on-exit"}), "");
    const auto logged = ResumeLog::load(home + "/state");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].id, "abc");
    EXPECT_EQ(logged[0].tty, session->tty);
    // Gone, or a zombie when tmux missed its exit signal.
    EXPECT_TRUE(Scanner::hasExited(session->pid));
}

TEST_F(RestartTmuxTest, AgentStartedFromAShellIsTypedBackIntoIt) {
    Tmux tmux(socketName("live"));
    ASSERT_TRUE(startFromShell(tmux));
    auto session = waitForSession("def");
    ASSERT_TRUE(session);

    const auto handOff = runTask(SessionRestarter::restart(*session, environment));
    EXPECT_FALSE(handOff) << handOff->note.toStdString();
    ASSERT_TRUE(
        waitUntil([&] { return logLines().size() >= 2; }, std::chrono::milliseconds(30000)));
    EXPECT_EQ(logLines()[1], "--resume def");
}

// The user's terminal: a client attached to the server, itself in a pane of a second server, so
// what is sent to the outer pane comes into the session as a person's keys do.
std::unique_ptr<Tmux> attachUser(const Tmux& server, const QString& socket) {
    auto user = std::make_unique<Tmux>(socket);
    if (!user->start({"/usr/bin/env", "-u", "TMUX", "tmux", "-L", server.socket(), "attach"}) ||
        !waitUntil([&] {
            return SessionRestart::run("/usr/bin/tmux", {"-L", server.socket(), "list-clients",
                                                         "-F", "x"}) == QString("x\n");
        }))
        return nullptr;
    return user;
}

// The user types into the pane while its agent quits: the keys land on the shell's line once the
// agent is gone, so the resume line is not typed after them, and what they typed stays there.
TEST_F(RestartTmuxTest, KeysTypedWhileTheAgentQuitsAreLeftAloneOnTheShellsLine) {
    const QString mark = home + "/terminated";
    TestEnvironment::setEnv("AGENT_FAKE_SLOW_EXIT", "2000");
    TestEnvironment::setEnv("AGENT_FAKE_TERM_MARK", mark.toStdString());
    Tmux tmux(socketName("typed"));
    ASSERT_TRUE(startFromShell(tmux));
    const auto user = attachUser(tmux, socketName("user"));
    ASSERT_TRUE(user);
    auto session = waitForSession("def");
    ASSERT_TRUE(session);

    RestartController controller(machine());
    controller.restartSession(*session);
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(mark); }, std::chrono::milliseconds(10000)));
    // tmux tells seconds: a key in the second of the last one before the quit is not told apart.
    const qint64 last = SessionRestart::lastKeyAt(*session, "%0").value_or(0);
    ASSERT_TRUE(waitUntil([last] { return QDateTime::currentSecsSinceEpoch() > last; }));
    ASSERT_FALSE(Scanner::hasExited(session->pid)) << "the test came too late";
    ASSERT_EQ(run({"tmux", "-L", user->socket(), "send-keys", "-l", "echo typed"}), 0);
    ASSERT_TRUE(waitUntil([&] { return controller.restartingSessions().empty(); },
                          std::chrono::milliseconds(15000)));

    EXPECT_EQ(pasteboard->texts, QStringList{session->resumeCommand()});
    expectTheKeysLeftOnTheShellsLine(controller, tmux);
}

// A key into the agent just before the quit and one on the shell's line once the agent is gone,
// in one second, which is all tmux tells: the second one still keeps the line from being typed.
TEST_F(RestartTmuxTest, AKeyInTheSecondOfTheLastOneBeforeTheQuitIsLeftAlone) {
    TestEnvironment::setEnv("AGENT_FAKE_SLOW_EXIT", "50");
    Tmux tmux(socketName("second"));
    ASSERT_TRUE(startFromShell(tmux));
    const auto user = attachUser(tmux, socketName("second-user"));
    ASSERT_TRUE(user);
    auto session = waitForSession("def");
    ASSERT_TRUE(session);

    // Early in a second, so that the quit and the key after it most likely come in the same one.
    RestartController controller(machine());
    ASSERT_TRUE(waitUntil([] { return QDateTime::currentMSecsSinceEpoch() % 1000 < 100; }));
    ASSERT_EQ(run({"tmux", "-L", user->socket(), "send-keys", "-l", "x"}), 0);
    controller.restartSession(*session);
    ASSERT_TRUE(waitUntil([&] { return Scanner::hasExited(session->pid); }));
    ASSERT_EQ(run({"tmux", "-L", user->socket(), "send-keys", "-l", "echo typed"}), 0);
    ASSERT_TRUE(waitUntil([&] { return controller.restartingSessions().empty(); },
                          std::chrono::milliseconds(15000)));

    expectTheKeysLeftOnTheShellsLine(controller, tmux);
}

// A key into the agent after the restart began, as it looks at the agent's state: someone types
// at it, so it is not quit, and the pane is left as it was.
TEST_F(RestartTmuxTest, AKeyWhileTheRestartLooksAtTheAgentKeepsItRunning) {
    Tmux tmux(socketName("draft"));
    ASSERT_TRUE(startFromShell(tmux));
    const auto user = attachUser(tmux, socketName("draft-user"));
    ASSERT_TRUE(user);
    auto session = waitForSession("def");
    ASSERT_TRUE(session);
    const auto scan = SessionRestarter::hooks().scan;
    std::atomic<bool> typed{false};
    const QString socket = user->socket();
    SessionRestarter::hooks().scan = [&typed, scan, socket](const QString& in,
                                                            const Environment& values) {
        if (!typed.exchange(true))
            SessionRestart::run("/usr/bin/tmux", {"-L", socket, "send-keys", "-l", "draft"});
        return scan(in, values);
    };

    const auto handOff = runTask(SessionRestarter::restart(*session, environment));
    ASSERT_TRUE(handOff);
    EXPECT_TRUE(typed);
    EXPECT_EQ(handOff->note, "Keys were pressed in tmux just now, so Claude Code in tmux wasn't "
                             "restarted. Try again when the typing is done.");
    EXPECT_FALSE(handOff->quit);
    EXPECT_FALSE(Scanner::hasExited(session->pid));
    EXPECT_EQ(logLines(), QStringList{"--session-id def"});
    EXPECT_EQ(tmuxOutput(tmux.socket(), {"show-options", "-p", "-v", "-t", "%0", "remain-on-exit"}),
              "");
}

// The user scrolled back in the pane: tmux's copy mode takes the keys sent to it, so the resume
// line is typed once the pane has left it, and the agent starts again.
TEST_F(RestartTmuxTest, APaneScrolledBackInCopyModeGetsItsAgentBack) {
    Tmux tmux(socketName("copy"));
    ASSERT_TRUE(startFromShell(tmux));
    auto session = waitForSession("def");
    ASSERT_TRUE(session);
    ASSERT_EQ(run({"tmux", "-L", tmux.socket(), "copy-mode", "-t", "%0"}), 0);

    RestartController controller(machine());
    controller.restartSession(*session);
    ASSERT_TRUE(waitUntil([&] { return controller.restartingSessions().empty(); },
                          std::chrono::milliseconds(30000)));
    EXPECT_EQ(controller.restartNote(), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return logLines().size() >= 2; }, std::chrono::milliseconds(10000)))
        << logLines().join("|").toStdString();
    EXPECT_EQ(logLines()[1], "--resume def");
}

// With focus events on, the click that starts the restart elsewhere tells tmux its terminal lost
// the focus, a moment before the quit: that is not typing, and the line is typed as ever.
TEST_F(RestartTmuxTest, TheFocusLeavingTheTerminalForTheClickIsNotTakenForTyping) {
    Tmux tmux(socketName("focus"));
    ASSERT_TRUE(startFromShell(tmux));
    ASSERT_EQ(run({"tmux", "-L", tmux.socket(), "set-option", "-g", "focus-events", "on"}), 0);
    const auto user = attachUser(tmux, socketName("focus-user"));
    ASSERT_TRUE(user);
    auto session = waitForSession("def");
    ASSERT_TRUE(session);

    // Early in a second, so the quit most likely comes in the same one.
    ASSERT_TRUE(waitUntil([] { return QDateTime::currentMSecsSinceEpoch() % 1000 < 100; }));
    ASSERT_EQ(run({"tmux", "-L", user->socket(), "send-keys", "-l", "\x1b[O"}), 0);
    const auto handOff = runTask(SessionRestarter::restart(*session, environment));
    EXPECT_FALSE(handOff) << handOff->note.toStdString();
    ASSERT_TRUE(
        waitUntil([&] { return logLines().size() >= 2; }, std::chrono::milliseconds(30000)));
    EXPECT_EQ(logLines()[1], "--resume def");
}

// While its agent is down the user opens the same conversation in another terminal: the restart
// does not start a second writer on it.
// Restarts the agent on "def" in tmux and, while it is down, runs `openElsewhere`, which opens
// the conversation elsewhere and waits until that agent runs; the restart must then start nothing
// and say where it may be open.
void RestartTmuxTest::restartWhileOpenedElsewhere(const std::function<void()>& openElsewhere,
                                                  const QString& where, const QString& line) {
    const QString mark = home + "/terminated";
    TestEnvironment::setEnv("AGENT_FAKE_SLOW_EXIT", "4000");
    TestEnvironment::setEnv("AGENT_FAKE_TERM_MARK", mark.toStdString());
    SessionRestart::timing().stopProbes = 300;
    Tmux tmux(socketName("first"));
    ASSERT_TRUE(tmux.start({claude, "--session-id", "def"}));
    auto session = waitForSession("def");
    ASSERT_TRUE(session);

    RestartController controller(machine());
    controller.restartSession(*session);
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(mark); }, std::chrono::milliseconds(10000)));
    openElsewhere();
    ASSERT_FALSE(Scanner::hasExited(session->pid)) << "the test came too late";
    ASSERT_TRUE(waitUntil([&] { return controller.restartingSessions().empty(); },
                          std::chrono::milliseconds(20000)));

    const QString note = controller.restartNote().value_or("");
    EXPECT_TRUE(note.startsWith("Claude Code in tmux quit, but its conversation may have been "
                                "opened in " +
                                where))
        << note.toStdString();
    EXPECT_TRUE(note.endsWith(" meanwhile, so it wasn't started again. Its resume command is "
                              "copied."))
        << note.toStdString();
    // Nothing was started after the one opened elsewhere.
    EXPECT_EQ(logLines(), (QStringList{"--session-id def", line}));
}

TEST_F(RestartTmuxTest, AConversationOpenedElsewhereWhileItsAgentIsDownIsNotStartedAgain) {
    Tmux elsewhere(socketName("elsewhere"));
    restartWhileOpenedElsewhere(
        [&] {
            ASSERT_TRUE(elsewhere.start({claude, "--resume", "def"}));
            ASSERT_TRUE(waitUntil([&] {
                for (const AgentSession& s : Scanner::scan(home, environment, false))
                    if (s.tmuxSocket == QStringList{"-L", elsewhere.socket()})
                        return true;
                return false;
            }));
        },
        "Claude Code in tmux", "--resume def");
}

// A headless run with no terminal (an editor's child, a script's) is no session the scan lists.
TEST_F(RestartTmuxTest, AConversationOpenedWithoutATerminalWhileItsAgentIsDownIsNotStartedAgain) {
    const QString pids = home + "/headless.pids";
    pid_t setsid = 0;
    qint32 headless = 0;
    restartWhileOpenedElsewhere(
        [&] {
            // Its own session, so no terminal whatever the test runs in; -w keeps the parent
            // the agent ends with.
            setsid = start({"/usr/bin/setsid", "-w", claude, "-p", "--resume", "def"},
                           {{"AGENT_FAKE_PIDS", pids}});
            ASSERT_TRUE(waitUntil([&] {
                headless = QFile::exists(pids) ? readFile(pids).trimmed().toInt() : 0;
                return headless > 0 && Scanner::executable(headless) == claude;
            }));
        },
        "Claude Code without a terminal", "-p --resume def");
    EXPECT_FALSE(headless > 0 && Scanner::hasExited(headless)) << "it was signalled";
    if (headless > 0)
        ::kill(headless, SIGTERM);
    stop(setsid);
}

TEST_F(RestartTmuxTest, GonePaneOpensANewWindowOnlyWithItsTmuxSession) {
    Tmux tmux(socketName("window"));
    ASSERT_TRUE(tmux.start({"/bin/sleep", "1000"}));
    AgentSession session;
    session.harness = "claude-code";
    session.tmux = "/usr/bin/tmux";
    session.tmuxSocket = {"-L", tmux.socket()};
    session.cwd = home;
    session.resume = AgentSession::Resume::session("ghi");
    session.program = QStringList{claude};
    const QString tmuxSession =
        tmuxOutput(tmux.socket(), {"display-message", "-p", "-t", "%0", "#{session_id}"});
    SessionRestart::timing().beforeTmux = std::chrono::milliseconds(0);

    using Resumed = SessionRestart::Resumed;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    EXPECT_EQ(
        SessionRestart::resumeInTmux(session, "%77", std::nullopt, QString(), environment, now),
        Resumed::failed);
    EXPECT_EQ(
        SessionRestart::resumeInTmux(session, "%77", tmuxSession, QString(), environment, now),
        Resumed::started);
    EXPECT_EQ(tmuxOutput(tmux.socket(), {"list-windows", "-F", "#{window_id}"}).count('@'), 2);
    EXPECT_TRUE(logLines().join("|").contains("--resume ghi"));

    session.resume = AgentSession::Resume::session("x");
    session.launchOptions = QStringList{"--name", "a\tb"}; // not typeable
    EXPECT_EQ(SessionRestart::resumeInTmux(session, "%0", tmuxSession, QString(), environment, now),
              Resumed::failed);
}

TEST_F(RestartTmuxTest, PaneOptionIsHeldAndPutBack) {
    Tmux tmux(socketName("hold"));
    ASSERT_TRUE(tmux.start({"/bin/sleep", "1000"}));
    AgentSession session;
    session.tmux = "/usr/bin/tmux";
    session.tmuxSocket = {"-L", tmux.socket()};
    const QStringList show{"show-options", "-p", "-v", "-t", "%0", "remain-on-exit"};

    const auto unset = SessionRestart::holdTmuxPane(session, "%0");
    EXPECT_EQ(unset, QString(""));
    EXPECT_EQ(tmuxOutput(tmux.socket(), show), "on");
    SessionRestart::releaseTmuxPane(session, "%0", unset);
    EXPECT_EQ(tmuxOutput(tmux.socket(), show), "");

    ASSERT_EQ(run({"tmux", "-L", tmux.socket(), "set-option", "-p", "-t", "%0", "remain-on-exit",
                   "failed"}),
              0);
    const auto own = SessionRestart::holdTmuxPane(session, "%0");
    EXPECT_EQ(own, QString("failed"));
    SessionRestart::releaseTmuxPane(session, "%0", own);
    EXPECT_EQ(tmuxOutput(tmux.socket(), show), "failed");

    EXPECT_FALSE(SessionRestart::holdTmuxPane(session, "%99"));
}

TEST_F(RestartTmuxTest, AgentThatIgnoresTerminationIsHandedToTheUser) {
    TestEnvironment::setEnv("AGENT_FAKE_IGNORE_TERM", "1");
    SessionRestart::timing().stopProbes = 10;
    Tmux tmux(socketName("stubborn"));
    ASSERT_TRUE(tmux.start({claude, "--session-id", "abc"}));
    auto session = waitForSession("abc");
    ASSERT_TRUE(session);

    RestartController controller(machine());
    controller.restartSession(*session);
    ASSERT_TRUE(waitUntil([&] { return controller.restartingSessions().empty(); },
                          std::chrono::milliseconds(15000)));

    EXPECT_EQ(controller.restartNote(),
              QString("Claude Code in tmux didn't quit, so it wasn't restarted. Its resume "
                      "command is copied."));
    EXPECT_EQ(pasteboard->texts, QStringList{session->resumeCommand()});
    EXPECT_EQ(::kill(session->pid, 0), 0) << "nothing stronger than SIGTERM is sent";
    EXPECT_EQ(tmuxOutput(tmux.socket(), {"show-options", "-p", "-v", "-t", "%0", "remain-on-exit"}),
              "");
    EXPECT_TRUE(ResumeLog::load(home + "/state").empty());
    // The agent outlives the test otherwise, and a later scan would find it again.
    ::kill(session->pid, SIGKILL);
    waitUntil([&] { return Scanner::hasExited(session->pid); });
}

TEST_F(RestartTmuxTest, ALedgerChangeListsTheAgentAndTwoClicksRestartItInPlace) {
    Tmux tmux(socketName("ledger"));
    ASSERT_TRUE(tmux.start({claude, "--session-id", "ledger1"}));
    auto session = waitForSession("ledger1");
    ASSERT_TRUE(session);
    SettingsChanges::record({"claude-code"}, SettingsChange::modelChange("opus", "Opus"),
                            QDateTime::currentDateTimeUtc(), QDateTime::currentDateTimeUtc(), {},
                            {}, {}, home + "/state");

    RestartController::Services services = machine();
    services.connectionUpdate = [](const QString&, double) {
    };
    RestartController controller(services);
    controller.scanSessions();
    ASSERT_TRUE(waitUntil([&] { return !controller.scanningSessions(); }));
    std::optional<AgentSession> row;
    for (const AgentSession& s : controller.restartSessions())
        if (s.id() == session->id())
            row = s;
    ASSERT_TRUE(row);
    EXPECT_EQ(row->resumeModel, QString("opus"));
    EXPECT_EQ(controller.settingsChanges().reason("claude-code").left(38),
              "Started before the model changed to Op");

    controller.requestRestart(*row);
    controller.requestRestart(*row);
    ASSERT_TRUE(waitUntil([&] { return logLines().size() >= 2; }, std::chrono::milliseconds(30000)))
        << controller.restartNote().value_or("<no note>").toStdString() << " | "
        << logLines().join("|").toStdString();
    EXPECT_TRUE(logLines()[1].startsWith("--resume ledger1")) << logLines()[1].toStdString();
    ASSERT_TRUE(waitUntil(
        [&] { return controller.restartingSessions().empty() && !controller.scanningSessions(); }));
    EXPECT_FALSE(controller.restartNote());
}

// The agent's record turned into a FIFO: the panel's scan and the restart's own look must still
// land, and an agent whose state cannot be read is never quit.
TEST_F(RestartTmuxTest, AFifoForTheAgentsRecordHoldsNeitherThePanelNorTheRestart) {
    Tmux tmux(socketName("fifo"));
    ASSERT_TRUE(tmux.start({claude, "--session-id", "abc"}));
    auto session = waitForSession("abc");
    ASSERT_TRUE(session);
    const QByteArray record =
        QFile::encodeName(home + "/.claude/sessions/" + QString::number(session->pid) + ".json");
    ASSERT_EQ(::unlink(record.constData()), 0);
    ASSERT_EQ(::mkfifo(record.constData(), 0600), 0);
    // A reader the old code left waiting ends when a writer comes and goes.
    const auto release = qScopeGuard([&] {
        for (int i = 0; i < 100; ++i)
            if (const int fd = ::open(record.constData(), O_WRONLY | O_NONBLOCK); fd >= 0)
                ::close(fd);
    });

    RestartController controller(machine());
    controller.scanSessions();
    EXPECT_TRUE(waitUntil([&] { return !controller.scanningSessions(); },
                          std::chrono::milliseconds(10000)));
    controller.restartSession(*session);
    ASSERT_TRUE(waitUntil([&] { return controller.restartingSessions().empty(); },
                          std::chrono::milliseconds(10000)));
    EXPECT_EQ(controller.restartNote().value_or("").left(44),
              "Couldn't tell whether Claude Code in tmux is");
    EXPECT_FALSE(Scanner::hasExited(session->pid));
    EXPECT_EQ(logLines(), QStringList{"--session-id abc"});
}

TEST_F(RestartTmuxTest, AQuitThatComesBeforeTheAgentIsQuitLeavesItRunning) {
    Tmux tmux(socketName("early"));
    ASSERT_TRUE(tmux.start({claude, "--session-id", "abc"}));
    auto session = waitForSession("abc");
    ASSERT_TRUE(session);
    RestartController::Services services = machine();
    RestartController controller(services);
    // The restart is looking at the machine again when the quit begins.
    controller.restartSession(*session);
    EXPECT_TRUE(SessionRestarter::closeDown(std::chrono::seconds(15)));
    ASSERT_TRUE(waitUntil([&] { return controller.restartingSessions().empty(); }));
    SessionRestarter::endCloseDown();
    EXPECT_FALSE(Scanner::hasExited(session->pid));
    EXPECT_EQ(logLines(), QStringList{"--session-id abc"});
}

TEST_F(RestartTmuxTest, AnAgentLeftQuitByTheAppsQuitIsNamedInANotification) {
    Tmux tmux(socketName("told"));
    // The pane's shell runs one more program after the agent, so no shell waits for the line.
    ASSERT_TRUE(tmux.start({"/bin/sh", "-c", claude + " --session-id abc; exec sleep 1000"}));
    auto session = waitForSession("abc");
    ASSERT_TRUE(session);
    SessionRestart::timing().beforeTmux = std::chrono::milliseconds(1500);
    QStringList posted;
    RestartController::Services services = machine();
    services.post = [&posted](const QString& title, const QString& body) {
        posted << title + ": " + body;
    };
    RestartController controller(services);
    controller.restartSession(*session);
    ASSERT_TRUE(waitUntil([&] { return Scanner::hasExited(session->pid); },
                          std::chrono::milliseconds(10000)));

    // Far over the quit's own cap: what is checked is the note. The restart's tmux steps and
    // waits take 7–9 s beside busy loops, and took more than 15 s at a load of 250.
    EXPECT_TRUE(SessionRestarter::closeDown(std::chrono::seconds(60)));
    ASSERT_TRUE(waitUntil([&] { return controller.restartingSessions().empty(); }));
    SessionRestarter::endCloseDown();
    EXPECT_EQ(posted, QStringList{"Claude Code quit: Claude Code in tmux quit but couldn't start "
                                  "again on its own. Paste in its tmux pane to continue. Its "
                                  "resume command: " +
                                  session->resumeCommand()});
}

} // namespace
