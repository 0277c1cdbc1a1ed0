/*
 * Answers which transcripts were modified since a given time, from memory while a folder watch is
 * running and otherwise by reading the tree. written() uses times_ when current_ is set, the root
 * matches and no fresh read is asked for; if not, it calls readAll() and sets up a FolderWatcher
 * where needed. The watcher reports to changed(), which patches times_ path by path or clears
 * current_ so that the next written() reads the tree again. lock_ guards this shared state, while
 * listing the tree and reading file times happen outside it.
 */
#include "sessions/PiTranscriptTimes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

// The watcher is moved out under the lock but destroyed after the guard is gone, so a changed()
// call waiting for lock_ can still get it and finish.
PiTranscriptTimes::~PiTranscriptTimes() {
    std::unique_ptr<FolderWatcher> stream;
    {
        std::lock_guard guard(lock_);
        stream = std::move(stream_);
    }
}

PiTranscriptTimes& PiTranscriptTimes::shared() {
    // Lives for the whole process, like the watch it holds.
    static auto* instance = new PiTranscriptTimes();
    return *instance;
}

// Takes the part after the first underscore and cuts the six characters of ".jsonl":
// "t1_abc.jsonl" gives "abc". Without an underscore the whole name is cut the same way, and a part
// shorter than six characters gives an empty id.
QString PiTranscriptTimes::id(const QString& fileName) {
    const int underscore = fileName.indexOf('_');
    QString last = underscore < 0 ? fileName : fileName.mid(underscore + 1);
    if (last.isEmpty() && underscore > 0)
        last = fileName.left(underscore);
    if (last.isEmpty())
        return fileName;
    return last.left(std::max<qsizetype>(0, last.size() - 6));
}

namespace {

std::optional<double> modified(const QString& path) {
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return static_cast<double>(info.st_mtim.tv_sec) + info.st_mtim.tv_nsec / 1e9;
}

} // namespace

std::optional<QHash<QString, PiTranscriptTimes::Written>>
PiTranscriptTimes::readAll(const QString& root) {
    QHash<QString, Written> map;
    QDir dir(root);
    // A root that does not exist counts as having no transcripts, which is a valid answer; none is
    // kept for a tree that cannot be read.
    if (!QFileInfo(root).exists())
        return map;
    if (!QFileInfo(root).isReadable() || !dir.isReadable())
        return std::nullopt;
    const QFileInfoList entries = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot |
                                                    QDir::Hidden | QDir::NoSymLinks | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (!entry.isDir())
            continue;
        QDir sub(entry.filePath());
        // One unreadable subfolder fails the whole read, so a partial map is not taken for the
        // complete one.
        if (!sub.isReadable())
            return std::nullopt;
        for (const QString& name : sub.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (!name.endsWith(".jsonl"))
                continue;
            const QString path = entry.filePath() + "/" + name;
            // A file that vanished after the listing has no time and is left out.
            if (auto date = modified(path))
                map.insert(path, {id(name), *date, path});
        }
    }
    return map;
}

bool PiTranscriptTimes::live(const QString& piHome) {
    std::lock_guard guard(lock_);
    return current_ && root_ == piHome + "/sessions";
}

std::optional<std::vector<PiTranscriptTimes::Written>>
PiTranscriptTimes::written(const QString& piHome, double since, bool fresh) {
    const QString root = piHome + "/sessions";
    auto select = [since](const QHash<QString, Written>& map) {
        std::vector<Written> out;
        for (const Written& w : map)
            if (w.date >= since)
                out.push_back(w);
        return out;
    };
    {
        std::lock_guard guard(lock_);
        if (!fresh && current_ && root_ == root)
            return select(times_);
    }
    auto map = readAll(root);
    if (!map)
        return std::nullopt;

    std::unique_ptr<FolderWatcher> retired;
    std::lock_guard guard(lock_);
    // A root that changed, or a watch that lost its root (removed, replaced, never set up
    // because the folder did not exist yet), is watched anew.
    if (root_ != root || !stream_ || !stream_->running()) {
        retired = std::move(stream_);
        root_ = root;
        // The callback carries this number, so events still arriving from an earlier watcher no
        // longer match generation_ and are dropped in changed().
        const quint64 generation = ++generation_;
        auto stream = std::make_unique<FolderWatcher>(
            root,
            [this, generation](const std::vector<FolderWatcher::Event>& events) {
                changed(events, generation);
            },
            "pi-transcripts");
        if (stream->running())
            stream_ = std::move(stream);
        else
            retired = std::move(stream); // never started: nothing to deliver
    }
    times_ = std::move(*map);
    // Without a watcher nothing would update times_, so the next call has to read the tree again.
    current_ = stream_ != nullptr;
    auto result = select(times_);
    // `retired` is destroyed after the lock is released (declared before the guard).
    return result;
}

void PiTranscriptTimes::changed(const std::vector<FolderWatcher::Event>& events,
                                quint64 generation) {
    bool rescan = false;
    QSet<QString> removed;
    QHash<QString, Written> pending;
    for (const FolderWatcher::Event& event : events) {
        if (event.rescan) {
            rescan = true;
            continue;
        }
        if (!event.path.endsWith(".jsonl"))
            continue;
        // The file's present state decides, not the kind of event. The last look at a path wins,
        // and a path is in either removed or pending, not both.
        if (auto date = modified(event.path)) {
            removed.remove(event.path);
            pending.insert(event.path, {id(event.path.mid(event.path.lastIndexOf('/') + 1)), *date,
                                        event.path});
        } else {
            removed.insert(event.path);
            pending.remove(event.path);
        }
    }
    std::lock_guard guard(lock_);
    if (generation != generation_)
        return;
    // The map stays but is no longer used for answers until written() has replaced it.
    if (rescan)
        current_ = false;
    for (const QString& path : removed)
        times_.remove(path);
    for (auto it = pending.begin(); it != pending.end(); ++it)
        times_.insert(it.key(), it.value());
}
