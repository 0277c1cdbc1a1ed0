#include "platform/Json.h"
#include "platform/SerialQueue.h"
#include "support/TestEnvironment.h"
#include "usage/SnapshotCache.h"
#include "usage/SpendCache.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QString stateDir() {
    return TestEnvironment::home() + "/state/Pelm/App";
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

mode_t modeOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

void drain(SerialQueue& queue) {
    queue.sync([] {});
}

const QDateTime now = QDateTime::currentDateTime();
const Calendar local = Calendar::local();

TEST(SnapshotCache, WritesRawLinesOwnerOnly) {
    // Without a private create a file made now would be 0666.
    const mode_t old = ::umask(0);
    std::vector<SnapshotLine> lines{*SnapshotLine::parse(R"({"section":"status","data":{}})"),
                                    *SnapshotLine::parse(R"({"section":"usage","days":7})")};
    SnapshotCache::save(lines, stateDir());
    ::umask(old);
    const QString path = stateDir() + "/snapshot.jsonl";
    EXPECT_EQ(
        contents(path),
        QByteArray("{\"section\":\"status\",\"data\":{}}\n{\"section\":\"usage\",\"days\":7}\n"));
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(stateDir()), 0700u);
    EXPECT_EQ(modeOf(TestEnvironment::home() + "/state"), 0700u);

    const auto loaded = SnapshotCache::load(stateDir(), now, local);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[1].key(), "usage:7::");
    EXPECT_TRUE(SnapshotCache::savedAt(stateDir()));

    SnapshotCache::save(std::vector<SnapshotLine>{}, stateDir());
    EXPECT_EQ(contents(path), QByteArray());
    EXPECT_TRUE(SnapshotCache::load(stateDir(), now, local).empty());
}

TEST(SnapshotCache, ReadsOnlyTodaysFileAndSkipsBadLines) {
    const QString path = stateDir() + "/snapshot.jsonl";
    writeFile(path, contents(TestEnvironment::fixture("usage/snapshot-mixed.jsonl")));
    std::vector<QString> keys;
    for (const SnapshotLine& line : SnapshotCache::load(stateDir(), now, local))
        keys.push_back(line.key());
    EXPECT_EQ(keys, (std::vector<QString>{"status:::", "usage:7::", "harness_usage:30:codex:",
                                          "workloads::codex:", "workload:::night"}));
    // A file of another day stays on disk but reads as nothing.
    EXPECT_TRUE(SnapshotCache::load(stateDir(), now.addDays(1), local).empty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(now.addDays(-1), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_TRUE(SnapshotCache::load(stateDir(), now, local).empty());
    EXPECT_TRUE(QFile::exists(path));

    EXPECT_TRUE(SnapshotCache::load(TestEnvironment::home() + "/nowhere", now, local).empty());
    EXPECT_FALSE(SnapshotCache::savedAt(TestEnvironment::home() + "/nowhere"));
}

TEST(SnapshotCache, ClearQueuedAfterASaveWins) {
    const QString path = stateDir() + "/snapshot.jsonl";
    for (int round = 0; round < 20; ++round) {
        SnapshotCache::saveInBackground({*SnapshotLine::parse(R"({"section":"status"})")},
                                        stateDir());
        SnapshotCache::clearInBackground(stateDir());
        drain(SnapshotCache::queue());
        ASSERT_FALSE(QFile::exists(path)) << round;
    }
    SnapshotCache::clearInBackground(stateDir());
    SnapshotCache::saveInBackground({*SnapshotLine::parse(R"({"section":"status"})")}, stateDir());
    drain(SnapshotCache::queue());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(SnapshotCache::queue().label(), "com.pelm.corvane.snapshot-cache");
    // Clearing a missing file reports nothing.
    SnapshotCache::clear(stateDir());
    SnapshotCache::clear(stateDir());
}

TEST(SpendCache, SavesReadsEmbeddedAsJson) {
    const mode_t old = ::umask(0);
    SpendCache::save({"user-1",
                      {{"default", R"({"available":true,"series":[]})"},
                       {"-20250307007", "[1]"},
                       {"7", "not json"}}},
                     stateDir());
    drain(SpendCache::queue());
    ::umask(old);
    const QString path = stateDir() + "/ai-spend.json";
    EXPECT_EQ(modeOf(path), 0600u);
    const Json file = Json::parse(contents(path).toStdString());
    EXPECT_EQ(file.find("account")->toString(), "user-1");
    EXPECT_TRUE(file.find("reads")->find("default")->isObject());
    EXPECT_EQ(file.find("reads")->find("7"), nullptr);

    const auto loaded = SpendCache::load(stateDir(), now, local);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->account, "user-1");
    ASSERT_EQ(loaded->reads.size(), 2u);
    EXPECT_EQ(Json::parse(loaded->reads.at("default").toStdString()),
              Json::parse(R"({"available":true,"series":[]})"));
    EXPECT_EQ(loaded->reads.at("-20250307007"), "[1]");
    EXPECT_FALSE(SpendCache::load(stateDir(), now.addDays(-1), local));

    SpendCache::clear(stateDir());
    drain(SpendCache::queue());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(SpendCache::queue().label(), "com.pelm.corvane.spend-cache");
}

TEST(SpendCache, LoadRefusesMalformedFiles) {
    const QString path = stateDir() + "/ai-spend.json";
    const struct {
        const char* file;
        bool loads;
        std::size_t reads;
    } cases[] = {
        {R"({"account":"a"})", false, 0},
        {R"({"account":7,"reads":{}})", false, 0},
        {R"({"account":"a","reads":[]})", false, 0},
        {R"([1])", false, 0},
        {"garbage", false, 0},
        {R"({"account":"a","reads":{}})", true, 0},
        {R"({"account":"a","reads":{"default":{},"7":"text","8":3,"9":[]}})", true, 2},
    };
    for (const auto& c : cases) {
        writeFile(path, c.file);
        const auto loaded = SpendCache::load(stateDir(), now, local);
        ASSERT_EQ(loaded.has_value(), c.loads) << c.file;
        if (loaded)
            EXPECT_EQ(loaded->reads.size(), c.reads) << c.file;
    }
}

} // namespace
