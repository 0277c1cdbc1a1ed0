/*
 * Checks what the scanner learns about a process from the system, and what it works out from
 * paths, environments and folder arguments. Parsing is tested on fixed text, while other tests
 * start agent-fake under an agent's name and compare the answers with what the test knows of its
 * own child. Such a child runs until stop is called, so facts about a live process have to be read
 * before that. An absent optional means that something could not be determined, which the tests
 * keep apart from false.
 */
#include "SessionsTestKit.h"
#include "sessions/AgentSessionScanner.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace Scanner = AgentSessionScanner;
using namespace SessionsTestKit;

namespace {

TEST(ProcessFactsTest, StatLinesWithAwkwardCommandNames) {
    // A name holding ") " must not shift the fields; starttime is 250 ticks after boot.
    const QByteArray line = "1234 (a) b (c) S 1200 1234 1200 34819 1234 4194304 0 0 0 0 7 3 0 0 "
                            "20 0 1 0 250 1000 100 18446744073709551615\n";
    // With boot at 1000 seconds and 100 ticks a second, 250 ticks give 1000 + 2.5. The command
    // name runs to the last closing parenthesis, so here it is "a) b (c".
    auto row = Scanner::parseStat(line, 1000.0, 100);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->pid, 1234);
    EXPECT_EQ(row->ppid, 1200);
    EXPECT_EQ(row->pgid, 1234);
    EXPECT_EQ(row->tpgid, 1234);
    EXPECT_EQ(row->tty, QString("/dev/pts/3")); // 34819 = major 136, minor 3
    EXPECT_DOUBLE_EQ(row->started, 1002.5);

    // A terminal number of 0 means the process has none; the row is still valid and only its tty
    // is absent.
    auto detached =
        Scanner::parseStat("9 (x) S 1 9 9 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 5 0 0\n", 0, 100);
    ASSERT_TRUE(detached);
    EXPECT_FALSE(detached->tty);
    EXPECT_FALSE(Scanner::parseStat("garbage", 0, 100));
}

TEST(ProcessFactsTest, RealProcessesFromProc) {
    const QString folder = TestEnvironment::home() + "/bin";
    const QString claude = install("agent-fake", folder, "claude");
    const pid_t pid = start({claude, "", "x"});
    // A pid can exist before its new program is loaded, so the test waits for the arguments to
    // appear. The empty one has to survive as an argument of its own.
    ASSERT_TRUE(waitUntil([&] { return Scanner::arguments(pid) == QStringList{claude, "", "x"}; }));
    const auto table = Scanner::processTable();
    ASSERT_TRUE(table.contains(pid));
    EXPECT_EQ(table[pid].ppid, ::getpid());
    EXPECT_EQ(table[pid].pgid, pid);
    EXPECT_EQ(table[pid].uid, ::geteuid());
    EXPECT_EQ(Scanner::arguments(pid), (QStringList{claude, "", "x"}));
    EXPECT_EQ(Scanner::executable(pid), claude);
    EXPECT_EQ(Scanner::workingDirectory(pid), QDir::currentPath());
    // Start times come from one boot time, so they do not move from one read to the next.
    EXPECT_EQ(Scanner::processTable()[pid].started, table[pid].started);
    // The clock is read in whole seconds and some time has passed since the start, hence the
    // tolerance.
    EXPECT_NEAR(table[pid].started, QDateTime::currentSecsSinceEpoch(), 5);

    // An agent whose program was replaced while it runs is still known by its path.
    QFile::remove(claude);
    // Linux adds " (deleted)" to the link in /proc once the file is gone, and the path has to come
    // back without it.
    EXPECT_EQ(Scanner::executable(pid), claude);
    stop(pid);
    EXPECT_FALSE(Scanner::executable(pid));
    EXPECT_FALSE(Scanner::arguments(pid));
}

TEST(ProcessFactsTest, ProcessorActivity) {
    const QString folder = TestEnvironment::home() + "/bin";
    const QString agent = install("agent-fake", folder, "claude");
    const pid_t idle = start({agent});
    const pid_t spinning = start({agent}, {{"AGENT_FAKE_SPIN", "1"}});
    // This setting is shared by the whole test program, so it is set again at the end for the
    // tests that follow.
    Scanner::activeSampleInterval = 300000;
    EXPECT_EQ(Scanner::active(spinning), true);
    EXPECT_EQ(Scanner::active(idle), false);
    stop(idle);
    stop(spinning);
    // A process that has ended is neither active nor idle.
    EXPECT_EQ(Scanner::active(idle), std::nullopt);
    Scanner::activeSampleInterval = 800000;
}

