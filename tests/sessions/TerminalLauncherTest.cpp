/*
 * Tests writing a script to a private folder and handing it to a terminal, either the one a
 * session came from (reopen) or the default one (openCommand). Small shell scripts and a fake
 * terminal that logs its arguments stand in for real programs. The log path and the runtime folder
 * come from environment variables, so these are set before the launcher is called. Failures arrive
 * as TerminalLauncher::Error, which two helper coroutines turn into plain values.
 */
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
        // Awaiting inside the try brings the task's exception here. Other exception types are not
        // caught and still fail the test.
        co_await task;
    } catch (const TerminalLauncher::Error&) {
        co_return true;
    }
    co_return false;
}

TEST(TerminalLauncherTest, ScriptsAreFreshOwnerOnlyFilesInAPrivateFolder) {
    // The runtime folder must be private first, since the launcher uses another place when it is
    // not.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    const QString first = TerminalLauncher::write("echo one\n");
    const QString second = TerminalLauncher::write("echo two\n");
    EXPECT_NE(first, second);
    EXPECT_EQ(QFileInfo(first).absolutePath(), runtime + "/pelm-corvane-app");
    EXPECT_EQ(QFileInfo(first).absolutePath(), QFileInfo(second).absolutePath());
    EXPECT_TRUE(QFileInfo(first).fileName().endsWith(".command"));
    // Upper-casing the name and restoring the suffix must change nothing, so the part before
    // ".command" has no lower-case letters.
    EXPECT_EQ(QFileInfo(first).fileName(),
              QFileInfo(first).fileName().toUpper().replace(".COMMAND", ".command"));
    // The owner's execute bit is needed because the file is run as a script.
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
    // A folder open to others is refused, not tightened, and no script may be left in it.
    EXPECT_THROW(TerminalLauncher::write("x"), TerminalLauncher::Error);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());

    // The folder has to go first, as a link cannot be made over an existing path.
    QDir(folder).removeRecursively();
    const QString elsewhere = TestEnvironment::home() + "/elsewhere";
    QDir().mkpath(elsewhere);
    ASSERT_TRUE(QFile::link(elsewhere, folder));
    EXPECT_THROW(TerminalLauncher::write("x"), TerminalLauncher::Error);
    // Shows that nothing was written through the link to its target.
    EXPECT_TRUE(QDir(elsewhere).entryList(QDir::Files).isEmpty());
}

TEST(TerminalLauncherTest, WithoutAPrivateRuntimeFolderAFreshFolderIsMade) {
    // /tmp is open to everyone, so it does not qualify as a private runtime folder.
    TestEnvironment::setEnv("XDG_RUNTIME_DIR", "/tmp");
    const QString path = TerminalLauncher::write("x");
    const QString folder = QFileInfo(path).absolutePath();
    EXPECT_TRUE(folder.startsWith("/tmp/pelm-corvane-app-"));
    // The X's are a template and must have been replaced by a unique ending.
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
    // The fake runs as a separate process. The \x1e ends its record, so waiting for it avoids
    // reading half a log.
    ASSERT_TRUE(waitUntil([&] { return readFile(log).contains('\x1e'); }));
    // Each word ends in a NUL. For "-e", NUL, path, NUL, \x1e, chopping the last byte and
    // splitting gives "-e", the path and an empty tail, which removeLast drops.
    QList<QByteArray> words = readFile(log).chopped(1).split('\0');
    words.removeLast();
    ASSERT_EQ(words.size(), 2);
    EXPECT_EQ(words[0], "-e");
    EXPECT_EQ(readFile(QString::fromUtf8(words[1])), "echo hi\n");

    EXPECT_TRUE(runTask(fails(TerminalLauncher::reopen("x", home + "/bin/gone", Method{}))));
    const QString failing = home + "/bin/wezterm";
    {
        // The inner scope closes the file before anything runs it, so its bytes are flushed and it
        // is no longer open for writing.
        QFile f(failing);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\nexit 3\n");
    }
    ::chmod(QFile::encodeName(failing).constData(), 0755);
    EXPECT_TRUE(runTask(fails(TerminalLauncher::reopen(
        "x", home + "/bin/wezterm-gui-missing-is-fine",
        Method{Method::Kind::Tool, "Contents/MacOS/wezterm", {"start", "--"}}))));
    {
        // An empty file makes the program's path exist this time, unlike in the call above; the
        // launch must still be reported as failed.
        QFile f(home + "/bin/wezterm-gui");
        f.open(QIODevice::WriteOnly);
    }
    EXPECT_TRUE(runTask(fails(TerminalLauncher::reopen(
        "x", home + "/bin/wezterm-gui",
        Method{Method::Kind::Tool, "Contents/MacOS/wezterm", {"start", "--"}}))));
}

