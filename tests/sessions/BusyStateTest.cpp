/*
 * Checks how a session is judged busy, idle or undecided from the records its agent leaves on
 * disk. The fixture creates the two SQLite databases with empty tables, and each test then adds
 * rows or transcript files and asks through busy(), which hands over the matching paths. Codex
 * goes from a thread row to a rollout file, OpenCode is read from message rows, and Pi from a
 * transcript found by folder and session id. An answer of nullopt means that the records don't
 * settle the question, and it must not be confused with idle.
 */
#include "SessionsTestKit.h"
#include "sessions/SessionIDs.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

using Resume = AgentSession::Resume;
namespace Scanner = AgentSessionScanner;

using SessionsTestKit::writeFile;

namespace {

// Runs one statement on the database at this path, creating the folder and the file if needed.
// sqlite3_prepare_v2 compiles just the first statement of a text, so several need several calls.
void execute(const QString& path, const QString& sql, const QStringList& values = {}) {
    QDir().mkpath(QFileInfo(path).path());
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    // SQLite numbers parameters from 1. SQLITE_TRANSIENT makes it copy the text, which it must,
    // because the toUtf8() temporary is gone before the statement runs.
    for (int i = 0; i < values.size(); ++i)
        sqlite3_bind_text(statement, i + 1, values[i].toUtf8().constData(), -1, SQLITE_TRANSIENT);
    // SQLITE_DONE fits statements that return no rows, such as CREATE and INSERT. A SELECT that
    // finds something would stop at SQLITE_ROW and fail here.
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

AgentSession session(const QString& harness, Resume resume, QString cwd = "/w") {
    AgentSession s;
    s.harness = harness;
    s.resume = resume;
    s.cwd = cwd;
    return s;
}

class BusyStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = TestEnvironment::home();
        codexDb = home + "/.codex/state_5.sqlite";
        execute(codexDb, "CREATE TABLE threads(id TEXT, rollout_path TEXT)");
        openCodeDb = home + "/.local/share/opencode/opencode.db";
        execute(openCodeDb,
                "CREATE TABLE message(session_id TEXT, time_created INTEGER, data TEXT)");
    }
    // The OpenCode database is not passed: it is found from home, so SetUp has to create it at
    // exactly that place. Comparing the result with false fails on nullopt, which keeps idle and
    // undecided apart.
    std::optional<bool> busy(const AgentSession& s) {
        return SessionIDs::busy(s, home, codexDb, home + "/pi");
    }
    QString home, codexDb, openCodeDb;
};

TEST_F(BusyStateTest, TailIsTheLastSixtyFourKilobytes) {
    const QString path = home + "/tail.txt";
    // 3 bytes of "ab\n", 65527 of filler and 6 of "\nlast\n" make 65536.
    writeFile(path, "ab\n" + QByteArray(65527, 'a') + "\nlast\n");
    ASSERT_EQ(QFileInfo(path).size(), 65536);
    EXPECT_EQ(SessionIDs::tail(path).front(), "ab"); // exactly 65,536 bytes: read whole
    writeFile(path, "ab\n" + QByteArray(65528, 'a') + "\nlast\n");
    const QStringList lines = SessionIDs::tail(path);
    // The cut line is returned, not dropped, so whoever parses the tail must cope with a first
    // line that is only the end of a record.
    EXPECT_EQ(lines.front(), "b"); // one byte more: the first byte falls outside
    EXPECT_EQ(lines.back(), "last");
    EXPECT_TRUE(SessionIDs::tail(home + "/missing").isEmpty());
}

TEST_F(BusyStateTest, CodexByItsLastTaskEvent) {
    const QString rollout = home + "/rollout.jsonl";
    execute(codexDb, "INSERT INTO threads VALUES ('t', ?)", {rollout});
    const QByteArray started = R"({"type":"event_msg","payload":{"type":"task_started"}})"
                               "\n";
    const QByteArray complete = R"({"type":"event_msg","payload":{"type":"task_complete"}})"
                                "\n";
    // The payload type matches but the outer type doesn't. Placed last in the first rollout, this
    // line would turn the answer to busy if the outer type were ignored.
    const QByteArray message = R"({"type":"response_item","payload":{"type":"task_started"}})"
                               "\n";
    writeFile(rollout, started + complete + message);
    EXPECT_EQ(busy(session("codex", Resume::session("t"))), false);
    writeFile(rollout, complete + started);
    EXPECT_EQ(busy(session("codex", Resume::session("t"))), true);
    // Only other lines within the tail: cannot tell.
    writeFile(rollout, started + QByteArray(70000, 'x') + "\n" + message);
    // The 70000 bytes of filler push the task_started line out of the 65536-byte tail.
    EXPECT_EQ(busy(session("codex", Resume::session("t"))), std::nullopt);
    EXPECT_EQ(busy(session("codex", Resume::session("unknown"))), std::nullopt);
}

