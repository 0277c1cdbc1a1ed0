/*
 * Checks how other programs' SQLite files are read without disturbing them, and how Codex threads
 * found there are matched to running processes. Databases are built with execute() and then
 * queried through SessionIDs. The read-only case forks a child that gives up root and sends its
 * result back through a pipe, since root would not be held back by the folder's permissions. A
 * failed read is nullopt throughout, distinct from an empty result.
 */
#include "SessionsTestKit.h"
#include "sessions/SessionIDs.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using SessionIDs::Rows;

namespace {

// Unlike a prepared statement, sqlite3_exec runs the whole text, so one call can create a table
// and fill it.
void execute(const QString& path, const QString& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_close(db);
}

const char* threadsTable = "CREATE TABLE threads(id TEXT, cwd TEXT, created_at REAL, updated_at "
                           "REAL, originator TEXT, thread_source TEXT, source TEXT, rollout_path "
                           "TEXT);";

TEST(ForeignDatabaseTest, RowsAndBindings) {
    const QString db = TestEnvironment::home() + "/x.sqlite";
    // The second argument is the answer for a file that doesn't exist, so the caller chooses
    // whether that means no rows or failure. Asking must not create the file, as a plain
    // sqlite3_open would.
    EXPECT_EQ(SessionIDs::rows(db, Rows(), "SELECT 1", {}), Rows());
    EXPECT_EQ(SessionIDs::rows(db, std::nullopt, "SELECT 1", {}), std::nullopt);
    EXPECT_FALSE(QFile::exists(db));

    execute(db, "CREATE TABLE t(a TEXT, b TEXT); INSERT INTO t VALUES (NULL, 'x');");
    EXPECT_EQ(SessionIDs::rows(db, std::nullopt, "SELECT a, b FROM t", {}), (Rows{{"", "x"}}));
    // An integer is bound as text and a floating-point number as a real. This matters in SQL
    // comparisons, where SQLite can treat text and numbers as unequal.
    EXPECT_EQ(SessionIDs::rows(db, std::nullopt, "SELECT typeof(?), ?, typeof(?)", {42, 42, 42.0}),
              (Rows{{"text", "42", "real"}}));
    // A value that looks like SQL stays a value.
    EXPECT_EQ(
        SessionIDs::rows(db, std::nullopt, "SELECT count(*) FROM t WHERE b = ?", {"x' OR '1'='1"}),
        (Rows{{"0"}}));
    EXPECT_EQ(SessionIDs::rows(db, std::nullopt, "SELECT nope FROM t", {}), std::nullopt);
    // Nothing was written next to the other program's file.
    EXPECT_EQ(QDir(TestEnvironment::home()).entryList(QDir::Files), QStringList{"x.sqlite"});
}

// Reads as an unprivileged user, where a write-ahead database in a read-only folder cannot be
// opened normally.
std::optional<Rows> rowsAsNobody(const QString& db) {
    // Dropping root can't be undone in the same process, so it happens in a child and the test
    // keeps its own rights.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        // The group has to go first: after setuid the process may no longer change it.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        auto found = SessionIDs::rows(db, std::nullopt, "SELECT id FROM threads", {});
        const QByteArray out =
            found ? "rows:" + QStringList(found->empty() ? QStringList() : found->front())
                                  .join(',')
                                  .toUtf8()
                  : "none";
        // The child ends with _exit straight after this, so it neither returns into the test
        // runner nor runs the parent's exit handlers a second time.
        [[maybe_unused]] auto n = ::write(pipeFds[1], out.constData(), out.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    QByteArray answer;
    char buffer[256];
    ssize_t n;
    // read() returns 0 once the child has exited, because the parent has already closed its own
    // copy of the write end. With that copy open, this loop would wait forever.
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        answer.append(buffer, n);
    ::close(pipeFds[0]);
    ::waitpid(pid, nullptr, 0);
    // Only the first row travels, joined by commas: "rows:t1" becomes {{"t1"}}. Both "none" and a
    // child that wrote nothing end as nullopt.
    if (answer.startsWith("rows:"))
        return Rows{QString::fromUtf8(answer.mid(5)).split(',')};
    return std::nullopt;
}

TEST(ForeignDatabaseTest, ReadOnlyFolderFallsBackToAnImmutableRead) {
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to read as another user";
    const QString folder = SessionsTestKit::sharedFolder();
    const QString db = folder + "/state_5.sqlite";
    execute(db, QString("PRAGMA journal_mode=WAL;") + threadsTable +
                    "INSERT INTO threads(id) VALUES ('t1');");
    // Closing the last connection moves the log into the main file and deletes it. The immutable
    // read below relies on that to see t1.
    ASSERT_FALSE(QFile::exists(db + "-wal"));
    ::chmod(QFile::encodeName(db).constData(), 0444);
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    EXPECT_EQ(rowsAsNobody(db), (Rows{{"t1"}}));

    // With a write-ahead log present an immutable read could miss its pages: no answer.
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    // An empty log is enough: its presence decides, not its content.
    QFile wal(db + "-wal");
    ASSERT_TRUE(wal.open(QIODevice::WriteOnly));
    wal.close();
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    EXPECT_EQ(rowsAsNobody(db), std::nullopt);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    QDir(folder).removeRecursively();
}

AgentSession codex(qint32 pid, double started, QString cwd = "/w") {
    AgentSession s;
    s.harness = "codex";
    s.pid = pid;
    s.started = started;
    s.cwd = cwd;
    return s;
}

TEST(ForeignDatabaseTest, CodexThreadsGoToTheOnlyProcessRunningWhenTheyWereMade) {
    const QString db = TestEnvironment::home() + "/state_5.sqlite";
    // Only a and b can be matched. The thread early is made 2.4 seconds before process 1 starts, x
    // has another directory, desk comes from the desktop app, and bad holds text that SQLite keeps
    // even in a REAL column.
    execute(db, QString(threadsTable) +
                    "INSERT INTO threads(id, cwd, created_at) VALUES ('a', '/w', 150), "
                    "('b', '/w', 299.5), ('early', '/w', 98), ('x', '/elsewhere', 200), "
                    "('bad', '/w', 'soon');"
                    "INSERT INTO threads(id, cwd, created_at, originator) VALUES "
                    "('desk', '/w', 160, 'Codex Desktop');");
    AgentSessionScanner::Match plain;
    plain.harness = "codex";
    AgentSessionScanner::Match named = plain;
    named.sessionArgument = "n";
    // Process 3 was running when a was made, but its session argument takes it out of the contest;
    // otherwise a would have two candidates.
    const std::vector<SessionIDs::Pair> pairs = {
        {codex(1, 100.4), plain}, {codex(2, 300.9), plain}, {codex(3, 50, "/w"), named}};
    auto found = SessionIDs::codexAssignments(pairs, db);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->threads.value(1), QStringList{"a"});
    // Thread b, made at 299.5, is 1.4 seconds older than process 2 with its start at 300.9, yet
    // still counts for it. That leaves two candidates, so both are marked and neither gets b,
    // while process 1 keeps a.
    EXPECT_EQ(found->ambiguous, (QSet<qint32>{1, 2}));
    EXPECT_FALSE(found->threads.contains(2));
    EXPECT_FALSE(found->threads.contains(3));

    // With no processes there is nothing to look up, so a missing database is no failure. With
    // processes to match, it is.
    EXPECT_TRUE(SessionIDs::codexAssignments({}, db + ".missing"));
    EXPECT_FALSE(SessionIDs::codexAssignments(pairs, db + ".missing"));
}

TEST(ForeignDatabaseTest, CodexHome) {
    // An empty CODEX_HOME counts as unset. A set one is joined as it stands, so a trailing slash
    // gives a double one, which names the same file.
    EXPECT_EQ(SessionIDs::codexDatabase("/h", {{"CODEX_HOME", ""}}), "/h/.codex/state_5.sqlite");
    EXPECT_EQ(SessionIDs::codexDatabase("/h", {{"CODEX_HOME", "/c/"}}), "/c//state_5.sqlite");
}

} // namespace
