#include "sessions/TerminalLauncher.h"

#include "SessionsTestKit.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

using SessionsTestKit::mode;
using SessionsTestKit::readFile;

namespace {

// Whether the task ended in a launcher error (awaited inside a coroutine).
QCoro::Task<bool> fails(QCoro::Task<void> task) {
    try {
        co_await task;
    } catch (const TerminalLauncher::Error&) {
        co_return true;
    }
    co_return false;
}

TEST(TerminalLauncherTest, ScriptsAreFreshOwnerOnlyFilesInAPrivateFolder) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    const QString first = TerminalLauncher::write("echo one\n");
    const QString second = TerminalLauncher::write("echo two\n");
    EXPECT_NE(first, second);
    EXPECT_EQ(QFileInfo(first).absolutePath(), runtime + "/pelm-corvane-app");
    EXPECT_EQ(QFileInfo(first).absolutePath(), QFileInfo(second).absolutePath());
    EXPECT_TRUE(QFileInfo(first).fileName().endsWith(".command"));
    EXPECT_EQ(QFileInfo(first).fileName(),
              QFileInfo(first).fileName().toUpper().replace(".COMMAND", ".command"));
    EXPECT_EQ(mode(first), 0700u);
    EXPECT_EQ(mode(QFileInfo(first).absolutePath()), 0700u);
    EXPECT_EQ(readFile(second), "echo two\n");
}

TEST(TerminalLauncherTest, AFolderThatIsNotPrivateIsRefused) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    const QString folder = runtime + "/pelm-corvane-app";
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    EXPECT_THROW(TerminalLauncher::write("x"), TerminalLauncher::Error);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());

    QDir(folder).removeRecursively();
    const QString elsewhere = TestEnvironment::home() + "/elsewhere";
    QDir().mkpath(elsewhere);
    ASSERT_TRUE(QFile::link(elsewhere, folder));
    EXPECT_THROW(TerminalLauncher::write("x"), TerminalLauncher::Error);
    EXPECT_TRUE(QDir(elsewhere).entryList(QDir::Files).isEmpty());
}

TEST(TerminalLauncherTest, WithoutAPrivateRuntimeFolderAFreshFolderIsMade) {
    TestEnvironment::setEnv("XDG_RUNTIME_DIR", "/tmp");
    const QString path = TerminalLauncher::write("x");
    const QString folder = QFileInfo(path).absolutePath();
    EXPECT_TRUE(folder.startsWith("/tmp/pelm-corvane-app-"));
    EXPECT_NE(folder, "/tmp/pelm-corvane-app-XXXXXX");
    EXPECT_EQ(mode(folder), 0700u);
    QFile::remove(path);
}

TEST(TerminalLauncherTest, ReopenStartsTheTerminalWithItsWordsAndTheScript) {
    const QString home = TestEnvironment::home();
    const QString log = home + "/fake.log";
    TestEnvironment::setEnv("RESTART_FAKE_LOG", log.toStdString());
    const QString kitty = home + "/bin/kitty";
    QDir().mkpath(home + "/bin");
    ASSERT_TRUE(QFile::copy(TestEnvironment::fake("x-terminal-emulator"), kitty));

    using Method = AgentSessionScanner::ReopenMethod;
    runTask(
        TerminalLauncher::reopen("echo hi\n", kitty, Method{Method::Kind::Arguments, {}, {"-e"}}));
    ASSERT_TRUE(waitUntil([&] { return readFile(log).contains('\x1e'); }));
    QList<QByteArray> words = readFile(log).chopped(1).split('\0');
    words.removeLast();
    ASSERT_EQ(words.size(), 2);
    EXPECT_EQ(words[0], "-e");
    EXPECT_EQ(readFile(QString::fromUtf8(words[1])), "echo hi\n");

    EXPECT_TRUE(runTask(fails(TerminalLauncher::reopen("x", home + "/bin/gone", Method{}))));
    const QString failing = home + "/bin/wezterm";
    {
        QFile f(failing);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\nexit 3\n");
    }
    ::chmod(QFile::encodeName(failing).constData(), 0755);
    EXPECT_TRUE(runTask(fails(TerminalLauncher::reopen(
        "x", home + "/bin/wezterm-gui-missing-is-fine",
        Method{Method::Kind::Tool, "Contents/MacOS/wezterm", {"start", "--"}}))));
    {
        QFile f(home + "/bin/wezterm-gui");
        f.open(QIODevice::WriteOnly);
    }
    EXPECT_TRUE(runTask(fails(TerminalLauncher::reopen(
        "x", home + "/bin/wezterm-gui",
        Method{Method::Kind::Tool, "Contents/MacOS/wezterm", {"start", "--"}}))));
}

TEST(TerminalLauncherTest, OpenUsesTheDefaultTerminalAndTheFinishedWrapper) {
    const QString home = TestEnvironment::home();
    const QString log = home + "/fake.log";
    TestEnvironment::setEnv("RESTART_FAKE_LOG", log.toStdString());
    const QString saved = TerminalLauncher::terminalProgram();
    TerminalLauncher::terminalProgram() = TestEnvironment::fake("x-terminal-emulator");
    TerminalLauncher::openCommand("make test");
    TerminalLauncher::terminalProgram() = saved;
    ASSERT_TRUE(waitUntil([&] { return readFile(log).contains('\x1e'); }));
    QList<QByteArray> words = readFile(log).chopped(1).split('\0');
    ASSERT_GE(words.size(), 2);
    EXPECT_EQ(words[0], "-e");
    const QByteArray script = readFile(QString::fromUtf8(words[1]));
    EXPECT_TRUE(script.contains("\nmake test\nresult=$?\n")) << script.toStdString();
    EXPECT_TRUE(script.contains("Finished. You can close this window."));
}

} // namespace
