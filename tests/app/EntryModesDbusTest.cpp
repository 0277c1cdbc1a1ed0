#include "app/EntryRun.h"
#include "policy/PolicyTestRoot.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

// How a start is told what to do, and what it will not start without.

namespace {

using namespace EntryRun;

TEST(Entry, ExitStatusesOfTheToolModes) {
    PolicyTestRoot root;
    auto env = childEnvironment(root.root());
    env.remove("DISPLAY");
    env.remove("QT_QPA_PLATFORM");

    auto read = runOnce({"--read-policy"}, env);
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(read.out, "{\"contractVersion\":1,\"state\":\"unmanagedReady\"}\n");
    EXPECT_EQ(runOnce({"--read-policy", "--quit"}, env).out, read.out);

    const struct {
        QStringList arguments;
        int status;
        QString said; // the first line on standard error
    } cases[] = {
        {{"--managed-bootstrap", "--background"}, 1, ""},
        {{"--managed-bootstrap"}, 78, ""}, // as root
        {{"--session-tool"},
         64,
         "--session-tool needs a command after it: search, recent or read."},
        {{"--share-tool"}, 64, ""}, // a tool for scripts: its status says it
    };
    for (const auto& c : cases) {
        const auto run = runOnce(c.arguments, env);
        EXPECT_EQ(run.status, c.status) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.section('\n', 0, 0), c.said);
    }
    // A quit with no copy to take it did nothing, and says so; removing the login item did not
    // need one.
    const auto quit = runOnce({"--quit"}, env);
    EXPECT_EQ(quit.status, 1);
    EXPECT_EQ(quit.err, "No running copy of Corvane was reached.\n");
    EXPECT_EQ(runOnce({"--unregister"}, env).status, 0);

    root.writeValidMarker();
    const auto waiting = runOnce({"--read-policy"}, env);
    EXPECT_EQ(waiting.status, 78);
    EXPECT_EQ(waiting.out, "{\"contractVersion\":1,\"state\":\"waitingForManagedProfile\"}\n");
    EXPECT_EQ(runOnce({"--unregister"}, env).status, 78);
}

TEST(Entry, ManagedBootstrapChecksTheConsoleUserAndThePolicy) {
    PolicyTestRoot root;
    auto env = childEnvironment(root.root());
    env.insert("CORVANE_TEST_UID", "4242");
    env.insert("CORVANE_TEST_CONSOLE_UID", "4343");
    EXPECT_EQ(runOnce({"--managed-bootstrap"}, env).status, 78);

    env.insert("CORVANE_TEST_CONSOLE_UID", "4242");
    root.writeValidMarker();
    const auto waiting = runOnce({"--managed-bootstrap"}, env);
    EXPECT_EQ(waiting.status, 78);
    EXPECT_EQ(waiting.err,
              "Corvane setup is blocked by unavailable or invalid managed policy; existing "
              "resources were preserved.\n");
}

// The switches a person starts the app with, and one of Qt's own, in one line: no wrong use,
// the app starts.
TEST(Entry, TheSwitchesTheAppReadsStartIt) {
    PolicyTestRoot root;
    RunningApp app({"--background", "-platform", "offscreen", "--corvane-search", "off", "--cli",
                    TestEnvironment::pelm(), "--sign-in-email", "a@example.com"},
                   childEnvironment(root.root()));
    EXPECT_TRUE(app.says("menu-bar"));
    EXPECT_EQ(runOnce({"--quit"}, childEnvironment(root.root())).status, 0);
    int status = -1;
    EXPECT_TRUE(app.finished(&status));
    EXPECT_EQ(status, 0);
}

TEST(Entry, WithoutADisplayTheAppSaysSoInOneLineAndExits1) {
    PolicyTestRoot root;
    auto env = childEnvironment(root.root());
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(name);
    env.insert("DISPLAY", ":4242"); // no X server there
    for (const QStringList& arguments : {QStringList{}, QStringList{"--command-bar-preview"}}) {
        const Finished run = runOnce(arguments, env);
        EXPECT_EQ(run.status, 1) << arguments.join(' ').toStdString();
        EXPECT_EQ(run.err, "Corvane needs a graphical session: no display could be opened.\n");
        EXPECT_EQ(run.out, "");
    }
}

// Without HOME the settings, caches and state would go under "/": only reading the policy,
// which writes nothing, goes on.
TEST(Entry, WithoutAHomeFolderOnlyThePolicyIsRead) {
    PolicyTestRoot root;
    for (const bool empty : {false, true}) {
        auto env = childEnvironment(root.root());
        env.remove("HOME");
        if (empty)
            env.insert("HOME", "");
        for (const QStringList& arguments :
             {QStringList{}, QStringList{"--unregister"}, QStringList{"--session-tool", "x"}}) {
            const Finished run = runOnce(arguments, env);
            EXPECT_EQ(run.status, 1) << arguments.join(' ').toStdString();
            EXPECT_EQ(run.err, "Corvane needs a home folder: HOME is not set.\n");
            EXPECT_EQ(run.out, "");
        }
        EXPECT_EQ(runOnce({"--read-policy"}, env).status, 0);
    }
}

} // namespace
