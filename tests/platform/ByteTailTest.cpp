/*
 * Feeds ByteTail chunks of differing sizes and checks that it keeps just the last bytes up to its
 * cap, in order, while counting all that passed through.
 */
#include "platform/ByteTail.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(ByteTail, KeepsTheLastBytesInOrderAcrossWraps) {
    struct Case {
        const char* name;
        qsizetype cap;
        std::vector<QByteArray> chunks;
        QByteArray kept;
    };
    const Case cases[] = {
        {"under the cap", 8, {"ab", "cd"}, "abcd"},
        {"exactly the cap", 4, {"ab", "cd"}, "abcd"},
        {"a chunk crossing the cap", 4, {"abc", "def"}, "cdef"},
        {"wrapping more than once", 3, {"ab", "cd", "ef", "g", "hi"}, "ghi"},
        {"a chunk longer than the cap", 3, {"ab", "cdefgh"}, "fgh"},
        {"a long chunk then a short one", 3, {"abcdef", "g"}, "efg"},
        {"no cap keeps nothing", 0, {"abc"}, ""},
    };
    for (const Case& c : cases) {
        ByteTail tail(c.cap);
        qsizetype total = 0;
        for (const QByteArray& chunk : c.chunks) {
            tail.append(chunk.constData(), chunk.size());
            total += chunk.size();
        }
        // The count includes dropped bytes: with cap 3, the chunks ab, cd, ef, g and hi give 9
        // seen but only ghi kept.
        EXPECT_EQ(tail.seen(), total) << c.name;
        EXPECT_EQ(tail.take(), c.kept) << c.name;
        // Taking the bytes also empties the tail, so a second take has nothing.
        EXPECT_EQ(tail.take(), QByteArray()) << c.name;
    }
}

} // namespace
