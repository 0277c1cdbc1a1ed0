#include "support/TestEnvironment.h"
#include "support/Wait.h"
#include "support/Xdotool.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QUuid>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

bool barShown() {
    return windowShown("Corvane Search");
}

void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray transcript(const QString& prompt) {
    return QStringLiteral(R"({"type":"user","message":{"content":"%1"},"cwd":"/work/app"}
{"type":"assistant","message":{"content":"On it"}}
)")
        .arg(prompt)
        .toUtf8();
}

} // namespace

TEST(CommandBarAppX11, InTheRunningAppTheShortcutOpensTheBarOverTheAgentsTranscripts) {
    const QString home = TestEnvironment::home();
    // Ids of this run's own: another run's scan beside it (or a session of the user's) never
    // holds them.
    const QString target = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString other = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString projects = home + "/.claude/projects/-work-app/";
    write(projects + target + ".jsonl", transcript("The zanzibar importer drops rows"));
    write(projects + other + ".jsonl", transcript("Unrelated chores"));
    // The target is also the most recent session, so a Return that comes before the typed
    // word's rows still resumes it; the typed search itself is proven in-process.
    QFile(projects + other + ".jsonl")
        .setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
    write(home + "/.config/Pelm/com.pelm.corvane.menu-bar.conf",
          "[General]\ncorvaneSearchEnabled=true\nonboardingCompletedVersion=2\n");
    const QString bin = home + "/bin";
    QDir().mkpath(bin);
    QFile::link(TestEnvironment::fake("x-terminal-emulator"), bin + "/x-terminal-emulator");
    const QString log = home + "/terminal.log";

    QProcess app;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", bin + ":" + environment.value("PATH"));
    environment.insert("RESTART_FAKE_LOG", log);
    environment.insert("PELM_CORVANE_STATE_DIR", home + "/state");
    environment.insert("PELM_STANDIN_HOME", home + "/standin");
    environment.remove("DBUS_SESSION_BUS_ADDRESS");
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(qEnvironmentVariable("CORVANE_BUILD_DIR") + "/src/CorvaneMenuBar",
              {"--corvane-search", "on", "--cli", TestEnvironment::pelm()});
    ASSERT_TRUE(app.waitForStarted());
    auto stop = qScopeGuard([&] {
        app.kill();
        app.waitForFinished();
    });

    ASSERT_TRUE(showCommandBar());
    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitUntil([] { return !barShown(); }));

    ASSERT_TRUE(showCommandBar());
    xdotool({"type", "--delay", "30", "zanzibar"});
    // The fake terminal writes its arguments one by one and ends its record with 0x1e.
    const auto recorded = [&] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Under load the index may not have listed its rows when Return first arrives.
    ASSERT_TRUE(waitUntil(
        [&] {
            if (recorded().contains('\x1e'))
                return true;
            if (!barShown() && !showCommandBar())
                return false;
            xdotool({"key", "Return"});
            return waitUntil([&] { return recorded().contains('\x1e'); }, 5s);
        },
        45s));
    EXPECT_TRUE(waitUntil([] { return !barShown(); }));

    // The default terminal takes it, script last: no terminal window or tmux client of this
    // test's display runs, whatever runs on other displays of the machine.
    const QList<QByteArray> arguments = recorded().split('\x1e').first().split('\0');
    ASSERT_GE(arguments.size(), 2);
    QFile script(QString::fromUtf8(arguments[arguments.size() - 2]));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    EXPECT_TRUE(script.readAll().contains(("claude --resume " + target).toUtf8()));
}
