#include "index/SessionIndex.h"

#include "IndexTestKit.h"
#include "support/FakeClock.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <atomic>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace IndexTestKit;

namespace {

QString dbPath() {
    return TestEnvironment::home() + "/data/Pelm/Corvane/sessions.db";
}

// Rows of a query on the file, each row's columns joined by "|".
QStringList query(const QString& database, const QString& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    QStringList out;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                row << (t ? QString::fromUtf8(t) : QString("NULL"));
            }
            out << row.join('|');
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

SessionSourceItem source(const QString& harness, const QString& id, const QString& stamp,
                         std::function<std::optional<SessionDocument>()> load = {}) {
    if (!load)
        load = [harness, id] {
            return document(harness, id, {"question " + id, "answer"});
        };
    return {harness, id, stamp, load};
}

SessionSources::Listings listing(const QString& harness, std::vector<SessionSourceItem> items) {
    return {{harness, items}};
}

std::vector<SessionIndex::Progress> refreshed(SessionIndex& index, SessionIndex::Sources sources) {
    std::vector<SessionIndex::Progress> seen;
    index.onProgress = [&seen](SessionIndex::Progress p) {
        seen.push_back(p);
    };
    index.refresh(std::move(sources));
    index.waitForRefresh();
    QCoreApplication::processEvents();
    index.onProgress = {};
    return seen;
}

} // namespace

TEST(SessionIndex, DefaultPathFollowsTheDataFolder) {
    TestEnvironment::setEnv("XDG_DATA_HOME", "/x/data");
    EXPECT_EQ(SessionIndex::defaultPath(), "/x/data/Pelm/Corvane/sessions.db");
    TestEnvironment::setEnv("XDG_DATA_HOME", "relative");
    EXPECT_EQ(SessionIndex::defaultPath(),
              TestEnvironment::home() + "/.local/share/Pelm/Corvane/sessions.db");
}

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

TEST(SessionIndex, StoringAgainKeepsPicksAndSummary) {
    const FakeClock clock(QDateTime::fromSecsSinceEpoch(1760000000, Qt::UTC));
    SessionIndex index(dbPath(), clock);
    SessionDocument first = document("claude-code", "k", {"first prompt", "reply"});
    first.cwd = "/w";
    first.title = "Given title";
    index.apply("claude-code", std::nullopt, {{first, "s1"}});
    const qint64 oldRef = index.session(QString("claude-code:k"))->ref;
    index.recordPick("claude-code:k");
    index.setSummaries(
        {SessionIndex::Summary::of(*index.session(QString("claude-code:k")), "Sum")});

    SessionDocument second = document("claude-code", "k", {"new prompt", "new reply", "more"});
    index.apply("claude-code", std::nullopt, {{second, "s2"}});
    const auto stored = index.session(QString("claude-code:k"));
    ASSERT_TRUE(stored);
    (void)oldRef;
    EXPECT_EQ(stored->title, "new prompt");
    EXPECT_EQ(stored->opening, "new prompt");
    EXPECT_EQ(stored->turns, 3);
    EXPECT_EQ(stored->summary, "Sum");
    EXPECT_EQ(query(dbPath(), "SELECT picks, picked, summary_turns FROM sessions"),
              QStringList{"1|1760000000.0|2"});
    EXPECT_EQ(query(dbPath(), "SELECT count(*) FROM sessions_fts_docsize"), QStringList{"1"});
    EXPECT_EQ(query(dbPath(), "SELECT count(*) FROM sessions_stem_docsize"), QStringList{"1"});
    EXPECT_EQ(index.search("new", 40).size(), 1u);
    EXPECT_TRUE(index.search("first", 40).empty());
    EXPECT_EQ(index.turns("claude-code:k").size(), 3u);
    EXPECT_EQ(index.turns("claude-code:k")[0].text, "new prompt");
}

