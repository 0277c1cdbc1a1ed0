/*
 * Checks how log text becomes runs with their sessions, first from strings in memory and then
 * through a cache over a file that changes between reads. A session line carries only its run's
 * name, so a lookup by directory and time has to find the run first and then return what was
 * created under it. The fixture tests call cached after each change to the file, so their steps
 * depend on what earlier calls have already read.
 */
#include "sessions/OpenCodeLog.h"

#include "SessionsTestKit.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const double start = *OpenCodeLog::timestamp("2025-06-01T10:20:30.123Z");

QByteArray runLine(const char* run, const char* directory, const char* time) {
    return QByteArray("INFO 2025-06-01T10:20:30 service=default run=") + run +
           " message=\"creating instance\" directory=" + directory + " timestamp=" + time + "\n";
}

QByteArray createdLine(const char* run, const char* id, const char* parent = nullptr) {
    QByteArray line = QByteArray("INFO x service=session run=") + run + " message=created id=" + id;
    if (parent)
        line += QByteArray(" parentID=") + parent;
    return line + "\n";
}

TEST(OpenCodeLogTest, Fields) {
    auto f = OpenCodeLog::fields(u"INFO 12:00 a=1 b=\"x y\" z");
    EXPECT_EQ(f.value("a"), QString()); // folded into "INFO 12:00 a", which holds blanks
    EXPECT_EQ(f.value("b"), "x y");
    f = OpenCodeLog::fields(u"a=1 b=\"x y\" z");
    EXPECT_EQ(f.value("a"), "1");
    EXPECT_EQ(f.value("b"), "x y");
    f = OpenCodeLog::fields(u"q=\"x\\\"y\" a= b=2");
    EXPECT_EQ(f.value("q"), "x\"y");
    // A null QString compares equal to an empty one, so the value alone would not tell an absent
    // key from an empty one.
    EXPECT_TRUE(f.contains("a"));
    EXPECT_EQ(f.value("a"), "");
    EXPECT_EQ(f.value("b"), "2");
}

TEST(OpenCodeLogTest, RunsAndTheirSessions) {
    // Of R1's four ids, ses_sub is left out for its parent and "other" for lacking the ses_
    // prefix, while the parent "undefined" counts as none.
    const OpenCodeLog log(QString::fromUtf8(
        runLine("R1", "/w", "2025-06-01T10:20:30.123Z") + createdLine("R1", "ses_A") +
        createdLine("R1", "ses_B", "undefined") + createdLine("R1", "ses_sub", "ses_A") +
        createdLine("R1", "other") + runLine("R2", "/x", "2025-06-01T10:20:30Z") +
        runLine("R3", "/y", "2025-06-01T10:20:30.123Z") +
        runLine("R4", "/y", "2025-06-01T10:20:31.123Z") + "no run here\n"));
    ASSERT_EQ(log.runs.size(), 3u); // R2's time has no fraction
    EXPECT_EQ(log.sessions("/w", start), (QStringList{"ses_A", "ses_B"}));
    // The given time may lie less than 20 before the run's timestamp or less than 2 after it, with
    // both limits themselves excluded.
    EXPECT_EQ(log.sessions("/w", start - 19.9), (QStringList{"ses_A", "ses_B"}));
    EXPECT_EQ(log.sessions("/w", start - 20), std::nullopt);
    EXPECT_EQ(log.sessions("/w", start + 2), std::nullopt);
    EXPECT_EQ(log.sessions("/w", start + 1.9), (QStringList{"ses_A", "ses_B"}));
    EXPECT_EQ(log.sessions("/x", start), std::nullopt);
    // R4 starts one second after R3, so this time falls within the limits of both.
    EXPECT_EQ(log.sessions("/y", start), std::nullopt); // two runs: cannot tell
}

class OpenCodeCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = TestEnvironment::home();
        path = OpenCodeLog::path(home);
        // Opening a file for append creates the file but not its folder. The file stays absent
        // here, which the first cached call relies on.
        QDir().mkpath(QFileInfo(path).path());
    }
    void append(const QByteArray& bytes) {
        QFile file(path);
        file.open(QIODevice::Append);
        file.write(bytes);
    }
    QString home, path;
};

TEST_F(OpenCodeCacheTest, ReadsOnlyWhatWasAppendedAndWaitsForWholeLines) {
    EXPECT_TRUE(OpenCodeLog::cached(home).runs.empty());
    const QByteArray created = createdLine("R1", "ses_A");
    // The first 20 bytes end inside "service=session", so R1 is known but has an empty list, which
    // differs from the nullopt of an unknown run.
    append(runLine("R1", "/w", "2025-06-01T10:20:30.123Z") + created.left(20));
    auto log = OpenCodeLog::cached(home);
    EXPECT_EQ(log.sessions("/w", start), QStringList());
    append(created.mid(20));
    log = OpenCodeLog::cached(home);
    EXPECT_EQ(log.sessions("/w", start), QStringList{"ses_A"});
    log = OpenCodeLog::cached(home);
    EXPECT_EQ(log.sessions("/w", start), QStringList{"ses_A"}); // parsed once
    EXPECT_EQ(log.runs.size(), 1u);
}

TEST_F(OpenCodeCacheTest, RotationAndTruncationStartOver) {
    append(runLine("R1", "/w", "2025-06-01T10:20:30.123Z") + createdLine("R1", "ses_A"));
    ASSERT_EQ(OpenCodeLog::cached(home).runs.size(), 1u);

    // Rotated: a new file under the old name.
    QFile::rename(path, path + ".1");
    // This file is longer than the one it replaces, so its size alone would look like ordinary
    // growth.
    append(runLine("R9", "/z", "2025-06-01T10:20:30.123Z") + createdLine("R9", "ses_Z") +
           createdLine("R9", "ses_Y") + createdLine("R9", "ses_X"));
    auto log = OpenCodeLog::cached(home);
    ASSERT_EQ(log.runs.size(), 1u);
    EXPECT_EQ(log.runs.front().id, "R9");

    // Truncated in place to something shorter.
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(runLine("R5", "/v", "2025-06-01T10:20:30.123Z"));
    // Closing flushes the buffered bytes, which cached could otherwise miss.
    file.close();
    log = OpenCodeLog::cached(home);
    ASSERT_EQ(log.runs.size(), 1u);
    EXPECT_EQ(log.runs.front().id, "R5");

    QFile::remove(path);
    EXPECT_TRUE(OpenCodeLog::cached(home).runs.empty());
}

} // namespace
