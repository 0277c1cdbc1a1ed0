// Where a resume goes on a machine shared by several displays: a tmux client attached from an
// xterm on another display (its own Xvfb) never gets it; one attached from an xterm on this
// display does.
#include "index/SessionOpener.h"
#include "sessions/TerminalLauncher.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QUuid>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

QString tmux(const QString& socket, const QStringList& words) {
    QProcess p;
    p.start("tmux", QStringList{"-L", socket} + words);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(SessionOpenerX11, AResumeGoesOnlyToATmuxAttachedFromATerminalWindowOfThisDisplay) {
    if (QStandardPaths::findExecutable("xterm").isEmpty())
        GTEST_SKIP() << "xterm is not installed; scripts/setup installs it";
    const QString socket = "seat-" + QUuid::createUuid().toString(QUuid::Id128).left(12);
    tmux(socket, {"new-session", "-d", "-s", "main", "-x", "80", "-y", "20", "/bin/sleep", "300"});
    auto ended = qScopeGuard([&] { tmux(socket, {"kill-server"}); });
    const QString log = TestEnvironment::home() + "/terminal.log";
    TestEnvironment::setEnv("RESTART_FAKE_LOG", log.toStdString());
    const QString savedTerminal = TerminalLauncher::terminalProgram();
    TerminalLauncher::terminalProgram() = TestEnvironment::fake("x-terminal-emulator");
    auto restored = qScopeGuard([&] { TerminalLauncher::terminalProgram() = savedTerminal; });
    IndexedSession session;
    session.harness = "claude-code";
    session.sessionID = QUuid::createUuid().toString(QUuid::WithoutBraces);
    session.key = "claude-code:" + session.sessionID;
    const QStringList attach{"-e", "tmux", "-L", socket, "attach", "-t", "main"};

    // The user's client on another display: a resume opens a new window of the default terminal.
    QProcess far;
    far.start(qEnvironmentVariable("CORVANE_SOURCE_DIR") + "/tests/support/with-xvfb",
              QStringList{"xterm"} + attach);
    auto farEnded = qScopeGuard([&] {
        far.terminate();
        far.waitForFinished(10000);
    });
    ASSERT_TRUE(waitUntil([&] { return !tmux(socket, {"list-clients"}).isEmpty(); }, 30s));
    const auto elsewhere = SessionOpener::scriptableTerminal();
    EXPECT_FALSE(elsewhere && elsewhere->kind == SessionOpener::TerminalTarget::Kind::tmux);
    SessionOpener::open(session, false);
    ASSERT_TRUE(waitUntil([&] { return read(log).contains('\x1e'); }, 20s));
    EXPECT_EQ(tmux(socket, {"list-windows", "-F", "#{window_index}"}), "0");

    // One attached from an xterm here takes it, in a new window of that server.
    QProcess near;
    near.start("xterm", attach);
    auto nearEnded = qScopeGuard([&] {
        near.terminate();
        near.waitForFinished(10000);
    });
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto here = SessionOpener::scriptableTerminal();
            return here && here->kind == SessionOpener::TerminalTarget::Kind::tmux &&
                   here->socket == QStringList({"-L", socket});
        },
        30s));
    QFile::remove(log);
    // Another conversation: the first one's agent is still taken to be on its way.
    session.sessionID = QUuid::createUuid().toString(QUuid::WithoutBraces);
    session.key = "claude-code:" + session.sessionID;
    SessionOpener::open(session, false);
    EXPECT_TRUE(waitUntil(
        [&] {
            return tmux(socket, {"list-windows", "-F", "#{window_index}"}).split('\n').size() == 2;
        },
        20s));
    EXPECT_FALSE(QFile::exists(log));
}
