// The index's file: its schema, older versions rebuilt, a damaged file or what is not its own
// set aside, and the mark of a build written unflushed.
#include "IndexTestKit.h"
#include "SessionIndexKit.h"
#include "index/SessionIndex.h"
#include "support/FakeClock.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace IndexTestKit;
using namespace SessionIndexKit;

TEST(SessionIndex, NewDatabaseHasTheExactSchema) {
    {
        SessionIndex index(dbPath());
        EXPECT_TRUE(index.isOpen());
    }
    EXPECT_EQ(query(dbPath(), "PRAGMA user_version"), QStringList{"5"});
    EXPECT_EQ(query(dbPath(), "PRAGMA journal_mode"), QStringList{"wal"});
    EXPECT_EQ(
        query(dbPath(), "SELECT group_concat(name, ',') FROM pragma_table_info('sessions')"),
        QStringList{"id,key,harness,sid,cwd,title,branch,origin,started,updated,turns,opening,"
                    "stamp,picks,picked,summary,summary_turns"});
    const QStringList schema = query(
        dbPath(), "SELECT name, sql FROM sqlite_master WHERE name IN ('sessions_fts', "
                  "'sessions_stem', 'turns', 'sessions_updated', 'session_texts') ORDER BY name");
    ASSERT_EQ(schema.size(), 5);
    // The full-text tables index the one stored copy of the text and keep none of their own.
    EXPECT_TRUE(schema[0].contains("prompts BLOB NOT NULL, replies BLOB NOT NULL"));
    EXPECT_TRUE(schema[1].contains("content = 'session_columns'"));
    EXPECT_TRUE(schema[1].contains("tokenize = 'unicode61 remove_diacritics 2'"));
    EXPECT_TRUE(schema[2].contains("tokenize = 'porter unicode61 remove_diacritics 2'"));
    EXPECT_TRUE(schema[3].contains("ON sessions(updated DESC)"));
    EXPECT_TRUE(schema[4].contains("PRIMARY KEY(session, n)"));
    EXPECT_EQ(query(dbPath(), "SELECT count(*) FROM sqlite_master WHERE name LIKE '%_content'"),
              QStringList{"0"});
    // Owner-only from the start, and its folder too.
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(dbPath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(dbPath()).absolutePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(SessionIndex, OlderVersionsAreRebuiltEmpty) {
    {
        SessionIndex index(dbPath());
        index.apply("pi", std::nullopt, {{document("pi", "a", {"hello"}), "s"}});
        EXPECT_EQ(index.count(), 1);
    }
    sql(dbPath(), "PRAGMA user_version = 2");
    SessionIndex index(dbPath());
    EXPECT_EQ(index.count(), 0);
    EXPECT_TRUE(index.knownStamps("pi").empty());
    EXPECT_EQ(query(dbPath(), "PRAGMA user_version"), QStringList{"5"});
}

namespace {

// A file as the index of version 3 wrote it: its text three times over, a pick and a summary.
// Its sessions table is the one of every later version, so it stands for them too.
void writeVersion(const QString& path, int version) {
    sql(path,
        QString("PRAGMA user_version = %1;").arg(version) +
            "CREATE TABLE sessions(id INTEGER PRIMARY KEY, key TEXT UNIQUE NOT NULL, harness "
            "TEXT NOT NULL, sid TEXT NOT NULL, cwd TEXT, title TEXT NOT NULL, branch TEXT, "
            "origin TEXT, started REAL NOT NULL, updated REAL NOT NULL, turns INTEGER NOT "
            "NULL, opening TEXT NOT NULL, stamp TEXT NOT NULL, picks INTEGER NOT NULL DEFAULT "
            "0, picked REAL, summary TEXT, summary_turns INTEGER NOT NULL DEFAULT 0);"
            "CREATE INDEX sessions_updated ON sessions(updated DESC);"
            "CREATE TABLE turns(session INTEGER NOT NULL, n INTEGER NOT NULL, role TEXT NOT "
            "NULL, text TEXT NOT NULL, PRIMARY KEY(session, n));"
            "CREATE VIRTUAL TABLE sessions_fts USING fts5(title, prompts, folder, replies, "
            "tokenize = 'unicode61 remove_diacritics 2', prefix = '2 3 4');"
            "CREATE VIRTUAL TABLE sessions_stem USING fts5(title, prompts, folder, replies, "
            "tokenize = 'porter unicode61 remove_diacritics 2');"
            "INSERT INTO sessions VALUES(1, 'pi:a', 'pi', 'a', NULL, 'question a', NULL, NULL, "
            "1, 2, 2, 'question a', 'old', 4, 1700000000.5, 'Asked about a', 2);"
            "INSERT INTO sessions VALUES(2, 'pi:b', 'pi', 'b', NULL, 'question b', NULL, NULL, "
            "1, 2, 2, 'question b', 'old', 0, NULL, NULL, 0);"
            "INSERT INTO turns VALUES(1, 0, 'user', 'question a'), (1, 1, 'assistant', "
            "'answer'), (2, 0, 'user', 'question b'), (2, 1, 'assistant', 'answer');"
            "INSERT INTO sessions_fts(rowid, title, prompts, folder, replies) VALUES(1, "
            "'question a', 'question a', '', 'answer'), (2, 'question b', 'question b', '', "
            "'answer');"
            "INSERT INTO sessions_stem(rowid, title, prompts, folder, replies) VALUES(1, "
            "'question a', 'question a', '', 'answer'), (2, 'question b', 'question b', '', "
            "'answer');");
}

} // namespace

// An older database is read again from the transcripts once, and nothing is lost: the sessions
// come back with their picks and summaries, and the space of the old copies is gone.
TEST(SessionIndex, OlderVersionsAreRebuiltOnceKeepingPicksAndSummaries) {
    for (const int version : {3, 4}) {
        SCOPED_TRACE(version);
        SessionIndex::removeStore(dbPath());
        writeVersion(dbPath(), version);
        const auto items = [] {
            return listing("pi", {source("pi", "a", "s1"), source("pi", "b", "s1")});
        };
        {
            SessionIndex index(dbPath());
            EXPECT_EQ(query(dbPath(), "PRAGMA user_version"), QStringList{"5"});
            // Until the refresh the kept sessions wait, hidden, with no stamp.
            EXPECT_EQ(index.count(), 0);
            EXPECT_EQ(index.knownStamps("pi"), (std::map<QString, QString>{{"pi:a", ""}}));
            const auto progress = refreshed(index, items);
            ASSERT_FALSE(progress.empty());
            EXPECT_EQ(progress.front().total, 2);
            EXPECT_EQ(index.count(), 2);
            const auto a = index.session(QString("pi:a"));
            ASSERT_TRUE(a);
            EXPECT_EQ(a->summary, "Asked about a");
            EXPECT_EQ(query(dbPath(),
                            "SELECT picks, picked, summary_turns FROM sessions WHERE key = "
                            "'pi:a'"),
                      QStringList{"4|1700000000.5|2"});
            EXPECT_EQ(index.search("question", 40).size(), 2u);
            EXPECT_EQ(index.turns("pi:b").size(), 2u);
        }
        // Once: opened again, the file is kept and nothing is read again.
        SessionIndex index(dbPath());
        EXPECT_EQ(index.count(), 2);
        EXPECT_EQ(refreshed(index, items).front().total, 0);
        EXPECT_EQ(query(dbPath(),
                        "SELECT count(*) FROM sqlite_master WHERE name = 'sessions_fts_content'"),
                  QStringList{"0"});
    }
}

TEST(SessionIndex, ADamagedFileIsSetAsideUnderItsTimeAndRebuilt) {
    std::vector<SessionSourceItem> items;
    for (int i = 0; i < 60; ++i)
        items.push_back(source("pi", QString::number(i), "s", [i] {
            return document("pi", QString::number(i),
                            {"common words " + QString("filler ").repeated(300), "reply"});
        }));
    auto sources = [items] {
        return listing("pi", items);
    };
    const QString folder = QFileInfo(dbPath()).absolutePath();
    auto asides = [&] {
        return QDir(folder).entryList({"sessions.db.damaged-*"}, QDir::Files, QDir::Name);
    };
    FakeClock clock(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6), QTimeZone::utc()));

    // Not a database at all: found by the open's first statement.
    write(dbPath(), QByteArray("garbage, not a database ").repeated(400));
    {
        SessionIndex index(dbPath(), clock);
        EXPECT_EQ(asides(), QStringList{"sessions.db.damaged-20260102-030405-006"});
        EXPECT_EQ(readAll(folder + "/" + asides().front()).left(8), "garbage,");
        refreshed(index, sources);
        EXPECT_EQ(index.count(), 60);
    }

    // Cut short: found by whichever statement first reads a lost page, then filled again from
    // the sources of the latest refresh.
    ASSERT_TRUE(QFile::resize(dbPath(), 4 * 4096));
    clock.advance(std::chrono::seconds(1));
    SessionIndex index(dbPath(), clock);
    refreshed(index, sources);
    index.search("common");
    index.waitForRefresh();
    EXPECT_EQ(asides().size(), 2);
    EXPECT_EQ(index.count(), 60);
    EXPECT_EQ(index.search("common").size(), 40u);
}

