// Transcripts of any size, FIFOs named like them and files cut while read.
#include "IndexTestKit.h"
#include "SessionSourcesKit.h"
#include "index/SessionSources.h"
#include "index/StoredSession.h"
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
using namespace SessionSourcesKit;
namespace S = SessionSources;

// However large a transcript, a read session holds what the index stores: the first 600 turns,
// each cut to 4000 characters, while every turn is still counted and the opening is whole.
TEST(SessionSources, AReadSessionHoldsWhatTheIndexStoresWhateverTheTranscriptsSize) {
    CodexHome fixture;
    const QString home = fixture.home;
    const QString claude = home + "/.claude/projects/p/c1.jsonl";
    const QString pi = home + "/.pi/agent/sessions/--w--/2025-01-01_p1.jsonl";
    // Builds one turn as a single line in the format of the given agent; a name that is neither
    // "claude" nor "pi" gets the Codex form. The text goes in unescaped, so it must hold no
    // quotes, backslashes or line breaks.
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
    // Each shape strains the limits differently. Long turns pass both the 600 turns and the 4000
    // characters, tiny turns pass only the number of turns, and the 40 megabyte lines pass only
    // the characters.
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
            // Both Codex rounds write the plain rollout first; the compressed one is made from it
            // below.
            const QString path = at == "claude" ? claude : at == "pi" ? pi : fixture.live;
            // A Codex rollout opens with its session_meta line, here with the id t1 that is looked
            // up later. The other two formats start straight with turns.
            QByteArray bytes = at.startsWith("codex")
                                   ? R"({"type":"session_meta","payload":{"id":"t1"}})"
                                     "\n"
                                   : QByteArray();
            // Even numbers are user turns, so turn 0 is the opening prompt. Padding never shortens
            // a number, so tiny turns from 10000 on have five characters instead of four. Cutting
            // the name to six characters and trimming turns "codex compressed" into "codex".
            for (int i = 0; i < shape.turns; ++i)
                bytes += line(at.left(6).trimmed(), i % 2 == 0,
                              QByteArray::number(i).leftJustified(shape.characters, 'x'));
            // The compressed rollout of the previous shape is still there, since the removal at
            // the end of the loop only takes the plain path. It has to go before zstd writes the
            // same name again.
            QFile::remove(fixture.live + ".zst");
            write(path, bytes);
            bytes.clear();
            if (at == "codex compressed") {
                // The --rm option deletes the plain rollout once it is compressed, so the session
                // can only be read from the .zst file. The zstd program must be on the path for
                // this round.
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
            // 1200 and 60000 turns both come out as 600, while the 40 long lines stay 40.
            EXPECT_EQ(document->turns.size(), std::min<std::size_t>(shape.turns, 600));
            qsizetype longest = 0;
            for (const auto& turn : document->turns)
                longest = std::max(longest, turn.text.size());
            EXPECT_LE(longest, 4000);
            const StoredSession stored = StoredSession::of(*document);
            // The full number, 60000 for the tiny turns, although only 600 of them are held.
            EXPECT_EQ(stored.turnCount, shape.turns);
            const QString first = QString("0").leftJustified(shape.characters, 'x');
            // An opening over 240 characters becomes 239 and an ellipsis, 240 in all. The tiny
            // shape's "0xxx" stays as it is.
            EXPECT_EQ(stored.opening, first.size() > 240 ? first.left(239) + "\u2026" : first);
            // This bound is tighter than the limits on turns: 600 turns of 4000 characters would
            // be 2,400,000, far over the 440,000 allowed for prompts and replies together.
            EXPECT_LE(stored.prompts.size() + stored.replies.size(), 2 * 220000);
            QFile::remove(path);
        }
    }
}

