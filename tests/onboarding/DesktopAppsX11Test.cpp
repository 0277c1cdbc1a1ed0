#include "OnboardingFixture.h"
#include "sessions/DesktopApps.h"
#include "support/ChildEnvironment.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The window fake copied under the ChatGPT desktop app's executable name, and started.
pid_t startApp(const std::map<std::string, std::string>& environment = {}) {
    QDir().mkpath(TestEnvironment::home() + "/apps");
    const QString path = TestEnvironment::home() + "/apps/chatgpt";
    QFile::remove(path);
    QFile::copy(TestEnvironment::fake("desktop-window-fake"), path);
    ::chmod(QFile::encodeName(path).constData(), 0755);
    const QByteArray program = QFile::encodeName(path);
    ChildEnvironment variables(ChildEnvironment::Changes(environment.begin(), environment.end()));
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The app dies with the test, also with one that fails or is killed before it quits it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        char* const argv[] = {const_cast<char*>(program.constData()), nullptr};
        ::execve(program.constData(), argv, variables.envp());
        ::_exit(127);
    }
    return pid;
}

// The fake's notes ("shown", "ignored"), started afresh for each app.
QString notesPath() {
    return TestEnvironment::home() + "/apps/notes";
}
std::pair<const std::string, std::string> freshNotes() {
    QFile::remove(notesPath());
    return {"DESKTOP_FAKE_NOTES", notesPath().toStdString()};
}
QByteArray notes() {
    QFile file(notesPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(DesktopApps, AnAppShowsAWindowOnlyWhileANormalOneIsMapped) {
    const auto own = OnboardingFixture::ownDesktopApps();
    DesktopApps& apps = *own;
    EXPECT_FALSE(apps.showsWindow("ChatGPT"));
    const pid_t claude = startApp();
    ASSERT_TRUE(waitUntil([&] { return apps.showsWindow("ChatGPT"); }));
    EXPECT_FALSE(apps.showsWindow("Claude"));
    ::kill(claude, SIGUSR1);
    EXPECT_TRUE(waitUntil([&] { return !apps.showsWindow("ChatGPT"); }));
    EXPECT_TRUE(apps.isRunning("ChatGPT"));
    ::kill(claude, SIGKILL);
    ::waitpid(claude, nullptr, 0);

    // A dock of the same app is no window of its own.
    const pid_t dock = startApp({{"DESKTOP_FAKE_TYPE", "dock"}, freshNotes()});
    ASSERT_TRUE(waitUntil([&] { return notes().contains("shown"); }));
    ASSERT_TRUE(apps.isRunning("ChatGPT"));
    EXPECT_FALSE(apps.showsWindow("ChatGPT"));
    ::kill(dock, SIGKILL);
    ::waitpid(dock, nullptr, 0);
}

TEST(DesktopApps, AnAppThatIgnoresTheQuitIsForcedAndGoneWithinTheWait) {
    const auto own = OnboardingFixture::ownDesktopApps();
    DesktopApps& apps = *own;
    const pid_t claude = startApp({{"DESKTOP_FAKE_IGNORE_TERM", "1"}, freshNotes()});
    ASSERT_TRUE(waitUntil([&] { return apps.showsWindow("ChatGPT"); }));
    EXPECT_EQ(apps.requestQuit({"Codex", "ChatGPT"}), QStringList{"ChatGPT"});
    ASSERT_TRUE(waitUntil([&] { return notes().contains("ignored"); }));
    EXPECT_TRUE(apps.isRunning("ChatGPT")); // it kept running
    EXPECT_TRUE(runTask(apps.forceQuit("ChatGPT")));
    EXPECT_FALSE(apps.isRunning("ChatGPT"));
    int status = 0;
    ASSERT_EQ(::waitpid(claude, &status, 0), claude);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // Nothing of that name is left to force.
    EXPECT_TRUE(runTask(apps.forceQuit("ChatGPT")));
}

} // namespace
