/*
 * Checks how a running agent process is matched to the stored conversation it has open. A test
 * lays down the agent's own files under a test home, builds pairs of process and command line, and
 * compares what resolve returns, in the order of its input. The answer is a session id, fresh for
 * a process with no conversation yet, or pick when the evidence does not settle on one. Start
 * times, file times and folders decide many of the cases, so shifting a number can change the
 * expected answer.
 */
#include "sessions/SessionIDs.h"

#include "SessionsTestKit.h"
#include "sessions/OpenCodeLog.h"
#include "sessions/ResumeLog.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utime.h>

using Resume = AgentSession::Resume;
using Match = AgentSessionScanner::Match;
namespace Scanner = AgentSessionScanner;

using SessionsTestKit::writeFile;

namespace {

constexpr double t0 = 1'750'000'000; // "10:00:00"

// SQLite creates a missing database file but not its folder, so the folder comes first. The text
// may hold several statements. A failure is recorded with EXPECT, so the database is still closed
// and the test goes on.
void sql(const QString& path, const QString& text) {
    QDir().mkpath(QFileInfo(path).path());
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, text.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_close(db);
}

class SessionIDsTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = TestEnvironment::home();
        environment = {{"HOME", home}};
        codexDb = home + "/.codex/state_5.sqlite";
    }

    // Builds the two halves that resolve works on: the process and what its command line said. The
    // edit runs after the harness is set, so it can override anything in the match. The terminal
    // is derived from the pid: pid 5 sits on /dev/pts/5, which the resume log test depends on.
    SessionIDs::Pair pair(const QString& harness, qint32 pid, double started,
                          std::function<void(Match&)> edit = {},
                          std::optional<QString> cwd = QString("/w")) {
        AgentSession s;
        s.harness = harness;
        s.pid = pid;
        s.started = started;
        s.cwd = cwd;
        s.tty = "/dev/pts/" + QString::number(pid);
        Match m;
        m.harness = harness;
        if (edit)
            edit(m);
        return {s, m};
    }

    std::vector<AgentSession> resolve(const std::vector<SessionIDs::Pair>& pairs,
                                      bool fresh = false) {
        return SessionIDs::resolve(pairs, home, environment, fresh);
    }

    // Can be called again within a test: the table is made once and later calls add rows. Columns
    // that a row leaves out, such as originator, are NULL.
    void codexThreads(const QString& rows) {
        sql(codexDb, "CREATE TABLE IF NOT EXISTS threads(id TEXT, cwd TEXT, created_at REAL, "
                     "updated_at REAL, originator TEXT, thread_source TEXT, source TEXT, "
                     "rollout_path TEXT);" +
                         rows);
    }

    QString home, codexDb;
    Environment environment;
};

TEST_F(SessionIDsTest, ClaudeRecordsWinOverTheCommandLine) {
    const QString sessions = home + "/.claude/sessions/";
    writeFile(home + "/.claude/projects/-w/s1.jsonl");
    writeFile(sessions + "1.json", R"({"pid":1,"sessionId":"s1","status":"idle"})");
    writeFile(sessions + "2.json", R"({"pid":2,"sessionId":"s1","status":"responding"})");
    // Without a pid the record is still accepted, but with no status the busy state stays unknown.
    writeFile(sessions + "3.json", R"({"sessionId":"s1"})");
    writeFile(sessions + "4.json", R"({"pid":"4","sessionId":"new"})");
    // Pid 99 does not match the 5 in the file name, so the record is passed over and the command
    // line decides.
    writeFile(sessions + "5.json", R"({"pid":99,"sessionId":"s1"})");
    writeFile(sessions + "6.json", R"({"pid":6,"sessionId":"--dangerously-skip-permissions"})");
    // This transcript exists, so the refusal comes from the form of the id and not from a missing
    // file.
    writeFile(home + "/.claude/projects/-w/--dangerously-skip-permissions.jsonl");
    auto named = [](Match& m) {
        m.sessionArgument = "argv";
    };
    auto out = resolve({pair("claude-code", 1, t0), pair("claude-code", 2, t0),
                        pair("claude-code", 3, t0), pair("claude-code", 4, t0),
                        pair("claude-code", 5, t0, named), pair("claude-code", 6, t0)});
    EXPECT_EQ(out[0].resume, Resume::session("s1"));
    EXPECT_EQ(out[0].busy, false);
    EXPECT_EQ(out[1].busy, true);
    EXPECT_EQ(out[2].resume, Resume::session("s1"));
    EXPECT_EQ(out[2].busy, std::nullopt);
    EXPECT_EQ(out[3].resume, Resume::fresh()); // no transcript yet
    EXPECT_EQ(out[3].busy, false);
    EXPECT_EQ(out[4].resume, Resume::session("argv")); // the record named another process
    EXPECT_EQ(out[5].resume, Resume::pick());          // an id that reads as an option
}