TEST(SessionIndex, LimitsOfStoredText) {
    SessionIndex index(dbPath());
    QStringList texts;
    for (int i = 0; i < 700; ++i)
        texts << (i == 0 ? QString("z").repeated(5000) : "turn " + QString::number(i));
    index.apply("pi", std::nullopt, {{document("pi", "big", texts), "s"}});
    const auto s = index.session(QString("pi:big"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->turns, 700);
    EXPECT_EQ(s->opening.size(), 240);
    EXPECT_EQ(s->title.size(), 120);
    const auto turns = index.turns("pi:big", 1000);
    ASSERT_EQ(turns.size(), 600u);
    EXPECT_EQ(turns[0].text.size(), 4000);
    EXPECT_EQ(turns[599].text, "turn 599");
    // The prompts column stops before the text that would pass 200,000 characters; the turns
    // past it keep their own text.
    QStringList many;
    for (int i = 0; i < 120; ++i)
        many << (i == 65   ? "lastkept "
                 : i == 66 ? "nevermarked "
                           : "") +
                    QString("p").repeated(2990)
             << "r";
    index.apply("pi", std::nullopt, {{document("pi", "wide", many), "s"}});
    EXPECT_EQ(index.search("lastkept", 40).size(), 1u);
    EXPECT_TRUE(index.search("nevermarked", 40).empty());
    const auto wide = index.turns("pi:wide");
    ASSERT_EQ(wide.size(), 240u);
    EXPECT_EQ(wide[2 * 65].text, many[2 * 65]);
    EXPECT_EQ(wide[2 * 66].text, many[2 * 66]);
    EXPECT_EQ(wide[2 * 66 + 1].text, "r");
}

TEST(SessionIndex, ReadsHidePlaceholdersAndFindSummariesDue) {
    SessionIndex index(dbPath());
    auto d = document("codex", "a", QStringList(20, "t"));
    index.apply("codex", std::nullopt,
                {{d, "s"}, {document("codex", "b", QStringList(20, "t")), "s"}});
    index.setSummaries({{"codex:a", 7, "seven"}, {"codex:b", 6, "six"}});
    const auto due = index.unsummarized(10);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].key, "codex:b");
    sql(dbPath(),
        "INSERT INTO sessions(key, harness, sid, title, started, updated, turns, opening, stamp) "
        "VALUES('codex:p','codex','p','',0,0,0,'','st')");
    EXPECT_EQ(index.count(), 2);
    EXPECT_FALSE(index.session(QString("codex:p")));
    EXPECT_EQ(index.knownStamps("codex").size(), 3u);
    EXPECT_EQ(index.recent(10).size(), 2u);
}

TEST(SessionIndex, EraseRemovesTheFilesAndReopenStartsEmpty) {
    SessionIndex index(dbPath());
    index.apply("pi", std::nullopt, {{document("pi", "a", {"x"}), "s"}});
    index.erase();
    EXPECT_FALSE(QFileInfo::exists(dbPath()));
    EXPECT_FALSE(QFileInfo::exists(dbPath() + "-wal"));
    EXPECT_FALSE(QFileInfo::exists(dbPath() + "-shm"));
    EXPECT_TRUE(index.recent().empty());
    index.refresh([] { return SessionSources::Listings{}; }); // closed: nothing happens
    EXPECT_FALSE(index.isRefreshing());
    index.reopen();
    EXPECT_TRUE(QFileInfo::exists(dbPath()));
    EXPECT_EQ(index.count(), 0);
}

TEST(SessionIndex, FailedStoreRollsBackAndRecordsNoStamp) {
    SessionIndex index(dbPath());
    index.apply("pi", std::nullopt, {{document("pi", "a", {"old words"}), "old"}});
    sql(dbPath(),
        "CREATE TRIGGER refuse BEFORE INSERT ON turns BEGIN SELECT RAISE(ABORT, 'full'); END;");
    index.apply("pi", std::nullopt, {{document("pi", "a", {"new words"}), "new"}});
    EXPECT_EQ(index.knownStamps("pi")["pi:a"], "old");
    EXPECT_EQ(index.session(QString("pi:a"))->opening, "old words");
    EXPECT_EQ(index.search("old").size(), 1u);
}

