// How a transcript's lines, texts, dates and stamps are read, and its raw bytes handed out.
#include "index/SessionSources.h"

#include "IndexTestKit.h"
#include "SessionSourcesKit.h"
#include "index/TranscriptLines.h"
#include "platform/Json.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace IndexTestKit;
using namespace SessionSourcesKit;
namespace S = SessionSources;

TEST(SessionSources, PromptFilter) {
    // No value means that the text is not a prompt a person typed. With a "## My request:" heading
    // only what follows it counts, so "context" is dropped and "fix it" remains after trimming.
    // The match on "Caveat:" respects case, which keeps the lower-case sentence.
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
    // 12:20:30 at two hours ahead of UTC is 10:20:30Z, the same second as above.
    EXPECT_EQ(S::date(QString("2025-06-01T12:20:30+02:00"))->toSecsSinceEpoch(), 1748773230);
    // A time without a zone is refused, not taken as local time, which would give a different
    // moment on each machine.
    EXPECT_FALSE(S::date(QString("2025-06-01T10:20:30")));
    EXPECT_FALSE(S::date(QString("yesterday")));
    EXPECT_FALSE(S::date(std::nullopt));
}

TEST(SessionSources, LinesAndText) {
    // Only the first and last lines pass both steps, the search for the marker and the parsing.
    // The unclosed object and the bracketed line contain the marker but are not valid JSON, while
    // "x" and the line with a blank after the colon lack it. The last line counts without a line
    // break at its end.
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

    // Blocks of the wanted type are joined with a line break and others are left out, so the
    // tool_use between A and B leaves no gap.
    const Json parts = Json::parse(
        R"([{"type":"text","text":"A"},{"type":"tool_use","id":"t"},{"type":"text","text":"B"}])");
    EXPECT_EQ(S::text(&parts, {"text"}), "A\nB");
    const Json tools = Json::parse(R"([{"type":"tool_result","content":"x"}])");
    EXPECT_EQ(S::text(&tools, {"text"}), "");
    // One element that is not an object empties the whole text, including the valid block before
    // it.
    const Json mixed = Json::parse(R"([{"type":"text","text":"A"}, 3])");
    EXPECT_EQ(S::text(&mixed, {"text"}), "");
    const Json plain = Json::parse(R"("hello")");
    EXPECT_EQ(S::text(&plain, {"text"}), "hello");
}

TEST(SessionSources, ALineOverTheCapIsSkippedAsUnreadable) {
    // The padding alone is as long as the cap, so the rest of the line takes it over.
    const QByteArray huge =
        R"({"type":"user","n":1,"pad":")" + QByteArray(TranscriptLines::lineCap, 'a') + "\"}\n";
    // The line after the huge one must still be read, which shows that skipping stops at the line
    // break.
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
    // Set after the write, which would otherwise move the time. The five bytes written are the 5
    // after the colon in the expected stamp.
    touch(path, 1700000000123);
    const auto s = S::stamp(path);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->text, "1700000000123:5");
    EXPECT_EQ(s->modified.toMSecsSinceEpoch(), 1700000000123);
    // A missing file has no stamp, rather than one with a zero time and size.
    EXPECT_FALSE(S::stamp(path + ".missing"));
}

TEST(SessionSources, RawTranscripts) {
    const QString home = TestEnvironment::home();
    write(home + "/.claude/projects/p/c1.jsonl", "raw bytes\n");
    // The content is not JSON at all and still comes back byte for byte, so nothing is parsed on
    // this path.
    EXPECT_EQ(S::transcript("claude-code", "c1", home, {}), QByteArray("raw bytes\n"));
    EXPECT_FALSE(S::transcript("claude-code", "nope", home, {}));
    // The id exists, but under another agent; the lookup stays within the agent that is named.
    EXPECT_FALSE(S::transcript("pi", "c1", home, {}));
    CodexHome fixture;
    const auto codex = S::transcript("codex", "t1", fixture.home, {});
    ASSERT_TRUE(codex);
    EXPECT_TRUE(codex->startsWith(R"({"type":"session_meta")"));
}