TEST(SessionSources, FifosNamedLikeTranscriptsAreUnreadableAndNeverWaitedOn) {
    CodexHome fixture;
    const QString home = fixture.home;
    // mkfifo fails if the name is taken, so a file the fixture put there is removed first. The
    // assertion inside ends only this helper, not the test.
    auto fifo = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
    };
    fifo(home + "/.claude/projects/p/x.jsonl");
    fifo(home + "/.pi/agent/sessions/--w--/2025-01-01T00-00-00-000Z_y.jsonl");
    fifo(fixture.gone); // t2's rollout
    // With the plain rollout gone, the FIFO with the .zst name is the only rollout left for t1.
    QFile::remove(fixture.live);
    fifo(fixture.live + ".zst"); // t1's, compressed
    // Read on another thread: a reader that waited on a FIFO would never come back.
    auto loaded = std::async(std::launch::async, [home] {
        // Each session becomes one string, its id followed by its turns or by "-" when nothing
        // loads, so that one comparison covers all agents.
        QStringList out;
        for (const auto& [harness, items] : S::all(home, {}))
            for (const auto& item : items.value_or(std::vector<SessionSourceItem>{})) {
                const auto document = item.load();
                out << item.sessionID + "=" + (document ? roles(*document).join(",") : "-");
            }
        // Sorting makes the comparison independent of the order in which agents and sessions are
        // listed.
        out.sort();
        return out;
    });
    // Reading get() straight away would hang along with a reader stuck on a FIFO; the time limit
    // turns that into a failure.
    ASSERT_EQ(loaded.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // The FIFOs read as nothing; the Codex threads keep their first message.
    EXPECT_EQ(loaded.get(), (QStringList{"t1=user:Fix the parser", "t2=user:first", "t3=-",
                                         "t5=user:y", "x=-", "y=-"}));
    // A FIFO in the place of the state database is no database.
    QFile::remove(fixture.codex + "/state_5.sqlite");
    fifo(fixture.codex + "/state_5.sqlite");
    auto listed = std::async(std::launch::async, [home] { return S::codex(home, {}); });
    ASSERT_EQ(listed.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // No list at all, not an empty one, as for a folder that exists but cannot be read.
    EXPECT_FALSE(listed.get());
}

TEST(SessionSources, ATranscriptCutWhileItIsReadIsNeverACrash) {
    // The agent rewrites its transcript over and over while the index reads it: a mapped read
    // would die of SIGBUS on a page past the new end.
    const QString home = TestEnvironment::home();
    const QString path = home + "/.claude/projects/p/c1.jsonl";
    QByteArray body;
    const QByteArray line =
        R"({"type":"user","message":{"content":")" + QByteArray(4000, 'q') + "\"}}\n";
    // About 8 MiB of identical user turns, so a load takes long enough to overlap with the writer,
    // and any cut that leaves one whole line still leaves a user turn.
    while (body.size() < (8 << 20))
        body += line;
    write(path, body);
    // Listed once before the writer starts; the same item is then loaded again and again while its
    // file changes.
    const auto items = S::claude(home, {});
    ASSERT_EQ(ids(items), QStringList{"c1"});
    std::atomic<bool> stop{false};
    // The writer uses path, body and stop by reference, so it has to be finished before they go
    // out of scope; writer.get() below sees to that.
    auto writer = std::async(std::launch::async, [&] {
        const QByteArray name = QFile::encodeName(path);
        while (!stop) {
            QFile file(path);
            // Opening with Truncate empties the file at once. In each round its size goes from
            // nothing to a third of the body and then down to a fifth, so a reader can meet an end
            // that moves either way.
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return;
            file.write(body.left(body.size() / 3));
            file.close();
            ::truncate(name.constData(), body.size() / 5);
        }
    });
    int loaded = 0;
    // The number of successful loads is only reported, not checked, since a load may well meet the
    // file while it is empty.
    for (int i = 0; i < 40; ++i)
        loaded += item(items, "c1")->load() ? 1 : 0;
    stop = true;
    // Waits for the last round to end; otherwise the writer could cut the file again after the
    // full body is restored.
    writer.get();
    write(path, body);
    EXPECT_TRUE(item(items, "c1")->load()) << loaded << " of 40 loads read the changing file";
}
