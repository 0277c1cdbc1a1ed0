#include "sessions/DesktopApps.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The window fake copied under the Claude desktop app's executable name, and started.
pid_t startClaude(const std::map<std::string, std::string>& environment = {}) {
    QDir().mkpath(TestEnvironment::home() + "/apps");
    const QString path = TestEnvironment::home() + "/apps/claude-desktop";
    QFile::remove(path);
    QFile::copy(TestEnvironment::fake("desktop-window-fake"), path);
    ::chmod(QFile::encodeName(path).constData(), 0755);
    const QByteArray program = QFile::encodeName(path);
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (const auto& [name, value] : environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        ::execl(program.constData(), program.constData(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

TEST(DesktopApps, AnAppShowsAWindowOnlyWhileANormalOneIsMapped) {
    ProcessDesktopApps apps;
    EXPECT_FALSE(apps.showsWindow("Claude"));
    const pid_t claude = startClaude();
    ASSERT_TRUE(waitUntil([&] { return apps.showsWindow("Claude"); }));
    EXPECT_FALSE(apps.showsWindow("Codex"));
    ::kill(claude, SIGUSR1);
    EXPECT_TRUE(waitUntil([&] { return !apps.showsWindow("Claude"); }));
    EXPECT_TRUE(apps.isRunning("Claude"));
    ::kill(claude, SIGKILL);
    ::waitpid(claude, nullptr, 0);

    // A dock of the same app is no window of its own.
    const pid_t dock = startClaude({{"DESKTOP_FAKE_TYPE", "dock"}});
    ASSERT_TRUE(waitUntil([&] { return apps.isRunning("Claude"); }));
    QThread::msleep(200);
    EXPECT_FALSE(apps.showsWindow("Claude"));
    ::kill(dock, SIGKILL);
    ::waitpid(dock, nullptr, 0);
}

TEST(DesktopApps, AnAppThatIgnoresTheQuitIsForcedAndGoneWithinTheWait) {
    ProcessDesktopApps apps;
    const pid_t claude = startClaude({{"DESKTOP_FAKE_IGNORE_TERM", "1"}});
    ASSERT_TRUE(waitUntil([&] { return apps.showsWindow("Claude"); }));
    EXPECT_EQ(apps.requestQuit({"Codex", "Claude"}), QStringList{"Claude"});
    QThread::msleep(300);
    EXPECT_TRUE(apps.isRunning("Claude")); // it kept running
    EXPECT_TRUE(runTask(apps.forceQuit("Claude")));
    EXPECT_FALSE(apps.isRunning("Claude"));
    int status = 0;
    ASSERT_EQ(::waitpid(claude, &status, 0), claude);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // Nothing of that name is left to force.
    EXPECT_TRUE(runTask(apps.forceQuit("Claude")));
}

} // namespace
