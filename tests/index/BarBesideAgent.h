#pragma once

#include "index/SessionOpener.h"
#include "sessions/AgentSessionScanner.h"
#include "sessions/ResumeClaims.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

// The bar's resume beside the fake agent under Claude Code's name: the fake copied into our
// home's bin, a past conversation "abc" in our Claude folder, the opener's look over the real
// process table, and its terminal and bring-forward steps recorded rather than run.
class BarBesideAgent {
protected:
    void setUp() {
        home = TestEnvironment::home();
        claude = home + "/bin/claude";
        QDir().mkpath(home + "/bin");
        ASSERT_TRUE(QFile::copy(
            qEnvironmentVariable("CORVANE_BUILD_DIR") + "/tests/fakes/agent-fake", claude));
        QFile(claude).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(home + "/.claude/projects/p");
        QFile(home + "/.claude/projects/p/abc.jsonl").open(QIODevice::WriteOnly);
        environment = AgentSessionScanner::processEnvironment();
        environment["HOME"] = home;
        saved = SessionOpener::hooks();
        // Only agents run from copies in our home: the machine is shared, and another test's
        // agent seen as it ends (its home and folder no longer readable) may run any conversation.
        SessionOpener::hooks().running = [this] {
            std::vector<AgentSession> ours = SessionOpener::runningAgents(home, environment);
            std::erase_if(ours, [this](const AgentSession& s) {
                return !AgentSessionScanner::executable(s.pid).value_or("").startsWith(home + "/");
            });
            return ours;
        };
        SessionOpener::hooks().terminal = [] {
            return std::optional<SessionOpener::TerminalTarget>();
        };
        SessionOpener::hooks().openInTerminal = [this](QString script) -> QCoro::Task<void> {
            started << script;
            co_return;
        };
        SessionOpener::hooks().bringForward = [this](const AgentSession& s) {
            shown.push_back(s.pid);
            return true;
        };
    }

    void tearDown() {
        SessionOpener::hooks() = saved;
        ResumeClaims::clear();
    }

    QString home, claude;
    Environment environment;
    SessionOpener::Hooks saved;
    QStringList started;       // the resume scripts the bar opened in a terminal
    std::vector<qint32> shown; // the agents it brought forward
};