// Whatever stands at the index's paths, the app changes nothing outside its folder: a link's
// target keeps its mode and content, a FIFO is never waited on, and the index is built anew.
TEST(SessionIndex, WhatIsNotItsOwnFileIsSetAsideAndNeverFollowed) {
    const QString folder = QFileInfo(dbPath()).absolutePath();
    const QString target = TestEnvironment::home() + "/elsewhere/passwd";
    auto link = [&](const QString& at) {
        return [&target, at] {
            ASSERT_EQ(
                ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()),
                0);
        };
    };
    const struct {
        const char* name;
        std::function<void()> place;
    } cases[] = {
        {"a link to a file elsewhere", link(dbPath())},
        {"a link at the log file", link(dbPath() + "-wal")},
        {"a link at the shared-memory file", link(dbPath() + "-shm")},
        {"a link at the lock file", link(dbPath() + ".lock")},
        {"a dangling link",
         [] {
             ASSERT_EQ(::symlink("/nonexistent/x", QFile::encodeName(dbPath()).constData()), 0);
         }},
        {"a FIFO",
         [] {
             ASSERT_EQ(::mkfifo(QFile::encodeName(dbPath()).constData(), 0600), 0);
         }},
        {"a folder",
         [] {
             ASSERT_TRUE(QDir().mkpath(dbPath()));
         }},
    };
    FakeClock clock(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6), QTimeZone::utc()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        QDir(TestEnvironment::home() + "/elsewhere").removeRecursively();
        write(target, "root:x:0:0:root:/root:/bin/sh\n");
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0644), 0);
        ASSERT_TRUE(QDir().mkpath(folder));
        c.place();
        {
            SessionIndex index(dbPath(), clock);
            EXPECT_TRUE(index.isOpen());
            EXPECT_TRUE(index.apply("pi", std::nullopt,
                                    {{document("pi", "a", {"question", "answer"}), "s"}}));
            EXPECT_EQ(index.count(), 1);
        }
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(dbPath()).constData(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0644u);
        EXPECT_EQ(readAll(target), "root:x:0:0:root:/root:/bin/sh\n");
        EXPECT_EQ(QDir(folder)
                      .entryList({"sessions.db*.damaged-*"}, QDir::AllEntries | QDir::System)
                      .size(),
                  1);
        // Reopened, the index it built is its own and is kept.
        SessionIndex again(dbPath(), clock);
        EXPECT_EQ(again.count(), 1);
    }
}