TEST_F(SessionIDsTest, ClaudeFilesMovedByItsConfigFolder) {
    const QString moved = home + "/claude-config";
    environment["CLAUDE_CONFIG_DIR"] = moved;
    writeFile(moved + "/sessions/7.json", R"({"pid":7,"sessionId":"m1"})");
    writeFile(moved + "/projects/-w/m1.jsonl");
    EXPECT_EQ(resolve({pair("claude-code", 7, t0)})[0].resume, Resume::session("m1"));
}

TEST_F(SessionIDsTest, CodexThreadsByStartTime) {
    // Older process at 10:00:00, newer at 10:05:00; thread a made at 10:01.
    codexThreads(QString("INSERT INTO threads(id, cwd, created_at, updated_at) VALUES "
                         "('a', '/w', %1, %2);")
                     .arg(t0 + 60, 0, 'f')
                     .arg(t0 + 120, 0, 'f'));
    // Thread a was made at t0 + 60 and last used at t0 + 120, both before the newer process began
    // at t0 + 300. It can therefore only belong to the older one, and the newer one is fresh.
    auto older = pair("codex", 1, t0);
    auto newer = pair("codex", 2, t0 + 300);
    auto out = resolve({older, newer});
    EXPECT_EQ(out[0].resume, Resume::session("a"));
    EXPECT_EQ(out[1].resume, Resume::fresh());
    EXPECT_EQ(out[1].busy, false);

    auto continuing = pair("codex", 2, t0 + 300, [](Match& m) { m.continuing = true; });
    EXPECT_EQ(resolve({older, continuing})[1].resume, Resume::pick());

    // Thread a was used again after the newer one started: the newer may have switched to it.
    sql(codexDb, QString("UPDATE threads SET updated_at = %1").arg(t0 + 299, 0, 'f'));
    // At t0 + 299 the last use is within a second of the newer start at t0 + 300, close enough to
    // make fresh doubtful. The older process keeps a, which was made before the other one existed.
    out = resolve({older, newer});
    EXPECT_EQ(out[0].resume, Resume::session("a"));
    EXPECT_EQ(out[1].resume, Resume::pick());

    // A thread made while both ran belongs to neither for sure.
    codexThreads(QString("INSERT INTO threads(id, cwd, created_at, updated_at) VALUES "
                         "('b', '/w', %1, %1);")
                     .arg(t0 + 360, 0, 'f'));
    // Thread b dates from t0 + 360, after both starts, so either process may be on it, and the
    // older one loses its certain hold on a.
    out = resolve({older, newer});
    EXPECT_EQ(out[0].resume, Resume::pick());
    EXPECT_EQ(out[1].resume, Resume::pick());
}

TEST_F(SessionIDsTest, CodexNamedSessionsAndModels) {
    writeFile(home + "/.codex/config.toml", "model = \"gpt-5\"\n");
    codexThreads(QString("INSERT INTO threads(id, cwd, created_at, updated_at) VALUES "
                         "('x', '/w', %1, %1), ('y', '/w', %2, %2);")
                     .arg(t0 - 100, 0, 'f')
                     .arg(t0 + 10, 0, 'f'));
    auto named = pair("codex", 1, t0, [](Match& m) {
        m.sessionArgument = "x";
        m.continuing = true;
    });
    // Starts five seconds before the named process, so y, made at t0 + 10, is later than both
    // starts.
    auto other = pair("codex", 2, t0 - 5, [](Match& m) { m.pinsModel = true; });
    auto out = resolve({other, named});
    // y was the folder's newest conversation after the named process started: it switched.
    EXPECT_EQ(out[1].resume, Resume::pick());
    // The configured model is reported for a process that pins none; the one that pins its model
    // gets no resumeModel.
    EXPECT_EQ(out[1].resumeModel, QString("gpt-5"));
    EXPECT_FALSE(out[1].pinsModel);
    // x stays claimed by its command line: the other process may only get y, and y is shared.
    EXPECT_NE(out[0].resume, Resume::session("x"));
    EXPECT_TRUE(out[0].pinsModel);
    EXPECT_EQ(out[0].resumeModel, std::nullopt);

    auto worktree = pair("codex", 3, t0, [](Match& m) {
        m.sessionArgument = "x";
        m.workspaceUnknown = true;
    });
    EXPECT_EQ(resolve({worktree})[0].resume, Resume::pick());
}

