#include "index/SessionSources.h"

#include "IndexTestKit.h"
#include "index/StoredSession.h"
#include "index/TranscriptLines.h"
#include "platform/Json.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace IndexTestKit;
namespace S = SessionSources;

namespace {

QStringList ids(const std::optional<std::vector<SessionSourceItem>>& items) {
    QStringList out;
    for (const auto& item : items.value_or(std::vector<SessionSourceItem>{}))
        out << item.sessionID;
    out.sort();
    return out;
}

const SessionSourceItem* item(const std::optional<std::vector<SessionSourceItem>>& items,
                              const QString& id) {
    for (const auto& i : *items) {
        if (i.sessionID == id)
            return &i;
    }
    return nullptr;
}

QStringList roles(const SessionDocument& d) {
    QStringList out;
    for (const auto& t : d.turns)
        out << t.role + ":" + t.text;
    return out;
}

} // namespace

TEST(SessionSources, PromptFilter) {
    struct Case {
        QString in;
        std::optional<QString> out;
    } cases[] = {
        {"context\n## My request:   fix it  \n", "fix it"},
        {"<command-name>x</command-name>", std::nullopt},
        {"   \n ", std::nullopt},
        {"caveat: lower case is kept", "caveat: lower case is kept"},
        {"Caveat: injected", std::nullopt},
        {"[Request interrupted by user]", std::nullopt},
        {"  real question  ", "real question"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S::prompt(c.in), c.out) << c.in.toStdString();
}

TEST(SessionSources, Dates) {
    const auto withFraction = S::date(QString("2025-06-01T10:20:30.123Z"));
    ASSERT_TRUE(withFraction);
    EXPECT_EQ(withFraction->toMSecsSinceEpoch(), 1748773230123);
    EXPECT_EQ(S::date(QString("2025-06-01T12:20:30+02:00"))->toSecsSinceEpoch(), 1748773230);
    EXPECT_FALSE(S::date(QString("2025-06-01T10:20:30")));
    EXPECT_FALSE(S::date(QString("yesterday")));
    EXPECT_FALSE(S::date(std::nullopt));
}

TEST(SessionSources, LinesAndText) {
    const QByteArray bytes = R"({"type":"user","n":1}
x
{"type":"user","n":2
["type":"user"]
{"type": "user","n":3}
{"type":"user","n":4})";
    const auto kept = S::lines(bytes, {R"("type":"user")"});
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].find("n")->toInteger(), 1);
    EXPECT_EQ(kept[1].find("n")->toInteger(), 4);

    const Json parts = Json::parse(
        R"([{"type":"text","text":"A"},{"type":"tool_use","id":"t"},{"type":"text","text":"B"}])");
    EXPECT_EQ(S::text(&parts, {"text"}), "A\nB");
    const Json tools = Json::parse(R"([{"type":"tool_result","content":"x"}])");
    EXPECT_EQ(S::text(&tools, {"text"}), "");
    const Json mixed = Json::parse(R"([{"type":"text","text":"A"}, 3])");
    EXPECT_EQ(S::text(&mixed, {"text"}), "");
    const Json plain = Json::parse(R"("hello")");
    EXPECT_EQ(S::text(&plain, {"text"}), "hello");
}

TEST(SessionSources, ALineOverTheCapIsSkippedAsUnreadable) {
    const QByteArray huge =
        R"({"type":"user","n":1,"pad":")" + QByteArray(TranscriptLines::lineCap, 'a') + "\"}\n";
    const auto kept = S::lines(huge + R"({"type":"user","n":2})", {R"("type":"user")"});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].find("n")->toInteger(), 2);
}

TEST(SessionSources, BrokenTextReadsAsReplacementCharactersAndKeepsItsTurn) {
    // What a writer emits for a string cut inside an emoji, escaped or raw (each byte of the cut
    // one replacement), and a byte of another encoding.
    const QString home = TestEnvironment::home();
    write(home + "/.claude/projects/p/c1.jsonl",
          R"({"type":"user","message":{"content":"Why \ud83d"}}
{"type":"assistant","message":{"content":"Because \ude00\ud83d\ude00"}}
{"type":"user","message":{"content":"Cut )"
          "\xF0\x9F\x98"
          R"("}}
{"type":"assistant","message":{"content":"Caf)"
          "\xE9"
          R"( \ud83d and \ud83d\ude00"}}
)");
    const auto claude = S::claude(home, {});
    const auto document = item(claude, "c1")->load();
    ASSERT_TRUE(document);
    EXPECT_EQ(
        roles(*document),
        (QStringList{"user:Why \uFFFD", "assistant:Because \uFFFD\U0001F600",
                     "user:Cut \uFFFD\uFFFD\uFFFD", "assistant:Caf\uFFFD \uFFFD and \U0001F600"}));
}

