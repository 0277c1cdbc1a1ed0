#include "support/ChildEnvironment.h"
#include "support/ProcessProbe.h"
#include "support/StandInLog.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

QString firstHome;

TEST(TestSupport, EachTestHasAFreshHome) {
    firstHome = TestEnvironment::home();
    EXPECT_EQ(QDir::homePath(), firstHome);
    EXPECT_TRUE(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")).startsWith(firstHome));
    TestEnvironment::setEnv("PELM_CORVANE_STATE_DIR", "/nowhere");
}

TEST(TestSupport, EnvironmentIsRestoredBetweenTests) {
    EXPECT_NE(TestEnvironment::home(), firstHome);
    EXPECT_FALSE(QDir(firstHome).exists());
    EXPECT_FALSE(qEnvironmentVariableIsSet("PELM_CORVANE_STATE_DIR"));
}

// A child a test forks itself gets the variables taken before the fork, with the changes: a
// value set, a name removed, and its program found on the PATH it was given.
TEST(TestSupport, AForkedChildGetsTheVariablesTakenBeforeTheFork) {
    const QString out = TestEnvironment::home() + "/child.txt";
    TestEnvironment::setEnv("CHILD_KEPT", "kept");
    ChildEnvironment variables({{"CHILD_SET", "set"},
                                {"CHILD_KEPT", std::nullopt},
                                {"CHILD_OUT", out.toStdString()},
                                {"PATH", "/nowhere:/usr/bin:/bin"}});
    const pid_t pid = ::fork();
    if (pid == 0) {
        environ = variables.envp();
        ::execlp(
            "sh", "sh", "-c",
            "printf '%s %s %s' \"$CHILD_SET\" \"${CHILD_KEPT-gone}\" \"$HOME\" >\"$CHILD_OUT\"",
            static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLocal8Bit(file.readAll()), "set gone " + TestEnvironment::home());
}

// Only the lock's own helpers change this process's variables, and reads go through Qt's lock,
// which those helpers take: a direct call races a thread of an earlier test (a login-shell probe
// read them as the next test set its home, and the suite crashed). Programs of their own (the
// fakes) are left to themselves.
TEST(TestSupport, NoCodeReadsOrChangesTheVariablesBehindTheLock) {
    const QString top = QString::fromLocal8Bit(qgetenv("CORVANE_SOURCE_DIR"));
    const QRegularExpression direct(
        R"((^|[^\w.>])(::)?(q?setenv|unsetenv|putenv|qputenv|qunsetenv|clearenv|(secure_)?getenv)\s*\()");
    QStringList found;
    for (const char* folder : {"src", "tests", "bench"}) {
        QDirIterator files(top + "/" + folder, {"*.cpp", "*.h"}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString relative = QDir(top).relativeFilePath(path);
            if (relative == "src/platform/Environment.cpp" || relative.startsWith("tests/fakes/") ||
                relative.contains("/programs/"))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            int number = 0;
            for (const QByteArray& line : file.readAll().split('\n')) {
                ++number;
                const QString text = QString::fromUtf8(line);
                if (!text.trimmed().startsWith("//") && direct.match(text).hasMatch())
                    found << QString("%1:%2").arg(relative).arg(number);
            }
        }
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(", ").toStdString();
}

TEST(TestSupport, WaitUntilPumpsEvents) {
    bool fired = false;
    QTimer::singleShot(20, [&] { fired = true; });
    EXPECT_TRUE(waitUntil([&] { return fired; }));
    EXPECT_FALSE(waitUntil([] { return false; }, std::chrono::milliseconds(30)));
}

// A process is known by its id and start time: a zombie, or the id handed on to a later process,
// reads as gone and takes no signal.
TEST(TestSupport, AProcessIsAliveOnlyAsItself) {
    // A child of our own, not reaped until the end: it stays a zombie once killed.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGTERM, SIG_IGN);
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(pid, 0);
    const auto running = started(pid);
    ASSERT_TRUE(running);
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    ASSERT_TRUE(stat.open(QIODevice::ReadOnly));
    const auto saved = startedFromStat(stat.readAll());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->pid, pid);
    EXPECT_EQ(saved->startTicks, running->startTicks);
    EXPECT_TRUE(alive(*saved));
    EXPECT_FALSE(alive(StartedProcess{pid, running->startTicks + 1}));
    EXPECT_FALSE(startedFromStat("12345"));
    EXPECT_TRUE(waitUntil([&] { return ignores(pid, SIGTERM); }));
    EXPECT_FALSE(ignores(pid, SIGINT));

    EXPECT_FALSE(sendSignal(StartedProcess{pid, running->startTicks + 1}, SIGKILL));
    EXPECT_TRUE(alive(*saved));
    EXPECT_TRUE(sendSignal(*saved, SIGKILL));
    EXPECT_TRUE(waitUntil([&] { return !alive(*saved); }));
    EXPECT_EQ(::kill(pid, 0), 0) << "a zombie still answers signals";
    ::waitpid(pid, nullptr, 0);
    EXPECT_FALSE(alive(*saved));
}

// A client that connects as the last one leaves (the app checks its display, then opens it) must
// not meet a server resetting itself, which turns it away now and then; a server on one processor
// is slow enough to make that likely.
TEST(TestSupport, WithXvfbTakesAClientRightAfterAnotherLeft) {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    ASSERT_EQ(::sched_getaffinity(0, sizeof cpus, &cpus), 0);
    int last = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &cpus))
            last = cpu;
    QProcess tool;
    tool.start("taskset",
               {"-c", QString::number(last),
                qEnvironmentVariable("CORVANE_SOURCE_DIR") + "/tests/support/with-xvfb", "sh", "-c",
                "i=0; while [ $i -lt 20 ]; do xdpyinfo >/dev/null || exit 1; "
                "i=$((i + 1)); done"});
    ASSERT_TRUE(tool.waitForFinished(120'000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
}

TEST(TestSupport, StandInLogLeavesALineStillBeingWritten) {
    const QString folder = TestEnvironment::home();
    EXPECT_TRUE(StandInLog::records(folder).empty());
    QFile log(folder + "/invocations.jsonl");
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("{\"event\":\"start\",\"pid\":7}\n{\"event\":\"fin");
    log.close();
    const std::vector<Json> records = StandInLog::records(folder);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].find("pid")->toInteger(), 7);
    EXPECT_FALSE(StandInLog::bytes(folder).contains("fin"));
}

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished();
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// Run only as a child of the test below: a test holding its home and a tmux server until its
// input closes or it is killed.
TEST(TestSupport, DISABLED_HoldsItsHome) {
    ASSERT_EQ(QProcess::execute(
                  "tmux", {"-L", "held", "-f", "/dev/null", "new-session", "-d", "--", "cat"}),
              0);
    const QString server = run("tmux", {"-L", "held", "display-message", "-p", "#{pid}"});
    std::cout << "held " << TestEnvironment::home().toStdString() << " " << server.toStdString()
              << std::endl;
    std::string line;
    std::getline(std::cin, line);
    QProcess::execute("tmux", {"-L", "held", "kill-server"});
}