TEST_F(SessionIDsTest, OpenCodeRuns) {
    const QString log = home + "/.local/share/opencode/log/opencode.log";
    writeFile(log, "INFO x service=default run=R1 message=\"creating instance\" directory=/w "
                   "timestamp=2025-06-15T15:06:40.500Z\n");
    const double started = *OpenCodeLog::timestamp("2025-06-15T15:06:40.000Z");
    EXPECT_EQ(resolve({pair("opencode", 1, started)})[0].resume, Resume::fresh());
    EXPECT_EQ(
        resolve({pair("opencode", 1, started, [](Match& m) { m.continuing = true; })})[0].resume,
        Resume::pick());

    const QString db = home + "/.local/share/opencode/opencode.db";
    // This table counts in milliseconds, hence the factor of 1000. The old session was last
    // updated 100 seconds before the start, so the process stays fresh.
    sql(db, QString("CREATE TABLE session(id TEXT, directory TEXT, parent_id TEXT, time_updated "
                    "REAL); INSERT INTO session VALUES ('ses_old', '/w', NULL, %1);")
                .arg((started - 100) * 1000, 0, 'f'));
    EXPECT_EQ(resolve({pair("opencode", 1, started)})[0].resume, Resume::fresh());
    // An update at the very start time makes ses_new a candidate, but nothing yet says that this
    // process made it.
    sql(db, QString("INSERT INTO session VALUES ('ses_new', '/w', NULL, %1);")
                .arg(started * 1000, 0, 'f'));
    EXPECT_EQ(resolve({pair("opencode", 1, started)})[0].resume, Resume::pick());

    // The added line names both run R1 and ses_new, which turns a candidate into a settled id. The
    // file is closed before resolve so that the buffered line has reached it.
    QFile file(log);
    file.open(QIODevice::Append);
    file.write("INFO x service=session run=R1 message=created id=ses_new\n");
    file.close();
    EXPECT_EQ(resolve({pair("opencode", 1, started)})[0].resume, Resume::session("ses_new"));
}

TEST_F(SessionIDsTest, PiSessionsAndTheirFolders) {
    const QString piHome = home + "/.pi/agent";
    const QString folder = piHome + "/sessions/" + Scanner::piFolder("/w") + "/";
    const double first = *Scanner::piDate("2025-03-04T12-00-00-000Z");
    writeFile(folder + "2025-03-04T12-00-01-000Z_p1.jsonl");
    // A file just written bears the current time, so its modification time is moved back to fit
    // the case. Fractions of a second are cut off.
    auto setTime = [](const QString& path, double when) {
        utimbuf stamp{static_cast<time_t>(when), static_cast<time_t>(when)};
        ::utime(QFile::encodeName(path).constData(), &stamp);
    };
    setTime(folder + "2025-03-04T12-00-01-000Z_p1.jsonl", first + 30);
    // The name of p1 dates it one second after a started, and its last write at first + 30 comes
    // before b starts at first + 60. So p1 is put down to a.
    auto a = pair("pi", 1, first);
    auto b = pair("pi", 2, first + 60);
    auto out = resolve({a, b}, true);
    EXPECT_EQ(out[0].resume, Resume::session("p1"));
    EXPECT_EQ(out[1].resume, Resume::pick());

    // The second writes its own transcript: the first may have been left behind.
    writeFile(folder + "2025-03-04T12-01-01-000Z_p2.jsonl");
    // By its name p2 was made at first + 61, one second after b started, and it was last written
    // at first + 70, while a was running too.
    setTime(folder + "2025-03-04T12-01-01-000Z_p2.jsonl", first + 70);
    out = resolve({a, b}, true);
    EXPECT_EQ(out[0].resume, Resume::pick());
    EXPECT_EQ(out[0].busy, std::nullopt);
    EXPECT_EQ(out[1].resume, Resume::session("p2"));

    // A Pi session writing in another folder says nothing about this one.
    auto c = pair("pi", 3, first + 60, {}, QString("/elsewhere"));
    QFile::remove(folder + "2025-03-04T12-01-01-000Z_p2.jsonl");
    const QString otherFolder = piHome + "/sessions/" + Scanner::piFolder("/elsewhere") + "/";
    writeFile(otherFolder + "2025-03-04T12-01-01-000Z_p3.jsonl");
    out = resolve({a, c}, true);
    EXPECT_EQ(out[0].resume, Resume::session("p1"));
    EXPECT_EQ(out[1].resume, Resume::session("p3"));

    // Undecided trust: the model and so the busy state cannot be told.
    writeFile(home + "/proj/.pi/settings.json", R"({"defaultModel":"x"})");
    auto untrusted = pair("pi", 4, first, {}, home + "/proj");
    EXPECT_EQ(resolve({untrusted})[0].busy, std::nullopt);
}