TEST(SessionSources, StampIsMillisecondsAndSize) {
    const QString path = TestEnvironment::home() + "/f.jsonl";
    write(path, "12345");
    touch(path, 1700000000123);
    const auto s = S::stamp(path);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->text, "1700000000123:5");
    EXPECT_EQ(s->modified.toMSecsSinceEpoch(), 1700000000123);
    EXPECT_FALSE(S::stamp(path + ".missing"));
}

TEST(SessionSources, ClaudeCodeProjects) {
    const QString home = TestEnvironment::home();
    const QString project = home + "/.claude/projects/-home-ann-app";
    write(
        project + "/s1.jsonl",
        R"({"type":"user","isSidechain":true,"message":{"content":"side"},"cwd":"/side","timestamp":"2025-01-01T00:00:00Z"}
{"type":"user","isMeta":true,"message":{"content":"meta"},"cwd":"/meta"}
{"type":"user","message":{"content":[{"type":"tool_result","content":"x"}]},"cwd":"/home/ann/app","gitBranch":"main","timestamp":"bad"}
{"type":"assistant","message":{"content":[{"type":"text","text":"Looking"},{"type":"tool_use"}]},"cwd":"/other","timestamp":"2025-06-01T10:20:30Z"}
{"type":"user","message":{"content":"Fix the parser"},"gitBranch":"feature"}
{"type":"assistant","message":{"content":"Done"}}
{"type":"assistant","message":{"content":"Also this"}}
{"type": "user","message":{"content":"blank after colon is not a marker"}}
{"type":"ai-title","aiTitle":"AI name"}
{"type":"custom-title","customTitle":"Mine"}
{"type":"custom-title"}
)");
    write(project + "/agent-s2.jsonl", R"({"type":"user","message":{"content":"hi"}})");
    write(project + "/s3.jsonl.bak", R"({"type":"user","message":{"content":"hi"}})");
    write(project + "/s4.jsonl", R"({"type":"assistant","message":{"content":"only me"}})");
    write(home + "/.claude/projects/loose.jsonl", "{}");
    touch(project + "/s1.jsonl", 1750000000000);

    const auto items = S::claude(home, {});
    EXPECT_EQ(ids(items), (QStringList{"s1", "s4"}));
    const auto* s1 = item(items, "s1");
    ASSERT_TRUE(s1);
    EXPECT_EQ(s1->harness, "claude-code");
    const auto doc = s1->load();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->cwd, "/home/ann/app");
    EXPECT_EQ(doc->branch, "feature");
    EXPECT_EQ(doc->title, "AI name"); // the last custom-title line cleared the custom title
    EXPECT_EQ(doc->started.toSecsSinceEpoch(), 1748773230);
    EXPECT_EQ(doc->updated.toMSecsSinceEpoch(), 1750000000000);
    EXPECT_EQ(roles(*doc), (QStringList{"assistant:Looking", "user:Fix the parser",
                                        "assistant:Done", "assistant:Also this"}));
    EXPECT_FALSE(item(items, "s4")->load()); // no user turn

    // CLAUDE_CONFIG_DIR replaces the home folder; an empty value does not.
    const QString other = home + "/elsewhere";
    write(other + "/projects/p/x1.jsonl", R"({"type":"user","message":{"content":"q"}})");
    EXPECT_EQ(ids(S::claude(home, {{"CLAUDE_CONFIG_DIR", other}})), QStringList{"x1"});
    EXPECT_EQ(ids(S::claude(home, {{"CLAUDE_CONFIG_DIR", ""}})), (QStringList{"s1", "s4"}));
}