struct HeldHome {
    std::unique_ptr<QProcess> test = std::make_unique<QProcess>();
    QString home;
    // Known by its start time too: ended, its id may soon name another process.
    StartedProcess tmuxServer;
};

HeldHome holdHome(const QProcessEnvironment& env) {
    HeldHome held;
    held.test->setProcessEnvironment(env);
    held.test->start(QCoreApplication::applicationFilePath(),
                     {"--gtest_also_run_disabled_tests", "--gtest_filter=*DISABLED_HoldsItsHome"});
    QString output;
    waitUntil([&] {
        output += QString::fromLocal8Bit(held.test->readAllStandardOutput());
        return output.contains(QRegularExpression("held \\S+ \\d+\n"));
    });
    const QStringList words =
        QRegularExpression("held (\\S+) (\\d+)\n").match(output).capturedTexts();
    if (words.size() == 3) {
        held.home = words[1];
        // Read while the held test keeps the server running.
        held.tmuxServer = started(words[2].toInt()).value_or(StartedProcess{});
    }
    return held;
}

// A killed test leaves its home and its tmux server (detached from the test) behind; the next
// test start ends them and the home of a pid given to another process since, and leaves alone
// what a live test, another pid name space (a container's) or an unknown name holds.
TEST(TestSupport, NextStartEndsWhatAKilledTestLeft) {
    // The homes go to a folder of this test's own, which no other test's start clears first.
    const QTemporaryDir homes(QDir::tempPath() + "/cvr-XXXXXX");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", homes.path());
    HeldHome killed = holdHome(env);
    HeldHome live = holdHome(env);
    ASSERT_TRUE(alive(killed.tmuxServer) && alive(live.tmuxServer));
    ASSERT_TRUE(QDir(killed.home).exists() && QDir(live.home).exists());
    // The home's name: corvane-test-<pid>-<start ticks>-<pid name space>-<random>.
    const QStringList own = QFileInfo(TestEnvironment::home()).fileName().split('-');
    ASSERT_EQ(own.size(), 6);
    const QString base = homes.path() + "/corvane-test-" + own[2];
    QTemporaryDir reusedPid(base + "-1-" + own[4] + "-XXXXXX");
    QTemporaryDir otherSpace(base + "-1-1-XXXXXX");
    QTemporaryDir unknown(homes.path() + "/corvane-test-XXXXXX");
    // A link named as a dead owner's home, made by anyone in /tmp, leaves its target whole.
    QTemporaryDir target;
    QFile(target.filePath("kept")).open(QIODevice::WriteOnly);
    const QString link = base + "-1-" + own[4] + "-linked";
    ASSERT_TRUE(QFile::link(target.path(), link));

    ::kill(static_cast<pid_t>(killed.test->processId()), SIGKILL);
    ASSERT_TRUE(killed.test->waitForFinished());
    EXPECT_TRUE(QDir(killed.home).exists());
    EXPECT_TRUE(alive(killed.tmuxServer));

    QProcess next;
    next.setProcessEnvironment(env);
    next.start(QCoreApplication::applicationFilePath(), {"--gtest_list_tests"});
    ASSERT_TRUE(next.waitForFinished());
    EXPECT_FALSE(QDir(killed.home).exists());
    EXPECT_TRUE(waitUntil([&] { return !alive(killed.tmuxServer); }));
    EXPECT_FALSE(QDir(reusedPid.path()).exists());
    EXPECT_TRUE(QDir(otherSpace.path()).exists());
    EXPECT_TRUE(QDir(unknown.path()).exists());
    EXPECT_TRUE(QFileInfo::exists(target.filePath("kept")));
    QFile::remove(link);
    EXPECT_TRUE(QDir(live.home).exists());
    EXPECT_TRUE(alive(live.tmuxServer));

    live.test->closeWriteChannel();
    ASSERT_TRUE(live.test->waitForFinished());
    EXPECT_EQ(live.test->exitCode(), 0);
    EXPECT_FALSE(QDir(live.home).exists());
    EXPECT_TRUE(waitUntil([&] { return !alive(live.tmuxServer); }));
}

} // namespace
