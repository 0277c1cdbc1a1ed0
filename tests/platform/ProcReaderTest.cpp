/*
 * Checks how ProcReader turns the text and numbers of Linux /proc into process records, terminal
 * paths and argument lists. Fixed input goes straight to the parsers, and one check reads the
 * test's own process and compares its parent with what the system call reports.
 */
#include "platform/ProcReader.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(ProcReader, StatLinesWithAwkwardCommandNames) {
    // A name holding ") " must not shift the fields.
    const auto stat = ProcReader::parseStat("1234 (a) b (c) S 1200 1234 1200 34819 1234 4194304 "
                                            "0 0 0 0 7 3 0 0 20 0 1 0 250 1000 100 "
                                            "18446744073709551615\n");
    ASSERT_TRUE(stat);
    EXPECT_EQ(stat->pid, 1234);
    EXPECT_EQ(stat->parent, 1200);
    EXPECT_EQ(stat->group, 1234);
    EXPECT_EQ(stat->ttyNumber, 34819u);
    EXPECT_EQ(stat->foreground, 1234);
    EXPECT_EQ(stat->state, 'S');
    // User and system time are added: 7 + 3.
    EXPECT_EQ(stat->processorTicks, 10u);
    EXPECT_EQ(stat->startTicks, 250u);
    // A process without a controlling terminal has -1 here, so the field must be signed.
    EXPECT_EQ(
        ProcReader::parseStat("9 (x) S 1 9 9 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 5 0 0")->foreground,
        -1);
    for (const char* bad :
         {"garbage", "9 (x) S 1 9", "x (y) S 1 9 9 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 5"})
        EXPECT_FALSE(ProcReader::parseStat(bad)) << bad;
    // This process, as the kernel lists it.
    const auto self = ProcReader::stat(::getpid());
    ASSERT_TRUE(self);
    EXPECT_EQ(self->parent, ::getppid());
    // The process is running while it reads its own entry.
    EXPECT_EQ(self->state, 'R');
}

TEST(ProcReader, TerminalNumbers) {
    EXPECT_EQ(ProcReader::ttyPath(0), std::nullopt);
    EXPECT_EQ(ProcReader::ttyPath((136 << 8) | 0), QString("/dev/pts/0"));
    // Minor numbers above 255 are split around the major in the kernel's encoding.
    EXPECT_EQ(ProcReader::ttyPath((136u << 8) | (1u << 20) | 4u), QString("/dev/pts/260"));
    // Major 137 continues where 136 ends: (137 - 136) * 256 + 1 = 257.
    EXPECT_EQ(ProcReader::ttyPath((137 << 8) | 1), QString("/dev/pts/257"));
    EXPECT_EQ(ProcReader::ttyPath((4 << 8) | 2), QString("/dev/tty2"));
}

TEST(ProcReader, CommandLinesKeepEmptyArgumentsAndLinksLoseTheDeletedMark) {
    // The explicit length carries the embedded NULs, at which a plain C string would end.
    EXPECT_EQ(ProcReader::commandLine(QByteArray("claude\0--resume\0", 16)),
              (QStringList{"claude", "--resume"}));
    EXPECT_EQ(ProcReader::commandLine(QByteArray("a\0\0b\0", 5)), (QStringList{"a", "", "b"}));
    // The last NUL ends an argument rather than starting another, so two remain.
    EXPECT_EQ(ProcReader::commandLine(QByteArray("a\0\0", 3)), (QStringList{"a", ""}));
    EXPECT_TRUE(ProcReader::commandLine({}).isEmpty());
    EXPECT_EQ(ProcReader::commandLine("bad\xff"), (QStringList{QString("bad") + QChar(0xFFFD)}));
    EXPECT_EQ(ProcReader::withoutDeletedMark("/usr/bin/codex (deleted)"), "/usr/bin/codex");
    EXPECT_EQ(ProcReader::withoutDeletedMark("/usr/bin/codex"), "/usr/bin/codex");
}

} // namespace