// What opening in the default terminal answered: empty when it opened, else the error.
QCoro::Task<QString> opening(QString terminal, QString command) {
    // The program is a shared setting, so it is put back after success and after a launcher error,
    // before the result is returned.
    const QString saved = TerminalLauncher::terminalProgram();
    TerminalLauncher::terminalProgram() = terminal;
    QString error;
    try {
        co_await TerminalLauncher::openCommand(command);
    } catch (const TerminalLauncher::Error& e) {
        error = QString::fromUtf8(e.what());
    }
    TerminalLauncher::terminalProgram() = saved;
    co_return error;
}

TEST(TerminalLauncherTest, OpenUsesTheDefaultTerminalAndTheWrapperThatWaitsForEnter) {
    const QString home = TestEnvironment::home();
    const QString log = home + "/fake.log";
    TestEnvironment::setEnv("RESTART_FAKE_LOG", log.toStdString());
    EXPECT_EQ(runTask(opening(TestEnvironment::fake("x-terminal-emulator"), "make test")), "");
    ASSERT_TRUE(waitUntil([&] { return readFile(log).contains('\x1e'); }));
    // The empty tail is left in the list here, which is why the size is checked as a minimum and
    // just the first two words are read.
    QList<QByteArray> words = readFile(log).chopped(1).split('\0');
    ASSERT_GE(words.size(), 2);
    EXPECT_EQ(words[0], "-e");
    const QByteArray script = readFile(QString::fromUtf8(words[1]));
    EXPECT_TRUE(script.contains("\nmake test\n")) << script.toStdString();
    EXPECT_TRUE(script.contains("Press Enter to close this window."));
}

// A terminal that is missing, fails or aborts at once is reported; one that keeps its window,
// or hands it to a server of its own and ends well, is not.
TEST(TerminalLauncherTest, ATerminalThatDoesNotStartOrStopsAtOnceIsReported) {
    const QString bin = TestEnvironment::home() + "/bin";
    QDir().mkpath(bin);
    // Writes an executable shell script and returns its path. It is closed first so that the whole
    // body is on disk when it runs.
    const auto terminal = [&](const QString& name, const QByteArray& body) {
        QFile f(bin + "/" + name);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\n" + body + "\n");
        f.close();
        ::chmod(QFile::encodeName(f.fileName()).constData(), 0755);
        return f.fileName();
    };
    struct Row {
        QString program;
        QString error;
    };
    // The shell in "aborts" kills itself with SIGABRT, so signal 6 is reported and not an exit
    // status. "forks" ends at once with 0, which counts as opened, and "stays" is still running
    // when the launcher answers.
    const Row rows[] = {
        {bin + "/no-terminal", bin + "/no-terminal isn't installed. Install a terminal, then try "
                                     "again."},
        {terminal("fails", "exit 1"), bin + "/fails quit as soon as it started (exit status 1)."},
        {terminal("aborts", "kill -ABRT $$"),
         bin + "/aborts quit as soon as it started (signal 6)."},
        {terminal("forks", "exit 0"), ""},
        {terminal("stays", "exec sleep 3"), ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(runTask(opening(row.program, "true")), row.error) << row.program.toStdString();
}

} // namespace