TEST(ProcessFactsTest, RawTerminals) {
    int master = -1, slave = -1;
    char name[256];
    // openpty stores the slave's path in name, so the terminal is looked up by path as it would be
    // for another process.
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    EXPECT_EQ(Scanner::ttyIsRaw(name), false);
    // The current attributes are read first so that cfmakeraw changes only the flags that raw mode
    // needs.
    termios attributes;
    ::tcgetattr(slave, &attributes);
    ::cfmakeraw(&attributes);
    ::tcsetattr(slave, TCSANOW, &attributes);
    EXPECT_EQ(Scanner::ttyIsRaw(name), true);
    ::close(slave);
    ::close(master);
    EXPECT_EQ(Scanner::ttyIsRaw("/dev/pts/does-not-exist"), std::nullopt);
}

TEST(ProcessFactsTest, FoldersFromWhatTheAgentWasTold) {
    const QString home = TestEnvironment::home();
    QDir().mkpath(home + "/src/x/y");
    QDir().mkpath(home + "/x");
    QFile::link(home + "/x", home + "/link");
    const QString real = *Scanner::realPath(home);

    // A path with ".." comes back resolved, while the next two keep the spelling of home and even
    // the name of a link.
    EXPECT_EQ(Scanner::folder(QString("../x"), home + "/src"), real + "/x");
    EXPECT_EQ(Scanner::folder(QString("./x//y"), home + "/src"), home + "/src/x/y");
    EXPECT_EQ(Scanner::folder(QString("link"), home), home + "/link");
    EXPECT_EQ(Scanner::folder(QString("~/src"), std::nullopt), home + "/src");
    EXPECT_EQ(Scanner::folder(QString("x"), std::nullopt), std::nullopt);
    EXPECT_EQ(Scanner::folder(QString("missing"), home), std::nullopt);
    // With nothing told, the fallback is returned as it is, even though no such folder exists.
    EXPECT_EQ(Scanner::folder(std::nullopt, QString("/nowhere")), QString("/nowhere"));

    EXPECT_FALSE(Scanner::toldFolderUncertain(std::nullopt, home));
    // A told folder is uncertain if it climbs with "..", passes through a link or no longer
    // exists. The plain name at the end has none of these.
    EXPECT_TRUE(Scanner::toldFolderUncertain(QString("../x"), real + "/x"));
    EXPECT_TRUE(Scanner::toldFolderUncertain(QString("link"), home + "/link"));
    EXPECT_TRUE(Scanner::toldFolderUncertain(QString("gone"), home + "/gone"));
    EXPECT_FALSE(Scanner::toldFolderUncertain(QString("x"), real + "/x"));
}

TEST(ProcessFactsTest, SearchPath) {
    const QString folder = TestEnvironment::home() + "/bin";
    install("agent-fake", folder, "codex");
    // Opening for writing creates the file without execute permission, so it is found on the path
    // but does not count as a program.
    QFile plain(folder + "/notes");
    plain.open(QIODevice::WriteOnly);
    EXPECT_TRUE(Scanner::onPath("codex", {{"PATH", "/nope::" + folder}}));
    EXPECT_FALSE(Scanner::onPath("notes", {{"PATH", folder}}));
    // Without PATH nothing is found, as no default search path is assumed.
    EXPECT_FALSE(Scanner::onPath("codex", {}));
}

TEST(ProcessFactsTest, EnclosingApplications) {
    EXPECT_EQ(Scanner::outerApp("/Applications/iTerm.app/Contents/MacOS/iTerm2"),
              QString("iTerm.app"));
    EXPECT_EQ(Scanner::outerApp("/usr/local/bin/claude"), std::nullopt);
    // The .app suffix is not enough: this program does not lie under Contents/MacOS, so no
    // application encloses it.
    EXPECT_EQ(Scanner::outerApp("/x/Tools.app/bin/tool"), std::nullopt);
    EXPECT_EQ(Scanner::terminalKey("/usr/bin/gnome-terminal-server"), QString("gnome-terminal"));
    EXPECT_EQ(Scanner::terminalKey("/opt/x/Other.app/Contents/MacOS/x"), std::nullopt);
    EXPECT_EQ(Scanner::terminalKey("/usr/bin/bash"), std::nullopt);
}

} // namespace
