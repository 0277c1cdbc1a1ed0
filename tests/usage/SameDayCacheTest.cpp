/*
 * Checks the two caches kept in the state directory, one for snapshot lines and one for spend
 * reads, and the file rules they share. A load returns something only if the file was last written
 * on the day it is asked about. Background saves and clears run on each cache's own serial queue,
 * so the tests drain that queue before they look at the disk. The later tests put unusual files,
 * oversized lines and leftover temporaries in the way.
 */
#include "platform/Json.h"
#include "platform/SerialQueue.h"
#include "support/TestEnvironment.h"
#include "usage/SameDayFile.h"
#include "usage/SnapshotCache.h"
#include "usage/SpendCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QString stateDir() {
    return TestEnvironment::home() + "/state/Pelm/App";
}

// The marker keeps a missing file apart from an empty one, which matters because saving no lines
// leaves an empty file behind.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A failed ASSERT leaves only this helper, and the calling test carries on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The mask strips the file type and keeps the permission bits, so results compare directly with
// values such as 0600.
mode_t modeOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

// The queue runs its jobs in order, so waiting for an empty one means all earlier jobs are done.
void drain(SerialQueue& queue) {
    queue.sync([] {});
}

// Taken once for the whole program. Tests play another day by shifting this value, while written
// files get their time from the real clock.
const QDateTime now = QDateTime::currentDateTime();
const Calendar local = Calendar::local();

TEST(SnapshotCache, WritesRawLinesOwnerOnly) {
    // Without a private create a file made now would be 0666.
    const mode_t old = ::umask(0);
    std::vector<SnapshotLine> lines{*SnapshotLine::parse(R"({"section":"status","data":{}})"),
                                    *SnapshotLine::parse(R"({"section":"usage","days":7})")};
    // The umask belongs to the whole process, so it is cleared just for the save and then put
    // back.
    SnapshotCache::save(lines, stateDir());
    ::umask(old);
    const QString path = stateDir() + "/snapshot.jsonl";
    EXPECT_EQ(
        contents(path),
        QByteArray("{\"section\":\"status\",\"data\":{}}\n{\"section\":\"usage\",\"days\":7}\n"));
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(stateDir()), 0700u);
    // The save also creates the missing parent directories, and these must be closed to others as
    // well.
    EXPECT_EQ(modeOf(TestEnvironment::home() + "/state"), 0700u);

    const auto loaded = SnapshotCache::load(stateDir(), now, local);
    ASSERT_EQ(loaded.size(), 2u);
    // A key has four fields joined by colons, and absent ones stay empty: section "usage" and days
    // 7 give "usage:7::".
    EXPECT_EQ(loaded[1].key(), "usage:7::");
    EXPECT_TRUE(SnapshotCache::savedAt(stateDir()));

    // Saving an empty list replaces the old content with an empty file; it neither keeps the old
    // lines nor removes the file.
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
    // The keys keep the order of the file, and a bad line does not stop the good ones after it
    // from being read.
    EXPECT_EQ(keys, (std::vector<QString>{"status:::", "usage:7::", "harness_usage:30:codex:",
                                          "workloads::codex:", "workload:::night"}));
    // A file of another day stays on disk but reads as nothing.
    EXPECT_TRUE(SnapshotCache::load(stateDir(), now.addDays(1), local).empty());
    QFile file(path);
    // Qt can change a file's time only while the file is open. This ages the file itself, where
    // the check above moved the asking day instead.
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
    // Repeated because a wrong order between the two jobs could come out right by luck in a single
    // round.
    for (int round = 0; round < 20; ++round) {
        SnapshotCache::saveInBackground({*SnapshotLine::parse(R"({"section":"status"})")},
                                        stateDir());
        SnapshotCache::clearInBackground(stateDir());
        drain(SnapshotCache::queue());
        ASSERT_FALSE(QFile::exists(path)) << round;
    }
    // The reverse order: the save is queued last, so this time the file must remain.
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
    // Each read is a piece of JSON text under its own key. The one under "7" does not parse and
    // must be left out of the file without spoiling the others.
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
    // The read is stored as a nested object, not as a quoted string.
    EXPECT_TRUE(file.find("reads")->find("default")->isObject());
    EXPECT_EQ(file.find("reads")->find("7"), nullptr);

    const auto loaded = SpendCache::load(stateDir(), now, local);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->account, "user-1");
    ASSERT_EQ(loaded->reads.size(), 2u);
    // Both sides are parsed first, so spacing or key order changed by the save does not matter.
    EXPECT_EQ(Json::parse(loaded->reads.at("default").toStdString()),
              Json::parse(R"({"available":true,"series":[]})"));
    EXPECT_EQ(loaded->reads.at("-20250307007"), "[1]");
    // The day must match exactly: a file newer than the asked day is refused just like an older
    // one.
    EXPECT_FALSE(SpendCache::load(stateDir(), now.addDays(-1), local));

    SpendCache::clear(stateDir());
    // The clear is queued, so the file may still be there until the queue has been drained.
    drain(SpendCache::queue());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(SpendCache::queue().label(), "com.pelm.corvane.spend-cache");
}

