// The bar's resume of a past conversation while the fake agent, under Claude Code's or OpenCode's
// name and our home, runs where the scan does not list it: with no terminal (an editor's child, a
// setsid or nohup'd run), headless on a terminal, or in the background of one. It writes our
// transcript all the same, so the bar must not start a second writer; and nothing may act on it.
// OpenCode's servers write whichever conversation their clients open, of any folder.
#include "BarBesideAgent.h"
#include "EarlierWork.h"
#include "index/SessionOpener.h"
#include "platform/Blocking.h"
#include "sessions/AgentSessionScanner.h"
#include "sessions/ResumeClaims.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace std::chrono_literals;
namespace Scanner = AgentSessionScanner;

namespace {

enum class Place { noTerminal, headlessInTmux, backgroundInTmux };

struct Case {
    const char* name;
    Place place;
    QStringList arguments;
    bool inItsFolder; // started in the conversation's folder, else in another
    // What the bar says, after the agent's name; empty: nothing holds it and it starts.
    const char* where;
    const char* agent = "claude";
};

class SessionOpenerUnlistedTest : public ::testing::TestWithParam<Case>, protected BarBesideAgent {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(setUp());
        work = home + "/work";
        QDir().mkpath(work);
        QDir().mkpath(home + "/elsewhere");
        QDir().mkpath(home + "/.local/share/opencode");
        opencode = home + "/bin/opencode";
        ASSERT_TRUE(QFile::copy(claude, opencode));
        QFile(opencode).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void TearDown() override {
        tearDown();
        if (tmuxUsed)
            QProcess::execute("tmux", {"-L", socket, "kill-server"});
        if (pid > 0)
            ::kill(pid, SIGTERM);
        launcher.kill();
        launcher.waitForFinished(10000);
    }

    // The agent in its place, with our home; its pid once it runs the fake.
    void startAgent(const Case& c) {
        const QString pids = home + "/agent.pids";
        const QString folder = c.inItsFolder ? work : home + "/elsewhere";
        program = QString(c.agent) == "opencode" ? opencode : claude;
        QStringList words{program};
        words += c.arguments;
        if (c.place == Place::noTerminal) {
            QProcessEnvironment values = QProcessEnvironment::systemEnvironment();
            values.insert("HOME", home);
            values.insert("AGENT_FAKE_PIDS", pids);
            values.remove("CLAUDE_CONFIG_DIR");
            launcher.setProcessEnvironment(values);
            launcher.setWorkingDirectory(folder);
            // Its own session: no terminal, whatever the test runs in.
            launcher.start("/usr/bin/setsid", QStringList{"-w"} + words);
            ASSERT_TRUE(launcher.waitForStarted(10000));
        } else {
            QString line = "export AGENT_FAKE_PIDS=" + Scanner::quoted(pids);
            if (c.place == Place::backgroundInTmux)
                line += " AGENT_FAKE_BACKGROUND=1";
            QStringList quoted;
            for (const QString& w : words)
                quoted << Scanner::quoted(w);
            line += "; unset CLAUDE_CONFIG_DIR; exec " + quoted.join(' ');
            tmuxUsed = true;
            ASSERT_EQ(
                QProcess::execute("tmux", {"-L", socket, "new-session", "-d", "-c", folder, "-e",
                                           "HOME=" + home, "--", "/bin/sh", "-c", line}),
                0);
        }
        ASSERT_TRUE(waitUntil(
            [&] {
                QFile file(pids);
                if (!file.open(QIODevice::ReadOnly))
                    return false;
                pid = file.readLine().trimmed().toInt();
                return pid > 0 && Scanner::executable(pid) == program;
            },
            20s));
    }

    QString work, opencode, program;
    const QString socket = "opener-unlisted-" + QString::number(::getpid());
    bool tmuxUsed = false;
    qint32 pid = 0;
    QProcess launcher;
};

TEST_P(SessionOpenerUnlistedTest, ResumeStartsNoSecondWriterAndLeavesTheAgentAlone) {
    const Case& c = GetParam();
    startAgent(c);
    if (HasFatalFailure())
        return;
    // Never one of ours to restart, type into or signal.
    for (const AgentSession& s : Scanner::scan(home, environment, true))
        ASSERT_NE(s.pid, pid);

    IndexedSession past = earlierWork();
    if (QString(c.agent) == "opencode") {
        past.harness = "opencode";
        past.sessionID = "ses_abc";
        past.key = "opencode:ses_abc";
    }
    past.cwd = work;
    const SessionOpener::Found found = SessionOpener::bringForwardNow(past);
    if (*c.where) {
        EXPECT_EQ(found.running, SessionOpener::Running::mayRun);
        const QString agent = QString(c.agent) == "opencode" ? "OpenCode " : "Claude Code ";
        EXPECT_TRUE(found.where.startsWith(agent + c.where)) << found.where.toStdString();
    } else {
        EXPECT_EQ(found, SessionOpener::Found()) << found.where.toStdString();
    }

    SessionOpener::open(past, false);
    for (int round = 0; round < 4; ++round) {
        Blocking::settle(std::chrono::seconds(20));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(started.size(), *c.where ? 0 : 1) << started.join("\n").toStdString();
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(Scanner::hasExited(pid));
}

INSTANTIATE_TEST_SUITE_P(
    Places, SessionOpenerUnlistedTest,
    ::testing::Values(
        Case{"NoTerminalOnIt", Place::noTerminal, {"--resume", "abc"}, false, "without a terminal"},
        Case{"NoTerminalOnAnother", Place::noTerminal, {"--resume", "xyz"}, true, ""},
        Case{"NoTerminalUnsettledInItsFolder", Place::noTerminal, {}, true, "without a terminal"},
        Case{"NoTerminalUnsettledElsewhere", Place::noTerminal, {}, false, ""},
        Case{"HeadlessInTmux", Place::headlessInTmux, {"-p", "--resume", "abc"}, false, "in /dev/"},
        Case{"BackgroundInTmux", Place::backgroundInTmux, {"--resume", "abc"}, false, "in /dev/"},
        Case{"OpenCodeServerElsewhere",
             Place::noTerminal,
             {"serve", "--port", "4096"},
             false,
             "without a terminal",
             "opencode"},
        Case{"OpenCodeEditorBridge",
             Place::noTerminal,
             {"acp"},
             false,
             "without a terminal",
             "opencode"},
        Case{"OpenCodeWebInTmux", Place::headlessInTmux, {"web"}, false, "in /dev/", "opencode"},
        Case{"OpenCodeSetUpOnly", Place::noTerminal, {"models"}, true, "", "opencode"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
