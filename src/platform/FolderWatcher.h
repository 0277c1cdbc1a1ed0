#pragma once

#include <QHash>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A recursive inotify watch on one folder tree, delivering batches of changed paths on a
// thread of its own. Subfolders that appear are joined (their files reported as changed);
// lost events, a replaced or removed root, and subfolders moved away are reported as a rescan.
// What any reader of an SQLite database in write-ahead mode writes is not a change: its
// shared-memory file ("-shm") is never reported, and its log ("-wal") only when the log holds
// frames and its size or time moved since the watch last saw it.
class FolderWatcher {
public:
    struct Event {
        QString path;
        bool rescan = false;
    };
    using Handler = std::function<void(const std::vector<Event>&)>;

    FolderWatcher(const QString& root, Handler handler, const char* threadName);
    ~FolderWatcher();
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    // Whether the watch was set up and still covers the root.
    bool running() const { return running_.load(); }

private:
    void run();
    void add(const QString& folder, std::vector<Event>* found);
    // Whether an event for this file says that something changed.
    bool changed(const QString& path);

    QString root_;
    Handler handler_;
    int inotify_ = -1;
    int wake_ = -1;
    int rootWatch_ = -1;
    QHash<int, QString> folders_;
    QHash<QString, QString> logs_; // "-wal" path -> the size and time last seen
    std::atomic<bool> running_{false};
    std::thread thread_;
};