TEST_F(BusyStateTest, OpenCodeByItsNewestMessage) {
    // A newest message that is not from the assistant means busy, even with no role at all. For an
    // assistant message the completed key decides first: without it the reply is still running,
    // and its mere presence, even as null, moves on to finish. There "stop" means idle, and other
    // or absent values leave it open.
    const std::vector<std::pair<const char*, std::optional<bool>>> cases = {
        {R"({"role":"user"})", true},
        {R"({})", true},
        {R"({"role":"assistant","time":{"created":1}})", true},
        {R"({"role":"assistant","time":{"completed":2},"finish":"stop"})", false},
        {R"({"role":"assistant","time":{"completed":null},"finish":"stop"})", false},
        {R"({"role":"assistant","time":{"completed":2},"finish":"tool-calls"})", std::nullopt},
        {R"({"role":"assistant","time":{"completed":2}})", std::nullopt},
        {R"(not json)", std::nullopt},
    };
    int n = 0;
    for (const auto& [data, expected] : cases) {
        const QString id = "ses_" + QString::number(n++);
        // The older row alone would mean busy, so an idle or undecided answer proves that the row
        // with time 2 was read. A new id for each case keeps earlier rows out.
        execute(openCodeDb, "INSERT INTO message VALUES (?, 1, '{\"role\":\"user\"}')", {id});
        execute(openCodeDb, "INSERT INTO message VALUES (?, 2, ?)", {id, data});
        EXPECT_EQ(busy(session("opencode", Resume::session(id))), expected) << data;
    }
}

TEST_F(BusyStateTest, PiByItsTranscriptTail) {
    // The folder comes from /w, the default directory of session(), and the file name ends in the
    // session id p1. Both must agree with the session asked about, or no transcript is found.
    const QString path =
        home + "/pi/sessions/" + Scanner::piFolder("/w") + "/2025-03-04T12-00-00-000Z_p1.jsonl";
    auto line = [](const char* message) {
        return QByteArray(R"({"type":"message","message":)") + message + "}\n";
    };
    // A bashExecution line after a finished reply is passed over, so the reply still decides,
    // while a user line there starts new work. A missing stopReason counts as still running, but
    // "error" settles nothing.
    const std::vector<std::pair<QByteArray, std::optional<bool>>> cases = {
        {line(R"({"role":"assistant","stopReason":"stop"})") + line(R"({"role":"bashExecution"})"),
         false},
        {line(R"({"role":"assistant","stopReason":"stop"})") + line(R"({"role":"user"})"), true},
        {line(R"({"role":"assistant","stopReason":"error"})"), std::nullopt},
        {line(R"({"role":"assistant","stopReason":"toolUse"})"), true},
        {line(R"({"role":"assistant"})"), true},
        // A blank after the colon is not the marker.
        {R"({"type": "message","message":{"role":"user"}})"
         "\n",
         std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [content, expected] : cases) {
        writeFile(path, content);
        EXPECT_EQ(busy(session("pi", Resume::session("p1"))), expected) << content.toStdString();
    }
}

TEST_F(BusyStateTest, ByResumeTarget) {
    EXPECT_EQ(busy(session("hermes", Resume::session("x"))), std::nullopt);
    EXPECT_EQ(busy(session("claude-code", Resume::session("x"))), std::nullopt);
    // A fresh start takes no session id and counts as idle, whereas a pick leaves open which
    // session is meant, so nothing can be said.
    EXPECT_EQ(busy(session("codex", Resume::fresh())), false);
    EXPECT_EQ(busy(session("codex", Resume::pick())), std::nullopt);
}

} // namespace