TEST(SessionSources, PiSessionTrees) {
    const QString home = TestEnvironment::home();
    const QString folder = home + "/.pi/agent/sessions/--home-ann-app--";
    write(folder + "/2025-03-04T05-06-07-089Z_abc_def.jsonl",
          R"({"type":"session","cwd":"/home/ann/app","timestamp":"2025-03-04T05:06:07.089Z"}
{"type":"session_info","name":"Named"}
{"type":"message","message":{"role":"user","content":[{"type":"text","text":"Question"}]}}
{"type":"message","message":{"role":"bashExecution","content":"ls"}}
{"type":"message","message":{"role":"assistant","content":"Answer"}}
{"type":"session_info","name":""}
{"type":"session","timestamp":"nope"}
)");
    write(folder + "/nounderscore.jsonl", R"({"type":"session"})");
    write(home + "/.pi/agent/sessions/second/1_abc_def.jsonl",
          R"({"type":"message","message":{"role":"user","content":"dup"}})");
    const auto items = S::pi(home, {});
    // The same name in two folders is listed twice.
    EXPECT_EQ(ids(items), (QStringList{"def", "def"}));
    std::optional<SessionDocument> doc;
    for (const auto& i : *items) {
        if (i.stamp.size() > 0 && !doc) {
            auto d = i.load();
            if (d && d->title)
                doc = d;
        }
    }
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->title, "Named");
    EXPECT_EQ(doc->cwd, std::nullopt); // the second session line has no cwd
    EXPECT_EQ(doc->started.toMSecsSinceEpoch(),
              S::date(QString("2025-03-04T05:06:07.089Z"))->toMSecsSinceEpoch());
    EXPECT_EQ(roles(*doc), (QStringList{"user:Question", "assistant:Answer"}));
    EXPECT_EQ(ids(S::pi(home, {{"PI_CODING_AGENT_DIR", ""}})).size(), 2);
}

TEST(SessionSources, FolderThatCannotBeListedIsAbsentNotEmpty) {
    const QString home = TestEnvironment::home();
    // Missing: no sessions.
    ASSERT_TRUE(S::claude(home, {}));
    EXPECT_TRUE(S::claude(home, {})->empty());
    ASSERT_TRUE(S::pi(home, {}));
    // There but unreadable (a link loop fails to open for every user, root included).
    QDir().mkpath(home + "/.claude");
    ASSERT_EQ(::symlink("projects", QFile::encodeName(home + "/.claude/projects").constData()), 0);
    EXPECT_FALSE(S::claude(home, {}));
    QDir().mkpath(home + "/.pi/agent");
    ASSERT_EQ(::symlink("sessions", QFile::encodeName(home + "/.pi/agent/sessions").constData()),
              0);
    EXPECT_FALSE(S::pi(home, {}));
}

TEST(SessionSources, AnUnreadableSubfolderListsNothingAndTheRestGoOn) {
    const QString home = TestEnvironment::home();
    write(home + "/.claude/projects/p/c1.jsonl", R"({"type":"user","message":{"content":"q"}})");
    write(home + "/.pi/agent/sessions/--w--/2025-01-01T00-00-00-000Z_p1.jsonl", "{}");
    // A link loop fails to open for every user, root included, as another user's 0700 folder
    // fails for us.
    for (const QString& root : {home + "/.claude/projects", home + "/.pi/agent/sessions"})
        ASSERT_EQ(::symlink("loop", QFile::encodeName(root + "/loop").constData()), 0);
    EXPECT_EQ(ids(S::claude(home, {})), QStringList{"c1"});
    EXPECT_EQ(ids(S::pi(home, {})), QStringList{"p1"});
}

TEST(SessionSources, NoAgentInstalled) {
    const auto all = S::all(TestEnvironment::home(), {});
    ASSERT_EQ(all.size(), 4u);
    const QStringList order{"claude-code", "codex", "opencode", "pi"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(all[i].first, order[i]);
        ASSERT_TRUE(all[i].second);
        EXPECT_TRUE(all[i].second->empty());
    }
}

TEST(SessionSources, WatchDirectories) {
    const QString home = TestEnvironment::home();
    QDir().mkpath(home + "/.codex");
    QDir().mkpath(home + "/.pi/agent/sessions");
    QDir().mkpath(home + "/.claude/projects");
    const auto folders = S::watchDirectories(home, {{"PI_CODING_AGENT_DIR", ""}});
    QStringList paths;
    for (const S::WatchedFolder& folder : folders)
        paths << folder.path;
    EXPECT_EQ(paths, (QStringList{home + "/.claude/projects", home + "/.codex",
                                  home + "/.pi/agent/sessions"}));
    // In Codex's folder only the threads database and the rollouts are read.
    const S::WatchedFolder& codex = folders[1];
    const struct {
        const char* path;
        bool read;
    } changes[] = {
        {"/.codex/state_5.sqlite", true},
        {"/.codex/state_5.sqlite-wal", true},
        {"/.codex/sessions/2026/12/28/rollout-t1.jsonl", true},
        {"/.codex/archived_sessions/rollout-t1.jsonl.zst", true},
        {"/.codex/sessions", true},
        {"/.codex", true},
        {"/.codex/logs_2.sqlite-wal", false},
        {"/.codex/state_5.sqlite-walrus", false},
        {"/.codex/log/codex-tui.log", false},
        {"/.codex/sessionsx/a.jsonl", false},
    };
    for (const auto& c : changes)
        EXPECT_EQ(codex.reads(home + c.path), c.read) << c.path;
    EXPECT_TRUE(folders[0].reads(home + "/.claude/projects/-w/a.jsonl"));
}

