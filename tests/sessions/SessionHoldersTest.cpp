/*
 * Checks which running sessions hold or may hold a stored session, how such sessions are worded
 * for the user, and how a line of the kernel's lock table is parsed. The cases are tables built in
 * memory. Small pids serve as labels: an expectation lists the pids that should come back, in the
 * order of the input.
 */
#include "sessions/SessionHolders.h"

#include "SessionsTestKit.h"
#include "platform/ProcReader.h"

#include <gtest/gtest.h>
#include <sys/sysmacros.h>

namespace {

AgentSession running(const QString& harness, qint32 pid, AgentSession::Resume resume,
                     std::optional<QString> cwd = QString("/work/app"), QStringList mayHold = {}) {
    AgentSession s;
    s.harness = harness;
    s.pid = pid;
    s.resume = resume;
    s.cwd = cwd;
    s.mayHold = mayHold;
    return s;
}

std::vector<qint32> pids(const std::vector<AgentSession>& sessions) {
    std::vector<qint32> out;
    for (const AgentSession& s : sessions)
        out.push_back(s.pid);
    return out;
}

} // namespace

TEST(SessionHolders, ARecordNamesTheHolderAndAnUnsettledSessionOfTheFolderMayHoldIt) {
    using R = AgentSession::Resume;
    const std::vector<AgentSession> all = {
        running("pi", 1, R::session("p1")),
        running("pi", 2, R::pick()),                                // same folder, unsettled
        running("pi", 3, R::pick(), QString("/elsewhere")),         // another folder
        running("pi", 4, R::pick(), QString("/elsewhere"), {"p1"}), // wrote p1 since it started
        running("pi", 5, R::session("p2")),                         // settled on another
        running("pi", 6, R::fresh()),                               // nothing yet
        running("codex", 7, R::session("p1")),                      // another agent
        running("pi", 8, R::pick(), std::nullopt),                  // folder unknown
    };
    // Pid 4 sits in another folder yet may hold p1, because its own mayHold list names it. Pid 8
    // counts too, since an unknown folder rules nothing out.
    const SessionHolders::Found found = SessionHolders::find(all, "pi", "p1", QString("/work/app"));
    EXPECT_EQ(pids(found.holding), (std::vector<qint32>{1}));
    EXPECT_EQ(pids(found.mayHold), (std::vector<qint32>{2, 4, 8}));
    // Without the folder, every unsettled one may.
    EXPECT_EQ(pids(SessionHolders::find(all, "pi", "p9", std::nullopt).mayHold),
              (std::vector<qint32>{2, 3, 4, 8}));
    // An empty id finds nothing, not even the unsettled sessions.
    EXPECT_EQ(SessionHolders::find(all, "pi", "", QString("/work/app")), SessionHolders::Found());

    AgentSession inTmux = running("pi", 2, R::pick(), QString("/tmp"));
    inTmux.tmux = "/usr/bin/tmux";
    AgentSession inXterm = running("codex", 3, R::pick(), std::nullopt);
    inXterm.terminal = "xterm";
    // The tmux session given twice is named once, and an unknown folder leaves out the
    // parentheses.
    EXPECT_EQ(SessionHolders::where({inTmux, inXterm, inTmux}),
              "Pi in tmux (/tmp) or Codex in xterm");
}

TEST(SessionHolders, WriteLocksAreReadFromTheKernelsLockTable) {
    const struct {
        const char* line;
        std::optional<ProcReader::LockedFile> lock;
    } cases[] = {
        {"19: FLOCK  ADVISORY  WRITE 26428 fe:00:10953604 0 EOF",
         ProcReader::LockedFile{makedev(0xfe, 0), 10953604}},
        {"3: POSIX  ADVISORY  WRITE 51 08:11:77 0 EOF",
         ProcReader::LockedFile{makedev(8, 0x11), 77}},
        {"1: POSIX  ADVISORY  READ 26199 fe:00:10953076 128 128", std::nullopt},
        {"19: -> FLOCK  ADVISORY  WRITE 26500 fe:00:10953604 0 EOF", std::nullopt},
        {"garbage", std::nullopt},
        {"4: FLOCK  ADVISORY  WRITE 1 zz:00:5 0 EOF", std::nullopt},
    };
    // Device numbers are hexadecimal and the inode is decimal: 08:11:77 gives major 8, minor 17
    // and inode 77. Read locks, waiters marked with -> and malformed lines give no lock.
    for (const auto& c : cases)
        EXPECT_EQ(ProcReader::parseLockLine(c.line), c.lock) << c.line;
}
