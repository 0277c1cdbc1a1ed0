// The bar's resume of a past conversation while the fake agent, under Claude Code's name, runs it
// from another home whose Claude folder is ours (a container's bind mount, a linked folder): the
// agent writes our transcript, so the bar must not start a second writer, and nothing may act on
// that agent as on one of ours.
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
#include <gtest/gtest.h>

using namespace std::chrono_literals;
namespace Scanner = AgentSessionScanner;

namespace {

enum class Share { link, bindMount, none };

struct Case {
    const char* name;
    Share share;
    bool held;
};

class SessionOpenerOtherHomeTest : public ::testing::TestWithParam<Case>, protected BarBesideAgent {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(setUp());
        other = home + "/container-home";
        QDir().mkpath(other);
    }

    void TearDown() override {
        tearDown();
        agent.kill();
        agent.waitForFinished(10000);
    }

    // The agent on the conversation, started with the other HOME.
    void startAgent(Share share) {
        QProcessEnvironment values = QProcessEnvironment::systemEnvironment();
        values.insert("HOME", other);
        values.remove("CLAUDE_CONFIG_DIR");
        agent.setProcessEnvironment(values);
        const QString run = Scanner::quoted(claude) + " --resume abc";
        if (share == Share::bindMount) {
            // Its own mount name space: only there is the folder ours.
            QDir().mkpath(other + "/.claude");
            agent.start("/usr/bin/unshare",
                        {"-rm", "/bin/sh", "-c",
                         "mount --bind " + Scanner::quoted(home + "/.claude") + " " +
                             Scanner::quoted(other + "/.claude") + " && exec " + run});
        } else {
            if (share == Share::link)
                ASSERT_TRUE(QFile::link(home + "/.claude", other + "/.claude"));
            else
                QDir().mkpath(other + "/.claude/projects/p");
            agent.start(claude, {"--resume", "abc"});
        }
        ASSERT_TRUE(agent.waitForStarted(10000));
        const qint32 pid = static_cast<qint32>(agent.processId());
        ASSERT_TRUE(waitUntil(
            [&] {
                return Scanner::executable(pid) == claude || agent.state() == QProcess::NotRunning;
            },
            20s));
        if (agent.state() == QProcess::NotRunning && share == Share::bindMount)
            GTEST_SKIP() << "no mount name space here: " << agent.readAllStandardError().data();
        ASSERT_EQ(agent.state(), QProcess::Running);
    }

    QString other;
    QProcess agent;
};

TEST_P(SessionOpenerOtherHomeTest, ResumeStartsNoSecondWriter) {
    startAgent(GetParam().share);
    if (IsSkipped())
        return;
    const qint32 pid = static_cast<qint32>(agent.processId());
    // Never one of ours to restart, type into or signal.
    for (const AgentSession& s : Scanner::scan(home, environment, true))
        EXPECT_NE(s.pid, pid);

    const SessionOpener::Found expected =
        GetParam().held ? SessionOpener::Found(SessionOpener::Running::mayRun,
                                               "Claude Code in another home, " + other)
                        : SessionOpener::Found();
    const SessionOpener::Found found = SessionOpener::bringForwardNow(earlierWork());
    EXPECT_EQ(found, expected) << int(found.running) << " " << found.where.toStdString();

    SessionOpener::open(earlierWork(), false);
    for (int round = 0; round < 4; ++round) {
        Blocking::settle(std::chrono::seconds(20));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(started.size(), GetParam().held ? 0 : 1) << started.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Folders, SessionOpenerOtherHomeTest,
                         ::testing::Values(Case{"LinkedFolder", Share::link, true},
                                           Case{"BindMountedFolder", Share::bindMount, true},
                                           Case{"FolderOfItsOwn", Share::none, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
