#include "sessions/DesktopApps.h"

#include "SessionsTestKit.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/wait.h>

using namespace SessionsTestKit;

TEST(DesktopAppsTest, AQuitAppIsOpenedAgainOnceFromWhereItRan) {
    const QString home = TestEnvironment::home();
    const QString app = install("agent-fake", home + "/bin", "claude-desktop");
    const pid_t pid = start({app});
    ProcessDesktopApps apps;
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
    QFile launches(log);
    ASSERT_TRUE(launches.open(QIODevice::ReadOnly));
    EXPECT_EQ(launches.readAll().count('\n'), 1);
    EXPECT_FALSE(runTask(apps.reopen("Codex"))); // never quit here: nothing remembered
}
