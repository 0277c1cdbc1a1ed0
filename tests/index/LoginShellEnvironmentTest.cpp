// How the agents' environment is asked of a real login shell that answers late, never, or without
// a CLI.
#include "index/LoginShellEnvironment.h"

#include "IndexTestKit.h"
#include "index/SessionSources.h"
#include "platform/ChildProcess.h"
#include "platform/ProcessTree.h"
#include "support/FakeClock.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const Environment fallback{{"PATH", "/usr/bin:/bin"}, {"SHELL", "/bin/bash"}};

// A profile that notes each shell that reads it, then does `then`.
void writeProfile(const QString& then) {
    const QString home = TestEnvironment::home();
    IndexTestKit::write(home + "/.bash_profile",
                        ("echo \"$$\" >> \"$HOME/shells.log\"\n" + then + "\n").toUtf8());
}

int shellsStarted() {
    QFile log(TestEnvironment::home() + "/shells.log");
    return log.open(QIODevice::ReadOnly) ? log.readAll().count('\n') : 0;
}

void installCLI() {
    const QString path = TestEnvironment::home() + "/.local/bin/pelm";
    IndexTestKit::write(path, "#!/bin/sh\n");
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
}

// The app's own wiring, with its real limits: a profile slower than the first look is asked once,
// the callers meanwhile go on with the process environment, and its late answer is kept.
TEST(LoginShellEnvironment, AProfileSlowerThanTheFirstLookIsAskedOnceAndKeptOnceItAnswers) {
    TestEnvironment::setEnv("SHELL", "/bin/bash");
    installCLI();
    const QString agents = TestEnvironment::home() + "/agents";
    writeProfile("trap '' TERM\nsleep 11\nCLAUDE_CONFIG_DIR=" + agents +
                 "; export CLAUDE_CONFIG_DIR");

    EXPECT_FALSE(SessionSources::shellEnvironment().count("CLAUDE_CONFIG_DIR"));
    // The first look has passed: the next callers neither wait nor start a shell of their own.
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(SessionSources::shellEnvironment().count("CLAUDE_CONFIG_DIR"));
    EXPECT_LT(clock.elapsed(), 4'000);
    EXPECT_TRUE(waitUntil(
        [&] { return SessionSources::shellEnvironment().count("CLAUDE_CONFIG_DIR"); }, 30s));
    EXPECT_EQ(SessionSources::shellEnvironment()["CLAUDE_CONFIG_DIR"], agents);
    EXPECT_EQ(shellsStarted(), 1);
}

// After one probe: whether the next call asks the shell again.
TEST(LoginShellEnvironment, OnlyAShellThatAnsweredWithoutACLIIsAskedAgainAtOnce) {
    struct Case {
        const char* name;
        const char* profile;
        bool cli;
        bool quitDuringTheProbe;
        bool kept;
        bool askedAgain;
    };
    const Case cases[] = {
        {"answers with a CLI", "PELM_PROFILE=kept; export PELM_PROFILE", true, false, true, false},
        {"answers, no CLI anywhere", "", false, false, false, true},
        {"never answers", "trap '' TERM\nwhile :; do sleep 0.1; done", true, false, false, false},
        {"stopped by the app's quit", "trap '' TERM\nwhile :; do sleep 0.1; done", true, true,
         false, false},
    };
    TestEnvironment::setEnv("SHELL", "/bin/bash");
    ProcessTree::setDefaultGrace(300ms);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(TestEnvironment::home() + "/shells.log");
        QFile::remove(TestEnvironment::home() + "/.local/bin/pelm");
        if (c.cli)
            installCLI();
        writeProfile(c.profile);
        FakeClock clock;
        LoginShellProbe probe(LoginShellProbe::probe,
                              {.limit = c.quitDuringTheProbe ? 30s : 1s, .askAgainAfter = 5min},
                              clock);
        LoginShellEnvironment shell(probe, c.quitDuringTheProbe ? 100ms : 20s);

        shell.get(fallback);
        if (c.quitDuringTheProbe) {
            ASSERT_TRUE(waitUntil([] { return shellsStarted() == 1; }));
            ChildProcess::endAll();
        }
        ASSERT_TRUE(waitUntil([&] { return !probe.asking(); }));
        EXPECT_EQ(shell.get(fallback).count("PELM_PROFILE") == 1, c.kept);
        ASSERT_TRUE(waitUntil([&] { return !probe.asking(); }));
        EXPECT_EQ(shellsStarted(), c.askedAgain ? 2 : 1);

        // A shell that gave no answer is asked again once the while has passed.
        clock.advance(5min);
        shell.get(fallback);
        const int asked = c.kept ? 1 : c.askedAgain ? 3 : 2;
        EXPECT_TRUE(waitUntil([&] { return shellsStarted() == asked; }));
        ChildProcess::endAll();
        ASSERT_TRUE(waitUntil([&] { return !probe.asking(); }));
        EXPECT_EQ(shellsStarted(), asked);
    }
    ProcessTree::setDefaultGrace(2s);
}

} // namespace