TEST_F(SessionIDsTest, PiFallsBackToTheResumeLog) {
    // The entry shares harness, folder and terminal with pid 5 and was logged two seconds before
    // that process started. The test writes no transcript, so the log is what supplies the id.
    ResumeLog::record({"pi", "/w", "logged", t0, QString("/dev/pts/5")},
                      ResumeLog::defaultDirectory(home, environment));
    auto out = resolve({pair("pi", 5, t0 + 2)});
    EXPECT_EQ(out[0].resume, Resume::session("logged"));
}

TEST_F(SessionIDsTest, HermesAndLaunchUnknown) {
    auto out = resolve({pair("hermes", 1, t0),
                        pair("hermes", 2, t0, [](Match& m) { m.sessionArgument = "h1"; }),
                        pair("claude-code", 3, t0, [](Match& m) { m.launchUnknown = true; })});
    EXPECT_EQ(out[0].resume, Resume::pick());
    EXPECT_EQ(out[1].resume, Resume::session("h1"));
    EXPECT_EQ(out[0].busy, std::nullopt);
    EXPECT_TRUE(out[2].launchUnknown);
    EXPECT_EQ(out[2].busy, std::nullopt);
}

// A FIFO where an agent keeps a file holds a plain reader until some program writes to it: the
// scan that asked never lands, and each later scan leaves one more thread waiting.
TEST_F(SessionIDsTest, AFifoInPlaceOfAnAgentsFileIsPassedOver) {
    const double first = *Scanner::piDate("2025-03-04T12-00-00-000Z");
    const QString transcripts = "/.pi/agent/sessions/" + Scanner::piFolder("/w") + "/";
    const struct {
        QString fifo;
        const char* harness;
    } cases[] = {
        {"/.claude/sessions/1.json", "claude-code"},
        {"/.codex/config.toml", "codex"},
        {"/.pi/agent/settings.json", "pi"},
        {transcripts + "2025-03-04T12-00-01-000Z_p1.jsonl", "pi"}, // its last lines
        {"/.local/share/Pelm/Corvane/App/resumed-sessions.json", "pi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fifo.toStdString());
        // A home of its own for each case keeps one FIFO from affecting the next. The index is the
        // distance of c from the start of the table.
        home = TestEnvironment::home() + "/" + QString::number(&c - cases);
        environment = {{"HOME", home}};
        const QByteArray fifo = QFile::encodeName(home + c.fifo);
        QDir().mkpath(QFileInfo(home + c.fifo).path());
        ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);

        std::promise<AgentSession> done;
        std::future<AgentSession> out = done.get_future();
        // Runs detached, because joining a thread stuck in a read would hang the test. It refers
        // to done and to the fixture, so the loop body must not end before the result is set.
        std::thread([this, &done, pair = pair(c.harness, 1, first)] {
            done.set_value(resolve({pair})[0]);
        }).detach();
        const bool landed = out.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        EXPECT_TRUE(landed) << "the read waits on the FIFO";
        // A writer that comes and goes ends a waiting read, so the thread can finish.
        while (out.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            // A nonblocking open for writing fails while nobody has the FIFO open for reading, so
            // the loop tries again about every 50 milliseconds. Once it succeeds, the close gives
            // the reader end of file.
            if (const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK); fd >= 0)
                ::close(fd);
        }
        if (landed) {
            EXPECT_EQ(out.get().busy, std::nullopt);
        }
    }
}

} // namespace