namespace {

// A Codex home with a state database, one live rollout, one archived and compressed.
struct CodexHome {
    QString home = TestEnvironment::home();
    QString codex = home + "/.codex";
    QString live = codex + "/sessions/2025/06/01/rollout-2025-06-01-t1.jsonl";
    QString gone = codex + "/sessions/2025/06/01/rollout-2025-06-01-t2.jsonl";

    CodexHome() {
        write(live, R"({"type":"session_meta","payload":{"id":"t1"}}
{"type":"response_item","payload":{"type":"message","role":"user","content":[{"type":"input_text","text":"Fix the parser"}]}}
{"type":"response_item","payload":{"type":"message","role":"developer","content":[{"type":"input_text","text":"rules"}]}}
{"type":"response_item","payload":{"type":"message","role":"assistant","content":[{"type":"reasoning","text":"hm"}]}}
{"type":"response_item","payload":{"type":"message","role":"assistant","content":[{"type":"output_text","text":"Fixed"}]}}
)");
        sql(codex + "/state_5.sqlite",
            "CREATE TABLE threads(id TEXT, rollout_path TEXT, cwd TEXT, title TEXT, name TEXT, "
            "first_user_message TEXT, created_at INTEGER, updated_at INTEGER, git_branch TEXT, "
            "source TEXT, thread_source TEXT);"
            "INSERT INTO threads VALUES('t1','" +
                live +
                "','/w','Fix the parser',NULL,'Fix the parser',100,200,'main','vscode','user');"
                "INSERT INTO threads VALUES('t2','" +
                gone +
                "','/w','T2','Named','first',100,201,NULL,'cli','');"
                "INSERT INTO threads "
                "VALUES('t3','/nowhere','/w','T3','','<env>',1,2,'','cli','user');"
                "INSERT INTO threads VALUES('t4','/nowhere','/w','x','','y',1,2,'','exec','user');"
                "INSERT INTO threads VALUES('t5','/nowhere','/w','x','','y',1,2,'','cli',NULL);");
    }
};

} // namespace

TEST(SessionSources, CodexTerminalThreadsUnderTheDesktopsSourceStayTerminalOnes) {
    // The npm release's terminal interface records source 'vscode' for its own threads; the
    // rollout's session metadata names the program that wrote it.
    const struct {
        const char* source;
        const char* meta;
        std::optional<QString> origin;
    } cases[] = {
        {"vscode", R"("originator":"codex-tui","source":"vscode")", std::nullopt},
        {"vscode", R"("originator":"Codex Desktop","source":"vscode")", "desktop"},
        {"vscode", R"("source":"vscode")", "desktop"},
        {"cli", R"("originator":"Codex Desktop")", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meta);
        const QString home = TestEnvironment::home();
        const QString rollout = home + "/.codex/sessions/2026/12/27/rollout-t1.jsonl";
        write(rollout, QString(R"({"timestamp":"2026-12-27T20:00:30.754Z","ordinal":0,)"
                               R"("type":"session_meta","payload":{"id":"t1",%1}})"
                               "\n"
                               R"({"type":"response_item","payload":{"type":"message",)"
                               R"("role":"user","content":[{"type":"input_text","text":"hi"}]}})"
                               "\n")
                           .arg(c.meta)
                           .toUtf8());
        QFile::remove(home + "/.codex/state_5.sqlite");
        sql(home + "/.codex/state_5.sqlite",
            "CREATE TABLE threads(id TEXT, rollout_path TEXT, cwd TEXT, title TEXT, name TEXT, "
            "first_user_message TEXT, created_at INTEGER, updated_at INTEGER, git_branch TEXT, "
            "source TEXT, thread_source TEXT);"
            "INSERT INTO threads VALUES('t1','" +
                rollout + "','/w','hi',NULL,'hi',100,200,NULL,'" + c.source + "','user');");
        auto items = S::codex(home, {});
        ASSERT_TRUE(items);
        const auto document = item(items, "t1")->load();
        ASSERT_TRUE(document);
        EXPECT_EQ(document->origin, c.origin);
    }
}

