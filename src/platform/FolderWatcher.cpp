/*
 * Watches a folder tree through inotify and hands batches of changes to a handler on a thread of
 * its own. folders_ turns watch numbers back into paths and logs_ remembers the last stamp of each
 * "-wal" file; the constructor fills both before it starts the thread, and run() keeps them
 * current. run() sleeps in poll() until inotify has events or the destructor writes to wake_. An
 * Event's flag is true when its path is a folder and false for a single file.
 */
#include "platform/FolderWatcher.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// IN_MODIFY reports writes to a file that stays open, which IN_CLOSE_WRITE alone would miss.
// IN_ONLYDIR makes the watch fail when the path is no folder.
constexpr uint32_t folderMask = IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF |
                                IN_ONLYDIR;

// A write-ahead log's size and modification time; empty when it holds no frame (or is gone),
// which leaves the database what its main file holds.
QString logStamp(const QString& path) {
    // A size of 4152 modified at second 12 and 5 nanoseconds gives "4152:12.5". Stamps are
    // compared only for equality, so the nanoseconds need no padding.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || info.st_size == 0)
        return {};
    return QString::number(info.st_size) + ":" + QString::number(info.st_mtim.tv_sec) + "." +
           QString::number(info.st_mtim.tv_nsec);
}

} // namespace

// When inotify, the eventfd or the root's watch cannot be had, this returns without a thread and
// the handler is never called. What exists at the start is not reported, hence the null passed to
// add().
FolderWatcher::FolderWatcher(const QString& root, Handler handler, const char* threadName)
    : root_(root), handler_(std::move(handler)) {
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (inotify_ < 0 || wake_ < 0)
        return;
    rootWatch_ = ::inotify_add_watch(inotify_, QFile::encodeName(root_).constData(), folderMask);
    if (rootWatch_ < 0)
        return;
    folders_.insert(rootWatch_, root_);
    for (const QString& name : QDir(root_).entryList({"*-wal"}, QDir::Files | QDir::Hidden))
        logs_.insert(root_ + "/" + name, logStamp(root_ + "/" + name));
    for (const QString& name :
         QDir(root_).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        add(root_ + "/" + name, nullptr);
    running_ = true;
    const std::string name = threadName;
    thread_ = std::thread([this, name] {
        // Linux allows 15 bytes for a thread name and refuses a longer one outright.
        pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
        run();
    });
}

// The thread is joined before the descriptors it polls are closed. The join also waits for a
// handler call in progress, so the handler must not destroy its own watcher.
FolderWatcher::~FolderWatcher() {
    if (thread_.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(wake_, &one, sizeof one);
        thread_.join();
    }
    if (inotify_ >= 0)
        ::close(inotify_);
    if (wake_ >= 0)
        ::close(wake_);
}

// Watches the folder before listing it, so a file created in between is not missed, though it may
// be reported twice. Links are skipped in the recursion, which keeps a link to a parent from
// looping.
void FolderWatcher::add(const QString& folder, std::vector<Event>* found) {
    const int watch =
        ::inotify_add_watch(inotify_, QFile::encodeName(folder).constData(), folderMask);
    if (watch < 0)
        return;
    // A folder moved within the tree keeps its watch number, so this insert replaces the old path
    // with the new one.
    folders_.insert(watch, folder);
    const QDir dir(folder);
    // A log that is there already is no change until it is written.
    for (const QString& name : dir.entryList({"*-wal"}, QDir::Files | QDir::Hidden))
        logs_.insert(folder + "/" + name, logStamp(folder + "/" + name));
    // Set when the folder appeared during the watch: its files may have been written before the
    // watch existed and would send no event.
    if (found)
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
            if (!name.endsWith("-shm") && !name.endsWith("-wal"))
                found->push_back({folder + "/" + name, false});
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        add(folder + "/" + name, found);
}

// A log counts only when its stamp is new and not empty. The first event after a write returns
// true, a second with the same stamp false; a log emptied or removed is forgotten and returns
// false.
bool FolderWatcher::changed(const QString& path) {
    if (path.endsWith("-shm"))
        return false;
    if (!path.endsWith("-wal"))
        return true;
    QString stamp = logStamp(path);
    auto known = logs_.find(path);
    if (known != logs_.end() && *known == stamp)
        return false;
    const bool written = !stamp.isEmpty();
    if (written)
        logs_.insert(path, std::move(stamp));
    else
        logs_.remove(path);
    return written;
}

void FolderWatcher::run() {
    // The events are read in place through a cast, so the buffer needs their alignment.
    alignas(inotify_event) char buffer[64 * 1024];
    pollfd fds[2] = {{inotify_, POLLIN, 0}, {wake_, POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Checked before the events, so a stop is not held up by what is still queued.
        if (fds[1].revents)
            return;
        std::vector<Event> batch;
        // The descriptor does not block, so reading until it fails empties the queue and a burst
        // reaches the handler as one batch.
        for (;;) {
            const ssize_t n = ::read(inotify_, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Advanced before any `continue` below, or the loop would stay on the same event.
                // `len` covers the name with its padding.
                at += sizeof(inotify_event) + event->len;
                // The queue was full and events were lost, so the whole tree is reported as
                // changed.
                if (event->mask & IN_Q_OVERFLOW) {
                    batch.push_back({root_, true});
                    continue;
                }
                const QString folder = folders_.value(event->wd);
                // The system has dropped this watch, and its number leads nowhere any more.
                // Deleting the root sends IN_DELETE_SELF as well, so the handler may get the root
                // twice.
                if (event->mask & IN_IGNORED) {
                    folders_.remove(event->wd);
                    if (event->wd == rootWatch_) {
                        running_ = false;
                        batch.push_back({root_, true});
                    }
                    continue;
                }
                // The loop goes on after the root is gone; the thread ends when wake_ is written.
                if (event->wd == rootWatch_ && (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF))) {
                    running_ = false;
                    batch.push_back({root_, true});
                    continue;
                }
                // An event without a name concerns the watched folder itself, and one without a
                // known folder has no path to report.
                if (folder.isEmpty() || event->len == 0)
                    continue;
                const QString path = folder + "/" + QFile::decodeName(event->name);
                if (event->mask & IN_ISDIR) {
                    // A new folder needs watches of its own, and add() puts the files already in
                    // it into this batch.
                    if (event->mask & (IN_CREATE | IN_MOVED_TO))
                        add(path, &batch);
                    else if (event->mask & (IN_MOVED_FROM | IN_DELETE))
                        batch.push_back({path, true});
                    continue;
                }
                if (changed(path))
                    batch.push_back({path, false});
            }
        }
        // The batch can be empty, as when only a "-shm" file changed. While the handler runs, new
        // events wait in the inotify queue.
        if (!batch.empty())
            handler_(batch);
    }
}
