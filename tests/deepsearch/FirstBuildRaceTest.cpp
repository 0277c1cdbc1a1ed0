// Session tools run by Deep Search while the app opens and builds its first index: real tool
// processes, several at once and back to back, against the app's first open and build, many
// times over. The app's file is never removed or set aside under it, and every tool answers.
#include "index/IndexTestKit.h"
#include "index/SessionIndex.h"
#include "index/SessionSources.h"
#include "platform/Json.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace {

// Claude Code transcripts of a few turns each.
void writeHome(const QString& home, int sessions) {
    for (int i = 0; i < sessions; ++i) {
        QByteArray lines;
        for (int turn = 0; turn < 4; ++turn)
            lines += QString(R"({"type":"%1","message":{"content":"login page turn %2 of %3"}})")
                         .arg(turn % 2 ? "assistant" : "user")
                         .arg(turn)
                         .arg(i)
                         .toUtf8() +
                     "\n";
        IndexTestKit::write(home + QString("/.claude/projects/-work/s%1.jsonl").arg(i), lines);
    }
}

// A shell that runs the tool back to back until the stop file appears, appending each answer
// and its exit status to its own log.
std::unique_ptr<QProcess> toolLoop(const QString& data, const QString& stop, const QString& log) {
    auto loop = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", data);
    environment.insert("TOOL", SESSION_TOOL);
    loop->setProcessEnvironment(environment);
    loop->start("/bin/sh", {"-c",
                            "while [ ! -e \"$0\" ]; do \"$TOOL\" --session-tool search login "
                            ">>\"$1\" 2>&1; echo \"status $?\" >>\"$1\"; done",
                            stop, log});
    EXPECT_TRUE(loop->waitForStarted());
    return loop;
}

// What is wrong with a loop's log: a status other than 0, or an answer that is not an array.
QStringList faultsOf(const QString& log) {
    QFile file(log);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList faults;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty() || line == "status 0")
            continue;
        try {
            if (Json::parse(line.toStdString()).isArray())
                continue;
        } catch (const JsonError&) {
        }
        faults << QString::fromUtf8(line.left(200));
    }
    return faults;
}

int rows(const QString& database, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    int out = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        out = sqlite3_column_int(st, 0);
    else
        ADD_FAILURE() << sqlite3_errmsg(db);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

} // namespace

TEST(FirstBuildRace, SessionToolsDuringTheFirstBuildLeaveTheAppsIndexInPlace) {
    const QString home = TestEnvironment::home();
    constexpr int sessions = 300;
    writeHome(home, sessions);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const QString data = home + QString("/data-%1").arg(round);
        const QString folder = data + "/Pelm/Corvane";
        const QString stop = data + "/stop";
        QDir().mkpath(data);
        std::vector<std::unique_ptr<QProcess>> loops;
        std::vector<QString> logs;
        for (int i = 0; i < 6; ++i) {
            logs.push_back(data + QString("/tool-%1.log").arg(i));
            loops.push_back(toolLoop(data, stop, logs.back()));
        }
        // The tools run before the file is there and on through the app's open and build.
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(logs.back()); }));
        SessionIndex index(folder + "/sessions.db");
        index.refresh([home] { return SessionSources::all(home, {}); });
        index.waitForRefresh();
        IndexTestKit::write(stop, "");
        for (auto& loop : loops)
            EXPECT_TRUE(loop->waitForFinished(60000));

        // The app wrote every session into the file at the path, which it still holds.
        EXPECT_EQ(index.count(), sessions)
            << rows(folder + "/sessions.db", "SELECT count(*) FROM sessions") << " rows";
        EXPECT_EQ(rows(folder + "/sessions.db", "SELECT count(*) FROM sessions WHERE turns > 0"),
                  sessions);
        EXPECT_EQ(QDir(folder).entryList({"sessions.db.damaged-*"}, QDir::AllEntries).size(), 0);
        for (const QString& log : logs)
            EXPECT_EQ(faultsOf(log), QStringList()) << log.toStdString();
        if (HasFailure())
            break;
    }
}

// A file another process holds is never made anew, even of another version: the app leaves it
// closed while the held tool reads it, and rebuilds it once the tool is gone.
TEST(FirstBuildRace, AFileAnotherProcessHoldsIsNeverMadeAnew) {
    const QString path = SessionIndex::defaultPath();
    {
        SessionIndex index(path);
        index.apply("pi", std::nullopt,
                    {{IndexTestKit::document("pi", "a", {"the login page", "done"}), "s"}});
    }
    QProcess held;
    held.start(SESSION_TOOL, {"--session-tool-server"});
    ASSERT_TRUE(held.waitForStarted());
    held.write("[\"search\", \"login\"]\n");
    ASSERT_TRUE(waitUntil([&] { return held.canReadLine(); }, std::chrono::seconds(30)));
    EXPECT_EQ(Json::parse(held.readLine().trimmed().toStdString()).size(), 1u);
    // As a copy of another version would find it.
    IndexTestKit::sql(path, "PRAGMA user_version = 4");
    {
        SessionIndex index(path);
        EXPECT_FALSE(index.isOpen());
    }
    EXPECT_EQ(rows(path, "SELECT count(*) FROM sessions"), 1);
    held.closeWriteChannel();
    ASSERT_TRUE(held.waitForFinished(30000));
    SessionIndex index(path);
    EXPECT_TRUE(index.isOpen());
    EXPECT_EQ(rows(path, "PRAGMA user_version"), 5);
    EXPECT_EQ(index.count(), 0);
}
