#include "app/EntryRun.h"
#include "policy/PolicyTestRoot.h"
#include "support/ProcessProbe.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <csignal>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

// A copy started from Downloads offers to move, and installs itself when the user agrees.

namespace {

using namespace EntryRun;

// A copy started from Downloads asks to move; a quit while it asks ends the copy, and only then
// may another start.
TEST(Entry, AQuitEndsTheAppWhileTheMoveOfferIsUp) {
    PolicyTestRoot root;
    auto env = childEnvironment(root.root());
    env.insert("CORVANE_TEST_MOVE_OFFER", "1");
    const QString downloaded = TestEnvironment::home() + "/Downloads/app_under_test";
    ASSERT_TRUE(QDir().mkpath(TestEnvironment::home() + "/Downloads"));
    ASSERT_TRUE(QFile::copy(TestEnvironment::fake("app_under_test"), downloaded));
    RunningApp first({}, env, downloaded);
    ASSERT_TRUE(first.says("ask Install Pelm Corvane on this computer?"));

    EXPECT_EQ(runOnce({}, env).status, 0); // the lock is held while the offer is up
    EXPECT_EQ(runOnce({"--quit"}, env).status, 0);
    int status = -1;
    ASSERT_TRUE(first.finished(&status));
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(QFile::exists(TestEnvironment::home() + "/state/process.json"));

    RunningApp next({}, env);
    EXPECT_TRUE(next.says("menu-bar"));
    EXPECT_EQ(runOnce({"--quit"}, env).status, 0);
    EXPECT_TRUE(next.finished(&status));
}

// A copy as downloaded, the app beside its resources, asks to install; agreed, it installs into
// ~/.local and starts the installed copy there, which finds the Deep Search engine and holds the
// lock.
TEST(Entry, TheMoveFromDownloadsInstallsTheAppWithItsEngineAndStartsIt) {
    const QString built = qEnvironmentVariable("CORVANE_BUILD_DIR") + "/src/resources";
    if (!QFileInfo(built + "/deep-search/engine/bin/pi").isExecutable())
        GTEST_SKIP() << "the Deep Search engine is not in the build (scripts/setup could not "
                        "install its npm packages)";
    PolicyTestRoot root;
    auto env = childEnvironment(root.root());
    const QString home = TestEnvironment::home();
    const QString log = home + "/said.log";
    env.insert("CORVANE_TEST_MOVE_OFFER", "install");
    env.insert("CORVANE_TEST_LOG", log);
    const QString folder = home + "/Downloads/corvane";
    // The engine's launcher and extension stand for its resources (the installed app's test
    // runs the whole engine).
    const QString resources = folder + "/resources/deep-search";
    ASSERT_TRUE(QDir().mkpath(resources + "/engine/bin"));
    ASSERT_TRUE(QFile::copy(TestEnvironment::fake("app_under_test"), folder + "/CorvaneMenuBar"));
    for (const char* file : {"/engine/bin/pi", "/session-tools.ts"})
        ASSERT_TRUE(QFile::copy(built + "/deep-search" + file, resources + file)) << file;

    const QString installed = home + "/.local/bin/corvane";
    // The installed copy lives on by itself: whatever fails below, it ends with the test.
    const auto ending = qScopeGuard([&] {
        for (const StartedProcess& left : startedWith(installed.toUtf8()))
            sendSignal(left, SIGKILL);
    });
    RunningApp downloaded({}, env, folder + "/CorvaneMenuBar");
    ASSERT_TRUE(downloaded.says("ask Install Pelm Corvane on this computer?"));
    int status = -1;
    ASSERT_TRUE(downloaded.finished(&status));
    EXPECT_EQ(status, 0);

    ASSERT_TRUE(
        waitUntil([&] { return readFile(log).contains(" engine "); }, std::chrono::seconds(20)))
        << readFile(log).constData();
    const QList<QByteArray> said = readFile(log).split('\n');
    const QByteArray pid = said.value(said.size() - 2).split(' ').first();
    EXPECT_EQ(said.value(said.size() - 2), pid + " engine found");
    // Taken while the copy holds the lock: once it quits, its id may soon name another process.
    const auto copy = started(pid.toInt());
    ASSERT_TRUE(copy);
    EXPECT_EQ(QFileInfo("/proc/" + pid + "/exe").symLinkTarget(), installed);
    EXPECT_TRUE(QFileInfo(home + "/.local/share/corvane/deep-search/engine/bin/pi").isExecutable());
    EXPECT_TRUE(readFile(home + "/.local/share/applications/com.pelm.corvane.menu-bar.desktop")
                    .contains("\nExec=" + installed.toUtf8() + " %u\n"));

    // The installed copy may not have taken its name on the bus yet: a quit that reached no copy
    // fails, and is asked again.
    EXPECT_TRUE(
        waitUntil([&] { return runOnce({"--quit"}, env).status == 0; }, std::chrono::seconds(20)));
    EXPECT_TRUE(waitUntil([&] { return !alive(*copy); }, std::chrono::seconds(20)));
}

} // namespace