TEST(SessionIndex, RefreshProgressSequence) {
    SessionIndex index(dbPath());
    EXPECT_EQ(refreshed(index, [] { return listing("pi", {}); }),
              (std::vector<SessionIndex::Progress>{{0, 0, false}, {0, 0, false}}));
    std::vector<SessionSourceItem> items;
    for (int i = 0; i < 20; ++i)
        items.push_back(source("pi", QString::number(i), "s"));
    const auto reports = refreshed(index, [items] { return listing("pi", items); });
    std::vector<SessionIndex::Progress> steps;
    for (SessionIndex::Progress report : reports) {
        // Each report carries what the index held by then: at least what was handled, since
        // a batch is stored before its transcripts count as done.
        EXPECT_GE(report.stored, report.done);
        EXPECT_LE(report.stored, 20);
        report.stored = 0;
        steps.push_back(report);
    }
    EXPECT_EQ(steps, (std::vector<SessionIndex::Progress>{
                         {0, 20, true}, {8, 20, true}, {16, 20, true}, {20, 20, false}}));
    EXPECT_EQ(reports.front().stored, 0);
    EXPECT_EQ(reports.back().stored, 20);
    EXPECT_EQ(index.count(), 20);
    // Nothing changed: nothing is loaded.
    std::vector<SessionSourceItem> unchanged;
    for (int i = 0; i < 20; ++i)
        unchanged.push_back(source("pi", QString::number(i), "s", [] {
            ADD_FAILURE() << "loaded an unchanged transcript";
            return std::nullopt;
        }));
    EXPECT_EQ(refreshed(index, [unchanged] { return listing("pi", unchanged); }).back(),
              (SessionIndex::Progress{0, 0, false, 20}));
}

TEST(SessionIndex, StopEndsTheRefreshAfterTheItemBeingRead) {
    SessionIndex index(dbPath());
    std::vector<SessionSourceItem> items;
    for (int i = 0; i < 20; ++i) {
        items.push_back(source("pi", QString::number(i), "s", [&index, i] {
            if (i == 5)
                index.stopRefreshing();
            return document("pi", QString::number(i), {"q"});
        }));
    }
    const auto seen = refreshed(index, [items] { return listing("pi", items); });
    // Transcripts are read a few at a time: those already being read are still stored, in
    // order, and nothing after them.
    const SessionIndex::Progress last = seen.back();
    EXPECT_GE(last.done, 6);
    EXPECT_LT(last.done, 20);
    EXPECT_EQ(last.total, 20);
    EXPECT_FALSE(last.indexing);
    EXPECT_EQ(index.count(), last.done);
    for (int i = 0; i < last.done; ++i)
        EXPECT_TRUE(index.session("pi:" + QString::number(i))) << i;
}

TEST(SessionIndex, AbsentSourcesKeepTheirSessionsEmptyOnesLoseThem) {
    SessionIndex index(dbPath());
    index.apply("codex", std::nullopt, {{document("codex", "c", {"q"}), "s"}});
    index.apply("opencode", std::nullopt, {{document("opencode", "o", {"q"}), "s"}});
    index.apply("pi", std::nullopt, {{document("pi", "gone", {"q"}), "s"}});
    refreshed(index, [] {
        return SessionSources::Listings{
            {"codex", std::nullopt},
            {"opencode", std::vector<SessionSourceItem>{}},
            {"pi", std::vector<SessionSourceItem>{source("pi", "new", "s")}}};
    });
    EXPECT_TRUE(index.session(QString("codex:c")));
    EXPECT_FALSE(index.session(QString("opencode:o")));
    EXPECT_FALSE(index.session(QString("pi:gone")));
    EXPECT_TRUE(index.session(QString("pi:new")));
}

TEST(SessionIndex, UnreadableTranscriptBecomesAPlaceholderUntilItsStampChanges) {
    SessionIndex index(dbPath());
    int loads = 0;
    auto failing = [&loads](const QString& stamp) {
        return listing("pi",
                       {source("pi", "bad", stamp, [&loads]() -> std::optional<SessionDocument> {
                           ++loads;
                           return std::nullopt;
                       })});
    };
    refreshed(index, [&] { return failing("1"); });
    refreshed(index, [&] { return failing("1"); });
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(index.knownStamps("pi")["pi:bad"], "1");
    EXPECT_FALSE(index.session(QString("pi:bad")));
    refreshed(index, [&] { return failing("2"); });
    EXPECT_EQ(loads, 2);
}

