#include "sessions/DesktopApps.h"

#include "SessionsTestKit.h"
#include "sessions/RestartCheck.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <vector>

using namespace SessionsTestKit;

TEST(DesktopAppsTest, AQuitAppIsOpenedAgainOnceFromWhereItRan) {
    const QString home = TestEnvironment::home();
    const QString app = install("agent-fake", home + "/bin", "claude-desktop");
    const pid_t pid = start({app});
    // Only this test's copies: another test program may run the same fake app meanwhile.
    ProcessDesktopApps apps([home] {
        std::vector<RunningApp> own;
        for (RunningApp& running : RestartCheck::runningApps())
            if (running.path && running.path->startsWith(home + '/'))
                own.push_back(std::move(running));
        return own;
    });
    ASSERT_TRUE(waitUntil([&] { return apps.isRunning("Claude"); }));

    EXPECT_EQ(apps.requestQuit({"Claude", "Codex"}), QStringList{"Claude"});
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_FALSE(apps.isRunning("Claude"));

    // The reopened app records its launch and leaves at once, so it is never seen running.
    const QString log = home + "/launches.log";
    TestEnvironment::setEnv("AGENT_FAKE_LOG", log.toStdString());
    TestEnvironment::setEnv("AGENT_FAKE_EXIT", "1");
    EXPECT_TRUE(runTask(apps.reopen("Claude")));
    // The launched copy may take a while to write its line on a busy machine.
    const auto launches = [&] {
        return readFile(log).count('\n');
    };
    ASSERT_TRUE(waitUntil([&] { return launches() > 0; }));
    EXPECT_EQ(launches(), 1);
    EXPECT_FALSE(runTask(apps.reopen("Codex"))); // never quit here: nothing remembered
}

TEST(DesktopAppsTest, OnlyCopiesUnderThisHomeAreTheUsersToQuit) {
    const QString home = TestEnvironment::home();
    const QString app = install("agent-fake", home + "/bin", "chatgpt");
    const QString elsewhere = home + "/other-home";
    QDir().mkpath(elsewhere);
    // Another home's copy, as another test or developer of the same user leaves running.
    const pid_t other = start({app}, {{"HOME", elsewhere}});
    const pid_t mine = start({app});
    const auto listed = [&](pid_t pid) {
        for (const RunningApp& running : RestartCheck::runningApps())
            if (running.pid == pid)
                return true;
        return false;
    };
    ASSERT_TRUE(waitUntil([&] { return listed(mine); }));
    EXPECT_FALSE(listed(other));
    for (const pid_t pid : {other, mine}) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}