TEST(SessionSources, CodexThreadsAndRollouts) {
    CodexHome fixture;
    auto items = S::codex(fixture.home, {});
    ASSERT_TRUE(items);
    // t4 is an exec run's; t5, made by a client that named no thread source, is listed.
    EXPECT_EQ(ids(items), (QStringList{"t1", "t2", "t3", "t5"}));
    EXPECT_EQ(item(items, "t1")->stamp, "200:" + fixture.live);
    EXPECT_EQ(item(items, "t2")->stamp, "201:-");
    auto t1 = item(items, "t1")->load();
    ASSERT_TRUE(t1);
    EXPECT_EQ(t1->title, std::nullopt); // equal to the first user message
    EXPECT_EQ(t1->branch, "main");
    EXPECT_EQ(t1->origin, "desktop");
    EXPECT_EQ(t1->started.toSecsSinceEpoch(), 100);
    EXPECT_EQ(roles(*t1), (QStringList{"user:Fix the parser", "assistant:Fixed"}));
    auto t2 = item(items, "t2")->load(); // no rollout: the first user message alone
    ASSERT_TRUE(t2);
    EXPECT_EQ(t2->title, "Named");
    EXPECT_EQ(roles(*t2), QStringList{"user:first"});
    EXPECT_FALSE(item(items, "t3")->load()); // "<env>" is injected text

    // Archived and compressed: the stamp follows the file and the turns are read from it.
    const QString archived = fixture.codex + "/archived_sessions/rollout-2025-06-01-t1.jsonl";
    QDir().mkpath(fixture.codex + "/archived_sessions");
    ASSERT_EQ(QProcess::execute("zstd", {"-q", "-o", archived + ".zst", fixture.live}), 0);
    EXPECT_EQ(S::existing(fixture.live), fixture.live);
    QFile::remove(fixture.live);
    EXPECT_EQ(S::existing(fixture.live), archived + ".zst");
    items = S::codex(fixture.home, {});
    EXPECT_EQ(item(items, "t1")->stamp, "200:" + archived + ".zst");
    t1 = item(items, "t1")->load();
    ASSERT_TRUE(t1);
    EXPECT_EQ(t1->turns.size(), 2u);

    // Without zstd the compressed rollout reads as nothing; the thread keeps its first message.
    S::setZstdForTesting(QString());
    t1 = item(items, "t1")->load();
    S::setZstdForTesting(QString("/usr/bin/zstd"));
    ASSERT_TRUE(t1);
    EXPECT_EQ(roles(*t1), QStringList{"user:Fix the parser"});
}

