// Which sessions each agent's folders and database list, and which folders are watched.
#include "IndexTestKit.h"
#include "SessionSourcesKit.h"
#include "index/SessionSources.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace IndexTestKit;
using namespace SessionSourcesKit;
namespace S = SessionSources;

// The transcript in s1 packs one rule into each line, so the expectations further down depend on
// the exact order of its lines. Listing goes by file name and folder alone; turns are judged only
// when an item is loaded.
TEST(SessionSources, ClaudeCodeProjects) {
    const QString home = TestEnvironment::home();
    const QString project = home + "/.claude/projects/-home-ann-app";
    // The sidechain and meta lines come first, so taking anything from them would show up as
    // "/side" or "/meta" in cwd, or as a start in January. The tool_result line adds no turn but
    // still gives the cwd and a branch, and its unreadable timestamp is passed over. The line with
    // a blank after the colon is dropped because lines are picked by the exact bytes of their type
    // marker.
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
    // Three of the next four files test what the listing lets in: a name starting with "agent-", a
    // name not ending in .jsonl and a file lying directly in projects are all left out. s4 is
    // listed although it has no user turn.
    write(project + "/agent-s2.jsonl", R"({"type":"user","message":{"content":"hi"}})");
    write(project + "/s3.jsonl.bak", R"({"type":"user","message":{"content":"hi"}})");
    write(project + "/s4.jsonl", R"({"type":"assistant","message":{"content":"only me"}})");
    write(home + "/.claude/projects/loose.jsonl", "{}");
    // Must come after the write, which would set a new modification time. The value is later than
    // every timestamp in the lines, so the check on updated shows that it comes from the file and
    // not from its text.
    touch(project + "/s1.jsonl", 1750000000000);

    const auto items = S::claude(home, {});
    EXPECT_EQ(ids(items), (QStringList{"s1", "s4"}));
    const auto* s1 = item(items, "s1");
    ASSERT_TRUE(s1);
    EXPECT_EQ(s1->harness, "claude-code");
    const auto doc = s1->load();
    ASSERT_TRUE(doc);
    // The first counted line with a cwd wins, so "/other" on the next line changes nothing. The
    // branch goes the other way: "main" is replaced by the later "feature".
    EXPECT_EQ(doc->cwd, "/home/ann/app");
    EXPECT_EQ(doc->branch, "feature");
    EXPECT_EQ(doc->title, "AI name"); // the last custom-title line cleared the custom title
    // 2025-06-01T10:20:30Z, from the first counted line whose timestamp can be read.
    EXPECT_EQ(doc->started.toSecsSinceEpoch(), 1748773230);
    EXPECT_EQ(doc->updated.toMSecsSinceEpoch(), 1750000000000);
    EXPECT_EQ(roles(*doc), (QStringList{"assistant:Looking", "user:Fix the parser",
                                        "assistant:Done", "assistant:Also this"}));
    EXPECT_FALSE(item(items, "s4")->load()); // no user turn

    // CLAUDE_CONFIG_DIR replaces the home folder; an empty value does not.
    const QString other = home + "/elsewhere";
    // The variable stands for the .claude folder itself, so projects lies directly under it. Only
    // x1 is then listed, which shows that the home folder is not read as well.
    write(other + "/projects/p/x1.jsonl", R"({"type":"user","message":{"content":"q"}})");
    EXPECT_EQ(ids(S::claude(home, {{"CLAUDE_CONFIG_DIR", other}})), QStringList{"x1"});
    EXPECT_EQ(ids(S::claude(home, {{"CLAUDE_CONFIG_DIR", ""}})), (QStringList{"s1", "s4"}));
}

// A pi session's id is the part of the file name after the last underscore:
// "2025-03-04T05-06-07-089Z_abc_def" gives "def".
TEST(SessionSources, PiSessionTrees) {
    const QString home = TestEnvironment::home();
    const QString folder = home + "/.pi/agent/sessions/--home-ann-app--";
    // Repeated header lines follow different rules: the empty name does not clear "Named", while
    // the second session line does clear the cwd. Its date "nope" cannot be read, so the first
    // start stays. The bashExecution message is no turn.
    write(folder + "/2025-03-04T05-06-07-089Z_abc_def.jsonl",
          R"({"type":"session","cwd":"/home/ann/app","timestamp":"2025-03-04T05:06:07.089Z"}
{"type":"session_info","name":"Named"}
{"type":"message","message":{"role":"user","content":[{"type":"text","text":"Question"}]}}
{"type":"message","message":{"role":"bashExecution","content":"ls"}}
{"type":"message","message":{"role":"assistant","content":"Answer"}}
{"type":"session_info","name":""}
{"type":"session","timestamp":"nope"}
)");
    // Without an underscore there is no id to take, so this file is not listed.
    write(folder + "/nounderscore.jsonl", R"({"type":"session"})");
    write(home + "/.pi/agent/sessions/second/1_abc_def.jsonl",
          R"({"type":"message","message":{"role":"user","content":"dup"}})");
    const auto items = S::pi(home, {});
    // The same name in two folders is listed twice.
    EXPECT_EQ(ids(items), (QStringList{"def", "def"}));
    // Both items have the id "def", so a lookup by id cannot tell them apart. The title can, since
    // the file in the second folder has no session_info line.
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
    // An empty variable counts as unset, so both sessions under home are found again.
    EXPECT_EQ(ids(S::pi(home, {{"PI_CODING_AGENT_DIR", ""}})).size(), 2);
}