TEST(SessionIndex, DuplicateKeysDoNotFlipFlop) {
    SessionIndex index(dbPath());
    int loads = 0;
    auto twice = [&loads] {
        auto load = [&loads] {
            ++loads;
            return document("pi", "d", {"q"});
        };
        return listing("pi", {source("pi", "d", "a", load), source("pi", "d", "b", load)});
    };
    refreshed(index, twice);
    refreshed(index, twice);
    refreshed(index, twice);
    EXPECT_EQ(loads, 1);
}

TEST(SessionIndex, RefreshAskedWhileRunningRunsOnceMore) {
    SessionIndex index(dbPath());
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> secondCalls{0};
    index.refresh([released] {
        released.wait();
        return listing("pi", {});
    });
    index.refresh([&] {
        ++secondCalls;
        return listing("pi", {source("pi", "late", "s")});
    });
    index.refresh([&] {
        ++secondCalls;
        return listing("pi", {source("pi", "later", "s")});
    });
    EXPECT_EQ(secondCalls, 0);
    release.set_value();
    index.waitForRefresh();
    EXPECT_EQ(secondCalls, 1);
    EXPECT_TRUE(index.session(QString("pi:later")));
}

TEST(SessionIndex, ApplyRemovesAndStores) {
    SessionIndex index(dbPath());
    EXPECT_FALSE(index.apply("vistrel", std::nullopt, {}));
    EXPECT_FALSE(index.apply("vistrel", QSet<QString>{}, {}));
    EXPECT_TRUE(index.apply("vistrel", std::nullopt, {{document("vistrel", "v", {"q"}), "s"}}));
    EXPECT_TRUE(index.apply("vistrel", QSet<QString>{}, {}));
    EXPECT_EQ(index.count(), 0);
}

TEST(SessionIndex, AnUnlistableProjectsFolderDeletesNothing) {
    const QString home = TestEnvironment::home();
    write(home + "/.claude/projects/p/c1.jsonl",
          R"({"type":"user","message":{"content":"keep me"}})");
    SessionIndex index(dbPath());
    refreshed(index, [home] { return SessionSources::all(home, {}); });
    ASSERT_TRUE(index.session(QString("claude-code:c1")));
    index.recordPick("claude-code:c1");
    // The folder is still there but cannot be read now (a link loop fails for root too).
    QDir(home + "/.claude/projects").removeRecursively();
    ASSERT_EQ(::symlink("projects", QFile::encodeName(home + "/.claude/projects").constData()), 0);
    refreshed(index, [home] { return SessionSources::all(home, {}); });
    EXPECT_TRUE(index.session(QString("claude-code:c1")));
    // Gone for real: removed.
    QFile::remove(home + "/.claude/projects");
    refreshed(index, [home] { return SessionSources::all(home, {}); });
    EXPECT_FALSE(index.session(QString("claude-code:c1")));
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

// A build from nothing writes unflushed behind a mark on the file, which it clears at the end;
// a refresh of a few sessions into a full index never marks it.
TEST(SessionIndex, OnlyABuildFromNothingWritesUnflushed) {
    auto marks = [] {
        return query(dbPath(), "SELECT count(*) FROM unsynced_build").value(0);
    };
    std::atomic<int> seen{-1};
    std::vector<SessionSourceItem> items;
    for (int i = 0; i < 300; ++i)
        items.push_back(source("pi", QString::number(i), "s", [&, i] {
            if (i == 299)
                seen = marks().toInt();
            return document("pi", QString::number(i), {"question", "answer"});
        }));
    SessionIndex index(dbPath());
    refreshed(index, [items] { return listing("pi", items); });
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(marks(), "0");
    EXPECT_EQ(index.count(), 300);

    seen = -1;
    items.push_back(source("pi", "300", "s", [&] {
        seen = marks().toInt();
        return document("pi", "300", {"question", "answer"});
    }));
    refreshed(index, [items] { return listing("pi", items); });
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(index.count(), 301);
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