// However large a transcript, a read session holds what the index stores: the first 600 turns,
// each cut to 4000 characters, while every turn is still counted and the opening is whole.
TEST(SessionSources, AReadSessionHoldsWhatTheIndexStoresWhateverTheTranscriptsSize) {
    CodexHome fixture;
    const QString home = fixture.home;
    const QString claude = home + "/.claude/projects/p/c1.jsonl";
    const QString pi = home + "/.pi/agent/sessions/--w--/2025-01-01_p1.jsonl";
    auto line = [](const QString& at, bool user, const QByteArray& text) -> QByteArray {
        if (at == "claude")
            return (user ? R"({"type":"user","message":{"content":")"
                         : R"({"type":"assistant","message":{"content":")") +
                   text + "\"}}\n";
        if (at == "pi")
            return R"({"type":"message","message":{"role":")" +
                   QByteArray(user ? "user" : "assistant") + R"(","content":")" + text + "\"}}\n";
        return R"({"type":"response_item","payload":{"type":"message","role":")" +
               QByteArray(user ? "user" : "assistant") + R"(","content":[{"type":")" +
               (user ? "input_text" : "output_text") + R"(","text":")" + text + "\"}]}}\n";
    };
    const struct {
        const char* name;
        int turns;
        int characters; // of each turn's text
    } shapes[] = {
        {"long turns", 1200, 9000},
        {"many tiny turns", 60000, 4},
        {"lines of a megabyte", 40, 1 << 20},
    };
    for (const QString at : {"claude", "pi", "codex", "codex compressed"}) {
        for (const auto& shape : shapes) {
            SCOPED_TRACE((at + ": " + shape.name).toStdString());
            const QString path = at == "claude" ? claude : at == "pi" ? pi : fixture.live;
            QByteArray bytes = at.startsWith("codex")
                                   ? R"({"type":"session_meta","payload":{"id":"t1"}})"
                                     "\n"
                                   : QByteArray();
            for (int i = 0; i < shape.turns; ++i)
                bytes += line(at.left(6).trimmed(), i % 2 == 0,
                              QByteArray::number(i).leftJustified(shape.characters, 'x'));
            QFile::remove(fixture.live + ".zst");
            write(path, bytes);
            bytes.clear();
            if (at == "codex compressed") {
                ASSERT_EQ(QProcess::execute(
                              "zstd", {"-q", "--rm", "-o", fixture.live + ".zst", fixture.live}),
                          0);
            }
            const auto items = at == "claude" ? S::claude(home, {})
                               : at == "pi"   ? S::pi(home, {})
                                              : S::codex(home, {});
            const auto* found = item(items, at == "claude" ? "c1" : at == "pi" ? "p1" : "t1");
            ASSERT_TRUE(found);
            const auto document = found->load();
            ASSERT_TRUE(document);
            EXPECT_EQ(document->turns.size(), std::min<std::size_t>(shape.turns, 600));
            qsizetype longest = 0;
            for (const auto& turn : document->turns)
                longest = std::max(longest, turn.text.size());
            EXPECT_LE(longest, 4000);
            const StoredSession stored = StoredSession::of(*document);
            EXPECT_EQ(stored.turnCount, shape.turns);
            const QString first = QString("0").leftJustified(shape.characters, 'x');
            EXPECT_EQ(stored.opening, first.size() > 240 ? first.left(239) + "\u2026" : first);
            EXPECT_LE(stored.prompts.size() + stored.replies.size(), 2 * 220000);
            QFile::remove(path);
        }
    }
}

TEST(SessionSources, FifosNamedLikeTranscriptsAreUnreadableAndNeverWaitedOn) {
    CodexHome fixture;
    const QString home = fixture.home;
    auto fifo = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
    };
    fifo(home + "/.claude/projects/p/x.jsonl");
    fifo(home + "/.pi/agent/sessions/--w--/2025-01-01T00-00-00-000Z_y.jsonl");
    fifo(fixture.gone); // t2's rollout
    QFile::remove(fixture.live);
    fifo(fixture.live + ".zst"); // t1's, compressed
    // Read on another thread: a reader that waited on a FIFO would never come back.
    auto loaded = std::async(std::launch::async, [home] {
        QStringList out;
        for (const auto& [harness, items] : S::all(home, {}))
            for (const auto& item : items.value_or(std::vector<SessionSourceItem>{})) {
                const auto document = item.load();
                out << item.sessionID + "=" + (document ? roles(*document).join(",") : "-");
            }
        out.sort();
        return out;
    });
    ASSERT_EQ(loaded.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // The FIFOs read as nothing; the Codex threads keep their first message.
    EXPECT_EQ(loaded.get(), (QStringList{"t1=user:Fix the parser", "t2=user:first", "t3=-",
                                         "t5=user:y", "x=-", "y=-"}));
    // A FIFO in the place of the state database is no database.
    QFile::remove(fixture.codex + "/state_5.sqlite");
    fifo(fixture.codex + "/state_5.sqlite");
    auto listed = std::async(std::launch::async, [home] { return S::codex(home, {}); });
    ASSERT_EQ(listed.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_FALSE(listed.get());
}

TEST(SessionSources, CodexDatabaseThatCannotBeReadIsAbsent) {
    const QString home = TestEnvironment::home();
    write(home + "/.codex/state_5.sqlite", "this is not a database, just bytes of some length....");
    EXPECT_FALSE(S::codex(home, {}));
    write(home + "/.local/share/opencode/opencode.db", "not a database either, at all.........");
    EXPECT_FALSE(S::openCode(home));
}

TEST(SessionSources, FailingZstdReadsAsNothing) {
    const QString script = TestEnvironment::home() + "/zstd";
    write(script, "#!/bin/sh\nexit 3\n");
    QFile::setPermissions(script,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    S::setZstdForTesting(script);
    write(TestEnvironment::home() + "/a.jsonl.zst", "x");
    EXPECT_FALSE(S::contents(TestEnvironment::home() + "/a.jsonl.zst"));
    // One that hangs is stopped by its time-out (without it, this one would end well after 30 s
    // with output), so a refresh cannot wait on it for good.
    write(script, "#!/bin/sh\nprintf '{}\\n'\nexec sleep 30\n");
    S::setZstdForTesting(script, std::chrono::milliseconds(300));
    EXPECT_FALSE(S::contents(TestEnvironment::home() + "/a.jsonl.zst"));
    S::setZstdForTesting(QString("/usr/bin/zstd"));
}

TEST(SessionSources, ATranscriptCutWhileItIsReadIsNeverACrash) {
    // The agent rewrites its transcript over and over while the index reads it: a mapped read
    // would die of SIGBUS on a page past the new end.
    const QString home = TestEnvironment::home();
    const QString path = home + "/.claude/projects/p/c1.jsonl";
    QByteArray body;
    const QByteArray line =
        R"({"type":"user","message":{"content":")" + QByteArray(4000, 'q') + "\"}}\n";
    while (body.size() < (8 << 20))
        body += line;
    write(path, body);
    const auto items = S::claude(home, {});
    ASSERT_EQ(ids(items), QStringList{"c1"});
    std::atomic<bool> stop{false};
    auto writer = std::async(std::launch::async, [&] {
        const QByteArray name = QFile::encodeName(path);
        while (!stop) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return;
            file.write(body.left(body.size() / 3));
            file.close();
            ::truncate(name.constData(), body.size() / 5);
        }
    });
    int loaded = 0;
    for (int i = 0; i < 40; ++i)
        loaded += item(items, "c1")->load() ? 1 : 0;
    stop = true;
    writer.get();
    write(path, body);
    EXPECT_TRUE(item(items, "c1")->load()) << loaded << " of 40 loads read the changing file";
}