TEST(SpendCache, LoadRefusesMalformedFiles) {
    const QString path = stateDir() + "/ai-spend.json";
    // The account must be a string and reads an object, or the whole file is refused. A bad entry
    // inside reads only loses itself: in the last case {} and [] are kept while "text" and 3 are
    // dropped, which leaves 2 of 4.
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
        if (loaded) {
            EXPECT_EQ(loaded->reads.size(), c.reads) << c.file;
        }
    }
}

} // namespace

// Whatever sits at a cache's path, only a regular file of ours within the size cap is read. A
// FIFO would block the open, a link to /dev/zero would never end: both restore nothing at once,
// and the next save puts a file of ours in their place. A cache over the cap is set aside.
TEST(SameDayFile, HostileFilesAtACachePathRestoreNothingAtOnce) {
    // This cache is valid and lies elsewhere, so if a load followed the link, it would return a
    // line and fail the test.
    const QString good = TestEnvironment::home() + "/elsewhere/snapshot.jsonl";
    SnapshotCache::save(std::vector<QByteArray>{R"({"section":"status","data":{}})"},
                        QFileInfo(good).path());
    const struct {
        const char* what;
        // Puts the unusual file at the given path. The path must be free, since neither a FIFO nor
        // a link can be created over an existing file.
        std::function<void(const QString&)> make;
        bool setAside;
    } cases[] = {
        {"a FIFO", [](const QString& path) { ::mkfifo(QFile::encodeName(path), 0600); }, false},
        {"a link to /dev/zero", [](const QString& path) { QFile::link("/dev/zero", path); }, false},
        {"a link to a good cache", [&](const QString& path) { QFile::link(good, path); }, false},
        {"a file over the cap",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.resize(SameDayFile::maximumSize + 1)); // sparse: no disk used
         },
         true},
    };
    for (const auto& c : cases) {
        // The file sits at one cache's path at a time, but both caches are loaded; the other has
        // no file and must return nothing as well.
        for (const QString& name : {SnapshotCache::fileName, SpendCache::fileName}) {
            const QString path = stateDir() + "/" + name;
            QDir().mkpath(stateDir());
            c.make(path);
            EXPECT_TRUE(SnapshotCache::load(stateDir(), now, local).empty()) << c.what;
            EXPECT_FALSE(SpendCache::load(stateDir(), now, local)) << c.what;
            EXPECT_FALSE(SnapshotCache::savedAt(stateDir())) << c.what;
            // Only the oversized file is moved to the name with the suffix. It is removed
            // afterwards so that the next round does not find it.
            EXPECT_EQ(QFile::exists(path + SameDayFile::setAsideSuffix), c.setAside) << c.what;
            QFile::remove(path + SameDayFile::setAsideSuffix);

            SnapshotCache::save(std::vector<QByteArray>{R"({"section":"status","data":{}})"},
                                stateDir());
            // The load just below needs the file in place, so this calls write directly instead of
            // save, which goes through the queue.
            SpendCache::write({"u1", {{"default", "{}"}}}, stateDir());
            EXPECT_EQ(SnapshotCache::load(stateDir(), now, local).size(), 1u) << c.what;
            EXPECT_TRUE(SpendCache::load(stateDir(), now, local)) << c.what;
            // Frees both paths for the next round.
            QFile::remove(stateDir() + "/" + SnapshotCache::fileName);
            QFile::remove(stateDir() + "/" + SpendCache::fileName);
        }
    }
}

TEST(SnapshotCache, ALineOverTheCapIsSkipped) {
    // The filler alone is as long as the limit, so the JSON around it takes the line over.
    QByteArray big = R"({"section":"workload","id":"w","data":")";
    big += QByteArray(SnapshotCache::maximumLine, 'x');
    big += R"("})";
    // The long line stands between two good ones, to show that reading picks up again right after
    // it.
    writeFile(stateDir() + "/snapshot.jsonl", R"({"section":"status","data":{}})"
                                              "\n" +
                                                  big + "\n" +
                                                  R"({"section":"usage","days":7})"
                                                  "\n");
    std::vector<QString> keys;
    for (const SnapshotLine& line : SnapshotCache::load(stateDir(), now, local))
        keys.push_back(line.key());
    EXPECT_EQ(keys, (std::vector<QString>{"status:::", "usage:7::"}));
}

// The temporaries of a write killed half-way, and nothing else.
TEST(SameDayFile, RemovesOnlyItsOwnTemporaries) {
    QDir().mkpath(stateDir());
    // A temporary is named with a dot, the cache's file name, another dot and six letters or
    // digits.
    const QStringList stale{".ai-spend.json.AbC123", ".snapshot.jsonl.x9Y8z7"};
    // Each name breaks the pattern in one way: five characters, a dash among the six, no leading
    // dot, a file name that was not asked for, and finally a cache file itself.
    const QStringList kept{".ai-spend.json.AbC12", ".ai-spend.json.AbC-23", "ai-spend.json.AbC123",
                           ".other.json.AbC123", "snapshot.jsonl"};
    for (const QString& name : stale + kept)
        writeFile(stateDir() + "/" + name, "{}");
    for (const QString& name : {SnapshotCache::fileName, SpendCache::fileName})
        SameDayFile::removeTemporaries(stateDir(), name);
    for (const QString& name : stale)
        EXPECT_FALSE(QFile::exists(stateDir() + "/" + name)) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFile::exists(stateDir() + "/" + name)) << name.toStdString();
}
