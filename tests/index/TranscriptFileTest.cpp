/*
 * Checks how TranscriptFile::lines splits a file into lines and what it returns, with files
 * written under the test home; the first test collects lines through linesOf, the second cuts the
 * file from inside the callback.
 */
#include "index/TranscriptFile.h"

#include "IndexTestKit.h"
#include "platform/RegularFile.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>
#include <simdjson.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace IndexTestKit;

namespace {

std::vector<std::string> linesOf(const QString& path, std::size_t cap, bool* read = nullptr) {
    std::vector<std::string> out;
    const bool ok = TranscriptFile::lines(path, cap, [&](std::string_view line, std::size_t room) {
        // simdjson may read up to SIMDJSON_PADDING bytes past a document's end, so the room,
        // counted from the line's start, must cover both.
        EXPECT_GE(room, line.size() + simdjson::SIMDJSON_PADDING);
        out.emplace_back(line);
    });
    if (read)
        *read = ok;
    return out;
}

} // namespace

TEST(TranscriptFile, LinesAcrossPiecesWithLongOnesSkipped) {
    const QString path = TestEnvironment::home() + "/t.jsonl";
    // Lines that straddle the 1 MiB pieces, one over the cap, no line feed at the end.
    const std::string a(700'000, 'a'), b(900'000, 'b'), c(1'500'000, 'c');
    write(path, QByteArray::fromStdString(a + "\n\n" + c + "\n" + b + "\nend"));
    bool read = false;
    const auto lines = linesOf(path, 1'000'000, &read);
    EXPECT_TRUE(read);
    EXPECT_EQ(lines, (std::vector<std::string>{a, "", b, "end"}));
    // The 7 is four line feeds plus "end"; the whole-file read still includes the line skipped
    // above.
    EXPECT_EQ(RegularFile::read(path)->size(), qsizetype(a.size() + c.size() + b.size() + 7));
}

TEST(TranscriptFile, AFileCutWhileReadIsUnreadable) {
    const QString path = TestEnvironment::home() + "/t.jsonl";
    // The line feed at offset 1000 yields a short first line, so the callback runs with most of
    // the 3 MiB still ahead.
    write(path, QByteArray(3 << 20, 'x').replace(1000, 1, "\n"));
    bool cut = false;
    const bool read = TranscriptFile::lines(path, 64 << 20, [&](std::string_view, std::size_t) {
        if (!cut)
            cut = ::truncate(QFile::encodeName(path).constData(), 10) == 0;
    });
    EXPECT_TRUE(cut);
    EXPECT_FALSE(read);
}
