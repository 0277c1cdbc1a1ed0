/*
 * Runs two copies of a fake agent in two windows of a private tmux server, lets the real scanner
 * find them, and reads the restart rows as the panel draws them. The order matters: both agents
 * must be idle before the companion starts, and the settings change must be dated after both have
 * started, or they would not need a restart. Only then is the panel opened and its item tree
 * searched for the two lines. The result depends on several processes, so nearly every stage is
 * polled with a time limit.
 */
#include "cli/AppFiles.h"
#include "companion/Account.h"
#include "companion/Companion.h"
#include "companion/CompanionCommands.h"
#include "companion/HarnessActions.h"
#include "companion/RefreshLoop.h"
#include "menu/panel/MenuPanelHost.h"
#include "menu/panel/MenuPanelModel.h"
#include "platform/ChildProcess.h"
#include "sessions/AgentSessionScanner.h"
#include "sessions/RestartController.h"
#include "sessions/SettingsChanges.h"
#include "support/StandInServices.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

// The shipped panel over the real model and the stand-in CLI, on an X server: two Claude Code
// sessions in two windows of one tmux session, in one long folder, that started before a settings
// change. Their restart rows would read alike; each shows its window, also when cut to fit.

namespace {

using namespace std::chrono_literals;

// Gives the exit code, or -1 when the program crashed, so callers can compare with 0.
int run(const QStringList& argv) {
    QProcess process;
    process.start(argv.front(), argv.mid(1));
    process.waitForFinished(10000);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The restart rows' lines in the panel, by session id (rows hang in the visual tree only).
std::map<QString, QQuickItem*> rowLines(QQuickItem* root) {
    std::map<QString, QQuickItem*> found;
    // A std::function because the lambda calls itself by name.
    const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        for (QQuickItem* child : item->childItems()) {
            if (child->inherits("TwoToneText") && child->isVisible()) {
                // The text item does not know its session; the id sits on some ancestor. The climb
                // stops at the nearest one with a non-empty id. Should a row hold several visible
                // texts of this type, the last one reached is kept.
                for (QQuickItem* up = child->parentItem(); up; up = up->parentItem())
                    if (const QString id = up->property("session").toString(); !id.isEmpty()) {
                        found[id] = child;
                        break;
                    }
            }
            walk(child);
        }
    };
    walk(root);
    return found;
}

TEST(RestartRowsX11, TwoSessionsInOneFolderShowTheirTmuxWindows) {
    const QString home = TestEnvironment::home();
    // The variables are set before tmux starts, because a process gets its environment at launch:
    // the server, and the agents in its windows, inherit what is set here.
    TestEnvironment::setEnv("PELM_STANDIN_HOME", (home + "/standin").toStdString());
    TestEnvironment::setEnv("PELM_STANDIN_NO_AGENT_FILES", "1");
    const QString log = home + "/agent.log";
    TestEnvironment::setEnv("AGENT_FAKE_LOG", log.toStdString());
    TestEnvironment::setEnv("AGENT_FAKE_CLAUDE_DIR", (home + "/.claude").toStdString());
    QDir().mkpath(home + "/.claude/projects/p");
    // One empty transcript for each session id that is passed on the command lines below.
    for (const char* id : {"abc", "def"})
        QFile(home + "/.claude/projects/p/" + id + ".jsonl").open(QIODevice::WriteOnly);
    QDir().mkpath(home + "/bin");
    // A copy under the test's home, named like the real program. Its path is also how the scan
    // further down tells these sessions from others on the machine.
    const QString claude = home + "/bin/claude";
    ASSERT_TRUE(QFile::copy(TestEnvironment::fake("agent-fake"), claude));
    QFile::setPermissions(claude, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Long enough that the row is cut in the middle.
    const QString folder = home + "/work/a-project-with-a-rather-long-name/and-a-checkout-in-it";
    ASSERT_TRUE(QDir().mkpath(folder));

    // The process id in the socket name gives each test process its own server. Reading /dev/null
    // as the configuration keeps tmux's default numbering, on which the expected main:0 and main:1
    // rest.
    const QString socket = "restart-rows-" + QString::number(::getpid());
    const QStringList tmux{"/usr/bin/tmux", "-L", socket, "-f", "/dev/null"};
    ASSERT_EQ(run(tmux + QStringList{"new-session", "-d", "-s", "main", "-x", "80", "-y", "24",
                                     "-c", folder, "--", claude, "--session-id", "abc"}),
              0);
    // Stops the server, and the agents with it, when the test returns, including the early return
    // of a failed ASSERT.
    struct KillServer {
        QStringList tmux;
        ~KillServer() { run(tmux + QStringList{"kill-server"}); }
    } server{tmux};
    ASSERT_EQ(run(tmux + QStringList{"new-window", "-t", "main", "-c", folder, "--", claude,
                                     "--session-id", "def"}),
              0);

    // Both idle at their prompts (ours are the copies in this test's home).
    std::vector<AgentSession> ours;
    // Refilled on each poll. An unknown state does not equal false, so a session counts only once
    // it is known to be idle; a process whose path cannot be read gives an empty string and is
    // skipped.
    const auto scanOurs = [&] {
        ours.clear();
        for (const AgentSession& s : AgentSessionScanner::scan(home, {{"HOME", home}}, true))
            if (s.busy == false &&
                AgentSessionScanner::executable(s.pid).value_or("").startsWith(home))
                ours.push_back(s);
        return ours.size() == 2;
    };
    ASSERT_TRUE(waitUntil(scanOurs, 30s));
    // The scan knows each one's window.
    QStringList windows;
    for (const AgentSession& s : ours)
        windows << s.tmuxWindow.value_or("none");
    // Sorted because the order in which the scan lists the sessions does not matter here.
    windows.sort();
    EXPECT_EQ(windows, QStringList({"main:0", "main:1"}));

    Companion companion(LaunchOptions{}, standInServicesWithOwnAgents(home));
    ASSERT_TRUE(waitUntil(
        [&] {
            return companion.account().connected() &&
                   !companion.harnessActions().harnesses().empty();
        },
        30s));

    // The change comes after both started, as the process table dates them.
    double last = 0;
    for (const AgentSession& s : ours)
        last = std::max(last, s.started);
    // Waits until the clock is strictly past the later start time. A change dated at or before a
    // start would leave that session up to date, and its row would not appear.
    ASSERT_TRUE(waitUntil([&] { return QDateTime::currentMSecsSinceEpoch() / 1000.0 > last; }));
    const QDateTime changed = QDateTime::currentDateTimeUtc();
    SettingsChanges::record({"claude-code"}, SettingsChange::of(SettingsChange::Kind::turnedOff),
                            changed, changed, {}, {}, {},
                            AppFiles::directory(home, ChildProcess::currentEnvironment()));
    companion.restarts().scanSessions();
    ASSERT_TRUE(waitUntil([&] { return companion.restarts().restartSessions().size() == 2; }, 20s));

    MenuPanelModel model(companion);
    QQmlEngine engine;
    // These hooks pass the panel's events on to the companion and hold it by reference. The host
    // is declared after the companion and so is destroyed before it.
    MenuPanelHost::Model hooks;
    hooks.menuOpened = [&] {
        companion.menuOpened();
    };
    hooks.panelVisible = [&](bool shown) {
        companion.panelVisible(shown);
    };
    hooks.resetForCloseAll = [&] {
        companion.commands().resetPanelForCloseAll();
    };
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect strip(screen.right() - 80, 0, 60, 24);
    MenuPanelHost host(
        engine, {{"panel", QVariant::fromValue(&model)}}, std::move(hooks),
        [&] {
            return StatusAnchor{strip, strip, false};
        },
        QUrl(QStringLiteral("qrc:/qt-project.org/imports/Corvane/Menu/MenuLayout.qml")));
    ASSERT_NE(host.root(), nullptr);
    host.show(true);
    ASSERT_TRUE(waitUntil([&] { return host.visible() && host.window().isExposed(); }, 30s));

    // Two rows, each one line cut in the middle, each ending in its own window.
    std::map<QString, QQuickItem*> lines;
    const auto shown = [&](const AgentSession& s) {
        // The lookup comes first because operator[] would insert a null item for a missing id. An
        // empty string means the row is not there yet.
        return lines.count(s.id()) ? lines[s.id()]->property("shown").toString() : QString();
    };
    ASSERT_TRUE(waitUntil(
        [&] {
            // Collected anew on every poll, so no item pointer from an earlier pass is used after
            // the panel has rebuilt its rows.
            lines = rowLines(host.root());
            return !shown(ours[0]).isEmpty() && !shown(ours[1]).isEmpty();
        },
        30s));
    for (const AgentSession& s : ours) {
        const QString line = shown(s);
        EXPECT_TRUE(line.startsWith("tmux  ")) << line.toStdString();
        // The ellipsis proves that the line really was cut; without it, the check of the ending
        // would say nothing about a row too narrow for its text.
        EXPECT_TRUE(line.contains(QChar(0x2026))) << line.toStdString();
        EXPECT_TRUE(line.endsWith(" · " + *s.tmuxWindow)) << line.toStdString();
    }
    EXPECT_NE(shown(ours[0]), shown(ours[1]));
    // A screenshot is saved only when this variable names a folder.
    if (const QString shots = qEnvironmentVariable("CORVANE_TEST_SHOTS"); !shots.isEmpty()) {
        QCoreApplication::processEvents();
        QGuiApplication::primaryScreen()->grabWindow(0).save(shots + "/restart-rows.png");
    }
    companion.shutdown();
    // Lets a running refresh or agent action finish before the companion and the objects around it
    // are destroyed.
    EXPECT_TRUE(waitUntil([&] {
        return !companion.refreshLoop().refreshing() && !companion.harnessActions().busy();
    }));
}

} // namespace
