/*
 * Checks that files and folders made through PrivateFiles and PrivateTemporaryFolder are open to
 * their owner alone. The fixture clears the umask, so a mode of 0600 or 0700 can come only from
 * the code under test, and modeOf reads it back from disk. The atomic write is watched from a
 * second thread through inotify, since a mode corrected afterwards would look right at the end.
 */
#include "platform/PrivateFiles.h"

#include "platform/PrivateTemporaryFolder.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Looks at a link itself rather than its target, and returns 0 when the path is gone, which the
// atomic write test relies on. The mask drops the file type and keeps the permission, setuid,
// setgid and sticky bits.
mode_t modeOf(const QString& path) {
    struct stat info {};
    if (::lstat(path.toLocal8Bit().constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

// Runs the test body under umask 0, so only the modes the code asks for protect the files.
class PrivateFilesTest : public ::testing::Test {
protected:
    // The umask belongs to the whole process, so TearDown puts the saved one back for later tests.
    void SetUp() override { saved_ = ::umask(0); }
    void TearDown() override { ::umask(saved_); }
    QString home() const { return TestEnvironment::home(); }

private:
    mode_t saved_ = 022;
};

TEST_F(PrivateFilesTest, CreatesFolderAndMissingParentsOwnerOnly) {
    const QString state = home() + QStringLiteral("/.local/share/Pelm/Corvane/App");
    ASSERT_TRUE(PrivateFiles::createDirectory(state).ok());
    for (const QString& folder : {home() + QStringLiteral("/.local/share/Pelm"),
                                  home() + QStringLiteral("/.local/share/Pelm/Corvane"), state})
        EXPECT_EQ(modeOf(folder), 0700u) << folder.toStdString();
    EXPECT_TRUE(PrivateFiles::createDirectory(state + QStringLiteral("/")).ok()); // exists: fine

    // A plain file where a parent folder is needed makes creation fail, and the error has to
    // contain its path.
    QFile blocker(home() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const PrivateFiles::Status status =
        PrivateFiles::createDirectory(home() + QStringLiteral("/file/sub"));
    EXPECT_FALSE(status.ok());
    EXPECT_TRUE(status.error.contains(home() + QStringLiteral("/file")))
        << status.error.toStdString();
}

TEST_F(PrivateFilesTest, CreatesExclusiveFilesOnlyWhereNothingExists) {
    const QString path = home() + QStringLiteral("/instance.lock");
    PrivateFiles::File file = PrivateFiles::createExclusive(path);
    ASSERT_TRUE(file.isOpen()) << file.error().toStdString();
    EXPECT_EQ(modeOf(path), 0600u);

    PrivateFiles::File again = PrivateFiles::createExclusive(path);
    EXPECT_FALSE(again.isOpen());
    EXPECT_TRUE(again.error().contains(QStringLiteral("File exists")));

    const QString link = home() + QStringLiteral("/link");
    // The link dangles: following it would create the target, so both the refusal and the target's
    // absence are checked.
    ASSERT_EQ(::symlink("/nonexistent-target", link.toLocal8Bit().constData()), 0);
    EXPECT_FALSE(PrivateFiles::createExclusive(link).isOpen());
    EXPECT_FALSE(QFile::exists(QStringLiteral("/nonexistent-target")));
}

TEST_F(PrivateFilesTest, AtomicWriteIsOwnerOnlyAtEveryMoment) {
    const QString path = home() + QStringLiteral("/ai-spend.json");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // Starts from a world-readable file, so the 0600 checked later shows that the old mode is not
    // carried over.
    ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), 0644), 0);

    // Watch the folder and look at every file the moment it appears.
    int watcher = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watcher, 0);
    // The watch has to exist before the write starts, and IN_CREATE reports new names but not
    // renames.
    inotify_add_watch(watcher, home().toLocal8Bit().constData(), IN_CREATE);
    std::atomic<bool> stop{false};
    std::vector<std::pair<QString, mode_t>> seen;
    std::thread observer([&] {
        char buffer[4096];
        for (;;) {
            // Once the write has returned every event is queued: read until the queue is empty.
            const bool written = stop;
            // Does not block: an empty queue returns -1. The flag is loaded before this read,
            // because loading it after an empty one could miss events queued in between.
            ssize_t size = ::read(watcher, buffer, sizeof buffer);
            for (ssize_t offset = 0; offset < size;) {
                auto* event = reinterpret_cast<inotify_event*>(buffer + offset);
                const QString name =
                    home() + QLatin1Char('/') + QString::fromLocal8Bit(event->name);
                seen.emplace_back(name, modeOf(name));
                // Records vary in length: a fixed header, then len bytes of padded name.
                offset += sizeof(inotify_event) + event->len;
            }
            if (size <= 0 && written)
                break;
            if (size <= 0)
                std::this_thread::yield();
        }
    });
    const QByteArray content(8 << 20, 'x'); // large enough to be seen while it is written
    const PrivateFiles::Status status = PrivateFiles::writeAtomically(path, content);
    stop = true;
    // Joining before the assertions below matters: a failed ASSERT returns from the test, and
    // destroying a joinable thread terminates the process. It also makes seen readable here
    // without a lock.
    observer.join();
    ::close(watcher);

    ASSERT_TRUE(status.ok()) << status.error.toStdString();
    EXPECT_EQ(modeOf(path), 0600u);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), content);
    // Without an observed file the loop below would pass having checked nothing.
    ASSERT_FALSE(seen.empty());
    for (const auto& [name, mode] : seen)
        if (mode != 0) { // 0: already renamed away when looked at
            EXPECT_EQ(mode, 0600u) << name.toStdString();
        }
    EXPECT_EQ(QDir(home()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("ai-spend.json")}); // no temporary file left
}

TEST_F(PrivateFilesTest, AtomicWriteIntoAMissingFolderFailsClearly) {
    const QString path = home() + QStringLiteral("/missing/snapshot.jsonl");
    const PrivateFiles::Status status = PrivateFiles::writeAtomically(path, "x");
    EXPECT_FALSE(status.ok());
    EXPECT_TRUE(status.error.contains(path)) << status.error.toStdString();
    EXPECT_TRUE(status.error.contains(QStringLiteral("No such file or directory")));
}

TEST_F(PrivateFilesTest, TemporaryFolderIsPrivateAndRemoved) {
    QString path;
    {
        PrivateTemporaryFolder folder;
        ASSERT_TRUE(folder.isValid()) << folder.error().toStdString();
        path = folder.path();
        EXPECT_TRUE(path.startsWith(QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")) + "/"));
        EXPECT_EQ(modeOf(path), 0700u);
        QFile script(folder.filePath(QStringLiteral("probe.sh")));
        // A file left inside means the folder is not empty when it has to be removed.
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(QFile::exists(path));

    // A runtime folder that others can enter is not used.
    ASSERT_EQ(::chmod(qgetenv("XDG_RUNTIME_DIR").constData(), 0755), 0);
    PrivateTemporaryFolder fallback;
    ASSERT_TRUE(fallback.isValid());
    EXPECT_FALSE(fallback.path().startsWith(QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"))));
    EXPECT_EQ(modeOf(fallback.path()), 0700u);
}

} // namespace
