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

    QString root_;
    Handler handler_;
    int inotify_ = -1;
    int wake_ = -1;
    int rootWatch_ = -1;
    QHash<int, QString> folders_;
    std::atomic<bool> running_{false};
    std::thread thread_;
};