// A mark still there on open: left by this boot, the app stopped but the computer did not, and
// every write is whole; left by an earlier boot, writes may be lost half made, and the file is
// made again, keeping the picks.
TEST(SessionIndex, AMarkLeftByAnUnflushedBuild) {
    QFile bootFile("/proc/sys/kernel/random/boot_id");
    ASSERT_TRUE(bootFile.open(QIODevice::ReadOnly));
    const QString thisBoot = QString::fromLatin1(bootFile.readAll().trimmed());
    struct Case {
        QString boot;
        QStringList rows;
        int count;
    };
    for (const Case& c :
         {Case{thisBoot, {"pi:a|1|s", "pi:b|0|s"}, 2}, Case{"an earlier boot", {"pi:a|1|"}, 0}}) {
        SCOPED_TRACE(c.boot.toStdString());
        SessionIndex::removeStore(dbPath());
        {
            SessionIndex index(dbPath());
            index.apply(
                "pi", std::nullopt,
                {{document("pi", "a", {"hello"}), "s"}, {document("pi", "b", {"bye"}), "s"}});
            index.recordPick("pi:a");
            EXPECT_EQ(index.count(), 2);
        }
        sql(dbPath(), "INSERT INTO unsynced_build(boot) VALUES('" + c.boot + "')");
        SessionIndex index(dbPath());
        EXPECT_EQ(index.count(), c.count);
        EXPECT_EQ(query(dbPath(), "SELECT key, picks, stamp FROM sessions ORDER BY key"), c.rows);
        EXPECT_EQ(query(dbPath(), "SELECT count(*) FROM unsynced_build"), QStringList{"0"});
    }
}
