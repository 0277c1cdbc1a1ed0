// The app's searches for the CLI and the index's environment ask one login shell between them:
// a slow profile is paid once a start, and a late answer stands for the search that gave up on it.
#include "cli/CLILocator.h"
#include "deepsearch/EngineSetUp.h"
#include "index/SessionSources.h"
#include "platform/Environment.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <future>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

void write(const QString& path, const QByteArray& bytes, bool executable = false) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// What the shells that read the profile wrote in its log: "began" or "answered", one a line.
int logged(const char* word) {
    QFile log(TestEnvironment::home() + "/shells.log");
    return log.open(QIODevice::ReadOnly) ? log.readAll().count(word) : 0;
}

int shellsStarted() {
    return logged("began");
}

void writeProfile(const QByteArray& slowPart) {
    const QByteArray home = TestEnvironment::home().toUtf8();
    write(home + "/.bash_profile",
          "echo began >> \"$HOME/shells.log\"\n" + slowPart + "PATH=\"" + home +
              "/tools:$PATH\"; CLAUDE_CONFIG_DIR=" + home +
              "/agents; export PATH CLAUDE_CONFIG_DIR\necho answered >> \"$HOME/shells.log\"\n");
}

TEST(OneLoginShell, TheSearchesAndTheIndexShareOneShellAndItsLateAnswer) {
    const QString home = TestEnvironment::home();
    TestEnvironment::setEnv("SHELL", "/bin/bash");
    const QString local = home + "/.local/bin/pelm";
    write(local, "#!/bin/sh\n", true);
    write(home + "/tools/pelm", "#!/bin/sh\n", true);
    // Longer than the first look, which the app's searches cannot be given here.
    writeProfile("trap '' TERM\nsleep 9\n");

    // At start: the companion's search, Deep Search's set-up and the index, side by side.
    auto search = std::async(std::launch::async, [] { return CLILocator::find(std::nullopt); });
    auto setUp = std::async(std::launch::async, [] { return EngineSetUp::standard().locateCLI(); });
    auto index = std::async(std::launch::async, [] { return SessionSources::shellEnvironment(); });
    const auto found = search.get();
    ASSERT_TRUE(found);
    // The first look is over: the CLI in the usual place, without the shell's word.
    EXPECT_EQ(found->path, local);
    EXPECT_FALSE(found->hasLoginShellPath);
    EXPECT_TRUE(setUp.get());
    EXPECT_FALSE(index.get().count("CLAUDE_CONFIG_DIR"));
    EXPECT_EQ(shellsStarted(), 1);

    // The shell answers late; the next search takes its answer rather than a shell of its own.
    ASSERT_TRUE(waitUntil([] { return logged("answered") == 1; }, 30s));
    const auto again = CLILocator::find(std::nullopt);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->hasLoginShellPath);
    EXPECT_EQ(EnvironmentValue::of(again->environment, "CLAUDE_CONFIG_DIR"), home + "/agents");
    EXPECT_EQ(SessionSources::shellEnvironment()["CLAUDE_CONFIG_DIR"], home + "/agents");
    EXPECT_EQ(EngineSetUp::standard().locateCLI()->hasLoginShellPath, true);
    EXPECT_EQ(shellsStarted(), 1);

    // The CLI the shell named has gone: its answer no longer says where the shell finds one.
    QFile::remove(home + "/tools/pelm");
    writeProfile("");
    const auto moved = CLILocator::find(std::nullopt);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->path, local);
    EXPECT_TRUE(moved->hasLoginShellPath);
    EXPECT_EQ(shellsStarted(), 2);
}

} // namespace