// A compressed rollout reads as the same file uncompressed does: a line past the cap is
// skipped and the turns after it are kept, and a line that never ends is skipped to the end,
// held no more than a line at a time.
TEST(SessionSources, ACompressedRolloutKeepsThePlainReadersLineRules) {
    CodexHome fixture;
    auto turn = [](const char* role, const char* kind, const char* text) {
        return QByteArray(R"({"type":"response_item","payload":{"type":"message","role":")") +
               role + R"(","content":[{"type":")" + kind + R"(","text":")" + text + "\"}]}}\n";
    };
    const QByteArray pad(TranscriptLines::lineCap + (1 << 20), 'w');
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList roles;
    } cases[] = {
        {"a line past the cap between two turns",
         turn("user", "input_text", "alpha") + R"({"type":"response_item","pad":")" + pad +
             "\"}\n" + turn("assistant", "output_text", "omega"),
         {"user:alpha", "assistant:omega"}},
        {"a last line that never ends", turn("user", "input_text", "alpha") + pad, {"user:alpha"}},
    };
    for (const auto& c : cases) {
        for (const bool compressed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (compressed ? ", compressed" : ""));
            QFile::remove(fixture.live + ".zst");
            write(fixture.live, c.bytes);
            if (compressed)
                ASSERT_EQ(QProcess::execute(
                              "zstd", {"-q", "--rm", "-o", fixture.live + ".zst", fixture.live}),
                          0);
            const auto items = S::codex(fixture.home, {});
            const auto t1 = item(items, "t1")->load();
            ASSERT_TRUE(t1);
            EXPECT_EQ(roles(*t1), c.roles);
        }
    }
}

TEST(SessionSources, FlatteningPagedRollouts) {
    const QString codex = TestEnvironment::home() + "/.codex";
    const QByteArray base = R"({"payload":{"id":"b0"}}
{"line":"b0 first"}
{"line":"b0 second"}
)";
    const QByteArray basePath = "";
    write(codex + "/sessions/x/rollout-b0.jsonl", base);
    const QByteArray head = R"({"payload":{"id":"b0"}})";
    const qint64 cut = head.size() + 1 + QByteArray(R"({"line":"b0 first"})").size() + 1;
    const QByteArray top =
        R"({"payload":{"id":"t9","history_base":{"thread_id":"b0","end_byte_offset":)" +
        QByteArray::number(cut) + R"(}}}
{"line":"t9 own"}
)";
    const QByteArray flat =
        S::flattenCodexRollout(codex + "/sessions/y/rollout-t9.jsonl", top, "s1", codex);
    EXPECT_EQ(flat.toStdString(), std::string(R"({"payload":{"id":"s1"}}
{"line":"s1 first"}
{"line":"s1 own"}
)"));
    // No base: unchanged. A base that is not found: header rewritten, body kept.
    const QByteArray plain = "{\"payload\":{\"id\":\"p\"}}\nbody\n";
    EXPECT_EQ(S::flattenCodexRollout("/p", plain, "s", codex), plain);
    const QByteArray orphan = R"({"payload":{"id":"o1","history_base":{"thread_id":"zz"}}}
o1 text
)";
    EXPECT_EQ(S::flattenCodexRollout("/o", orphan, "s2", codex),
              QByteArray("{\"payload\":{\"id\":\"s2\"}}\ns2 text\n"));
    // A base chain that loops back ends at the visited file.
    write(codex + "/sessions/l/rollout-l1.jsonl",
          R"({"payload":{"id":"l1","history_base":{"thread_id":"l1"}}}
l1 body
)");
    const QByteArray looped =
        S::flattenCodexRollout(codex + "/sessions/l/rollout-l1.jsonl",
                               R"({"payload":{"id":"l1","history_base":{"thread_id":"l1"}}}
l1 body
)",
                               "s3", codex);
    EXPECT_EQ(looped, QByteArray("{\"payload\":{\"id\":\"s3\"}}\ns3 body\n"));
}