// The listing has two ways of having no sessions: an empty list when the folder is missing, and no
// list when the folder is there but cannot be read. A caller has to keep the two apart.
TEST(SessionSources, FolderThatCannotBeListedIsAbsentNotEmpty) {
    const QString home = TestEnvironment::home();
    // Missing: no sessions.
    ASSERT_TRUE(S::claude(home, {}));
    EXPECT_TRUE(S::claude(home, {})->empty());
    ASSERT_TRUE(S::pi(home, {}));
    // There but unreadable (a link loop fails to open for every user, root included).
    QDir().mkpath(home + "/.claude");
    // The link's relative target is its own name, so resolving it never ends and the open fails.
    // The parent folder has to exist first, or the link could not be made.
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
    // A file holding only "{}" is enough here, because pi files are listed by name without a look
    // at their turns.
    write(home + "/.pi/agent/sessions/--w--/2025-01-01T00-00-00-000Z_p1.jsonl", "{}");
    // A link loop fails to open for every user, root included, as another user's 0700 folder
    // fails for us.
    for (const QString& root : {home + "/.claude/projects", home + "/.pi/agent/sessions"})
        ASSERT_EQ(::symlink("loop", QFile::encodeName(root + "/loop").constData()), 0);
    EXPECT_EQ(ids(S::claude(home, {})), QStringList{"c1"});
    EXPECT_EQ(ids(S::pi(home, {})), QStringList{"p1"});
}

// With no agent folder in home, each of the four agents still has an entry holding an empty list,
// in a fixed order.
TEST(SessionSources, NoAgentInstalled) {
    const auto all = S::all(TestEnvironment::home(), {});
    ASSERT_EQ(all.size(), 4u);
    const QStringList order{"claude-code", "codex", "opencode", "pi"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(all[i].first, order[i]);
        // Stops before the next line would read through a list that is absent.
        ASSERT_TRUE(all[i].second);
        EXPECT_TRUE(all[i].second->empty());
    }
}

// Only folders that exist are made here, and no OpenCode folder is among them or among the
// expected paths. The empty pi variable again leaves the default folder in use.
TEST(SessionSources, WatchDirectories) {
    const QString home = TestEnvironment::home();
    QDir().mkpath(home + "/.codex");
    QDir().mkpath(home + "/.pi/agent/sessions");
    QDir().mkpath(home + "/.claude/projects");
    const auto folders = S::watchDirectories(home, {{"PI_CODING_AGENT_DIR", ""}});
    QStringList paths;
    for (const S::WatchedFolder& folder : folders)
        paths << folder.path;
    // The order matters below, where folders[0] is taken as Claude's and folders[1] as Codex's.
    EXPECT_EQ(paths, (QStringList{home + "/.claude/projects", home + "/.codex",
                                  home + "/.pi/agent/sessions"}));
    // In Codex's folder only the threads database and the rollouts are read.
    const S::WatchedFolder& codex = folders[1];
    // The false rows include near misses: "state_5.sqlite-walrus" begins with a name that is read,
    // and "sessionsx" with a folder that is read, so a plain prefix match would let both through.
    // The watched folder itself and its sessions folder count as read.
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

TEST(SessionSources, OpenCodeDatabase) {
    const QString home = TestEnvironment::home();
    // o2 has a parent and o3 an archive time, so neither is listed. The part p2 is inserted before
    // p1, so the expected order of turns cannot come from insertion. p3 is synthetic and p4 is a
    // tool part, and neither becomes text. The message m3 names no role and reads as the
    // assistant's.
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
    // The stamp is the time_updated column as text; a database session has no file of its own to
    // take a time and size from.
    EXPECT_EQ(item(items, "o1")->stamp, "5000");
    const auto doc = item(items, "o1")->load();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->title, "Title");
    // time_created is already in milliseconds, so 1000 is one second after the epoch and must not
    // be scaled.
    EXPECT_EQ(doc->started.toMSecsSinceEpoch(), 1000);
    EXPECT_EQ(roles(*doc), (QStringList{"user:Ask", "assistant:Reply", "assistant:No role"}));
    // o4 has a reply but no user turn, so it is listed and yet gives no document, as s4 does for
    // Claude Code.
    EXPECT_FALSE(item(items, "o4")->load());
}
