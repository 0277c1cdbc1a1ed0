// The bar's resume of a past conversation into a real private tmux whose windows run the fake
// agent under Claude Code's name, found by the real scan: while an agent of the conversation is
// on its way (a resume just launched, a restart that quit it to resume it) none runs yet, and a
// second start must not put another writer on it.
#include "EarlierWork.h"
#include "index/SessionOpener.h"
#include "platform/Blocking.h"
#include "sessions/AgentSessionScanner.h"
#include "sessions/SessionRestart.h"
#include "sessions/SessionRestarter.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace std::chrono_literals;
namespace Scanner = AgentSessionScanner;

namespace {

class SessionOpenerTmuxTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = TestEnvironment::home();
        log = home + "/agent.log";
        QDir().mkpath(home + "/bin");
        claude = home + "/bin/claude";
        ASSERT_TRUE(QFile::copy(
            qEnvironmentVariable("CORVANE_BUILD_DIR") + "/tests/fakes/agent-fake", claude));
        QFile(claude).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The login shell a new window runs finds the agent, as a user's profile sets it up.
        QFile profile(home + "/.bash_profile");
        ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
        profile.write("PATH=\"$HOME/bin:$PATH\"\n");
        profile.close();
        QDir().mkpath(home + "/.claude/projects/p");
        QFile(home + "/.claude/projects/p/abc.jsonl").open(QIODevice::WriteOnly);
        environment = Scanner::processEnvironment();
        environment["HOME"] = home;
        environment["PATH"] = home + "/bin:/usr/bin:/bin";
        saved = SessionOpener::hooks();
        SessionOpener::hooks().terminal = [this] {
            return SessionOpener::TerminalTarget{
                SessionOpener::TerminalTarget::Kind::tmux, "/usr/bin/tmux", {}, {"-L", socket}};
        };
        SessionOpener::hooks().running = [this] {
            return Scanner::scan(home, environment, false);
        };
        SessionOpener::hooks().bringForward = [](const AgentSession&) {
            return true;
        };
        SessionRestarter::hooks() = {};
        SessionRestarter::hooks().home = home;
        SessionRestarter::hooks().resumeLogDirectory = home + "/state";
        savedTiming = SessionRestart::timing();
    }

    void TearDown() override {
        SessionOpener::hooks() = saved;
        SessionRestarter::hooks() = {};
        SessionRestart::timing() = savedTiming;
        tmux({"kill-server"});
    }

    QString tmux(const QStringList& words) {
        QProcess p;
        p.start("/usr/bin/tmux", QStringList{"-L", socket} + words);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // The server, its one window a shell in which the agent was started.
    void startServer(const QString& first) {
        const std::pair<QString, QString> values[] = {{"HOME", home},
                                                      {"PATH", environment["PATH"]},
                                                      {"AGENT_FAKE_LOG", log},
                                                      {"AGENT_FAKE_CLAUDE_DIR", home + "/.claude"}};
        QStringList argv{"-L", socket, "-f", "/dev/null", "new-session", "-d", "-x",
                         "80", "-y",   "24", "-c",        home,          "-e", "HISTFILE="};
        for (const auto& [name, value] : values)
            argv << "-e" << name + "=" + value;
        argv << "--"
             << "/bin/bash"
             << "--norc"
             << "--noprofile"
             << "-i";
        ASSERT_EQ(QProcess::execute("/usr/bin/tmux", argv), 0);
        // The windows the bar opens take the server's environment.
        for (const auto& [name, value] : values)
            tmux({"set-environment", "-g", name, value});
        if (!first.isEmpty()) {
            // tmux gives a pane its client's search path, whatever the server was told.
            tmux({"send-keys", "-t", "%0", "-l",
                  "export PATH=" + Scanner::quoted(environment["PATH"]) + "; " + first});
            tmux({"send-keys", "-t", "%0", "Enter"});
        }
    }

    QStringList logLines() {
        QFile f(log);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    std::optional<AgentSession> running(const QString& id) {
        for (const AgentSession& s : Scanner::scan(home, environment, true))
            if (s.resume == AgentSession::Resume::session(id) && s.busy == false)
                return s;
        return std::nullopt;
    }

    // Every launch under way has made its choice and started what it chose.
    static void settleLaunches() {
        for (int round = 0; round < 4; ++round) {
            Blocking::settle(std::chrono::seconds(20));
            QCoreApplication::processEvents();
        }
    }

    // What the scan and the panes show, for a failure's message.
    std::string seen() {
        QString text = logLines().join("|") + "\n";
        for (const AgentSession& s : Scanner::scan(home, environment, true))
            text += s.harness + " " + QString::number(s.pid) + " " + s.resume.id + " busy " +
                    (s.busy ? (*s.busy ? "yes" : "no") : "unknown") + "\n";
        for (const QString& pane : tmux({"list-panes", "-a", "-F", "#{pane_id}"}).split('\n'))
            text += "--- " + pane + "\n" + tmux({"capture-pane", "-p", "-t", pane}) + "\n";
        return text.toStdString();
    }

    QString home, log, claude;
    const QString socket = "opener-tmux-" + QString::number(::getpid());
    Environment environment;
    SessionOpener::Hooks saved;
    SessionRestart::Timing savedTiming;
};

TEST_F(SessionOpenerTmuxTest, TwoQuickResumesOfOneConversationStartOneAgent) {
    startServer({});
    // Enter twice before the first agent shows in a scan.
    SessionOpener::open(earlierWork(), false);
    SessionOpener::open(earlierWork(), false);
    ASSERT_TRUE(waitUntil([&] { return running("abc").has_value(); }, 20s)) << seen();
    settleLaunches();
    EXPECT_EQ(tmux({"list-windows", "-F", "#{window_id}"}).count('@'), 2);
    EXPECT_EQ(logLines().join("|").toStdString(), "--resume abc");

    // Once it runs, a third is brought forward.
    EXPECT_EQ(SessionOpener::bringForwardNow(earlierWork()).running,
              SessionOpener::Running::broughtForward);
}

TEST_F(SessionOpenerTmuxTest, AResumeWhileARestartBringsTheConversationBackStartsNothing) {
    startServer(claude + " --session-id abc");
    std::optional<AgentSession> session;
    ASSERT_TRUE(waitUntil([&] { return (session = running("abc")).has_value(); }, 20s));
    // A shell slow to take the line back keeps the restart between quit and resume.
    SessionRestart::timing().beforeTmux = 1500ms;
    std::optional<std::optional<RestartHandOff>> restarted;
    [](AgentSession s, Environment e,
       std::optional<std::optional<RestartHandOff>>* out) -> QCoro::Task<void> {
        *out = co_await SessionRestarter::restart(s, e);
    }(*session, environment, &restarted);
    ASSERT_TRUE(waitUntil([&] { return Scanner::hasExited(session->pid); }, 10s));

    EXPECT_EQ(SessionOpener::bringForwardNow(earlierWork()),
              SessionOpener::Found(SessionOpener::Running::mayRun,
                                   "Claude Code in tmux (" + *session->shortDirectory() + ")"));
    SessionOpener::open(earlierWork(), false);
    ASSERT_TRUE(waitUntil([&] { return restarted.has_value(); }, 20s));
    EXPECT_FALSE(*restarted) << (*restarted)->note.toStdString();
    ASSERT_TRUE(waitUntil([&] { return running("abc").has_value(); }, 20s)) << seen();
    settleLaunches();
    EXPECT_EQ(tmux({"list-windows", "-F", "#{window_id}"}).count('@'), 1);
    EXPECT_EQ(logLines().join("|").toStdString(), "--session-id abc|--resume abc");
}

} // namespace