TEST(SessionSources, RawTranscripts) {
    const QString home = TestEnvironment::home();
    write(home + "/.claude/projects/p/c1.jsonl", "raw bytes\n");
    EXPECT_EQ(S::transcript("claude-code", "c1", home, {}), QByteArray("raw bytes\n"));
    EXPECT_FALSE(S::transcript("claude-code", "nope", home, {}));
    EXPECT_FALSE(S::transcript("pi", "c1", home, {}));
    CodexHome fixture;
    const auto codex = S::transcript("codex", "t1", fixture.home, {});
    ASSERT_TRUE(codex);
    EXPECT_TRUE(codex->startsWith(R"({"type":"session_meta")"));
}

TEST(SessionSources, OpenCodeDatabase) {
    const QString home = TestEnvironment::home();
    sql(home + "/.local/share/opencode/opencode.db",
        "CREATE TABLE session(id TEXT, title TEXT, directory TEXT, parent_id TEXT, time_created "
        "INTEGER, "
        "time_updated INTEGER, time_archived INTEGER);"
        "CREATE TABLE message(id TEXT, session_id TEXT, time_created INTEGER, data TEXT);"
        "CREATE TABLE part(id TEXT, message_id TEXT, session_id TEXT, time_created INTEGER, data "
        "TEXT);"
        "INSERT INTO session VALUES('o1','Title','/w',NULL,1000,5000,NULL);"
        "INSERT INTO session VALUES('o2','Child','/w','o1',1000,5000,NULL);"
        "INSERT INTO session VALUES('o3','Old','/w',NULL,1000,5000,9);"
        "INSERT INTO session VALUES('o4','Quiet','/w',NULL,1000,5000,NULL);"
        "INSERT INTO message VALUES('m1','o1',1,'{\"role\":\"user\"}');"
        "INSERT INTO message VALUES('m2','o1',2,'{\"role\":\"assistant\"}');"
        "INSERT INTO message VALUES('m3','o1',3,'{}');"
        "INSERT INTO message VALUES('m4','o4',3,'{\"role\":\"assistant\"}');"
        "INSERT INTO part VALUES('p2','m2','o1',2,'{\"type\":\"text\",\"text\":\"Reply\"}');"
        "INSERT INTO part VALUES('p1','m1','o1',1,'{\"type\":\"text\",\"text\":\"Ask\"}');"
        "INSERT INTO part "
        "VALUES('p3','m2','o1',3,'{\"type\":\"text\",\"text\":\"hidden\",\"synthetic\":true}');"
        "INSERT INTO part VALUES('p4','m2','o1',4,'{\"type\":\"tool\",\"text\":\"tool\"}');"
        "INSERT INTO part VALUES('p5','m3','o1',5,'{\"type\":\"text\",\"text\":\"No role\"}');"
        "INSERT INTO part VALUES('p6','m4','o4',5,'{\"type\":\"text\",\"text\":\"alone\"}');");
    const auto items = S::openCode(home);
    EXPECT_EQ(ids(items), (QStringList{"o1", "o4"}));
    EXPECT_EQ(item(items, "o1")->stamp, "5000");
    const auto doc = item(items, "o1")->load();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->title, "Title");
    EXPECT_EQ(doc->started.toMSecsSinceEpoch(), 1000);
    EXPECT_EQ(roles(*doc), (QStringList{"user:Ask", "assistant:Reply", "assistant:No role"}));
    EXPECT_FALSE(item(items, "o4")->load());
}
