// Codex's threads database and rollouts: live, archived, compressed and paged.
#include "IndexTestKit.h"
#include "SessionSourcesKit.h"
#include "index/SessionSources.h"
#include "index/TranscriptLines.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace IndexTestKit;
using namespace SessionSourcesKit;
namespace S = SessionSources;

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
            if (compressed) {
                ASSERT_EQ(QProcess::execute(
                              "zstd", {"-q", "--rm", "-o", fixture.live + ".zst", fixture.live}),
                          0);
            }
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
