#pragma once

#include "index/SessionSources.h"
#include "platform/Scheduler.h"

#include <QObject>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

// Decides when the session index is brought up to date: a debounced local sync after changes in
// the agents' transcript folders (recursive inotify), a fallback and a remote timer, and a sync
// shortly after the machine wakes. It reads nothing itself; its owner's two actions do the work.
// Main thread only, apart from the folder listing and the watchers' own threads.
class SessionSyncScheduler {
public:
    // A running watch over one folder tree; dropping it ends the watch.
    class Watch {
    public:
        virtual ~Watch() = default;
    };
    // Starts a watch that calls `changed` (from any thread) with the paths of each batch of
    // changes (the root itself, or a folder that went, when the tree must be read again); none
    // when the folder cannot be watched.
    using Changed = std::function<void(const QStringList& paths)>;
    using Watcher = std::function<std::unique_ptr<Watch>(const QString& root, Changed changed)>;

    struct Settings {
        std::chrono::milliseconds localDebounce{std::chrono::seconds(5)};
        std::chrono::milliseconds fallbackInterval{std::chrono::seconds(300)};
        std::chrono::milliseconds remoteInterval{std::chrono::seconds(300)};
        std::chrono::milliseconds wakeDelay{std::chrono::seconds(3)};
        // The folders to watch, each with what in it the index reads (a change elsewhere in it
        // syncs nothing); called off the main thread each time the watch is refreshed. By
        // default the transcript folders of the user's agents.
        std::function<std::vector<SessionSources::WatchedFolder>()> watchPaths;
        // By default a recursive inotify watch.
        Watcher watcher;
    };

    SessionSyncScheduler(std::function<void()> onLocalSync, std::function<void()> onRemoteSync,
                         Settings settings, Scheduler& scheduler = Scheduler::mainThread());
    ~SessionSyncScheduler();
    SessionSyncScheduler(const SessionSyncScheduler&) = delete;
    SessionSyncScheduler& operator=(const SessionSyncScheduler&) = delete;

    // Both do nothing when already in that state.
    void start();
    void stop();
    // Waits until a listing of the watched folders already queued has run, until the deadline at
    // most: at the quit, so none runs on while the process ends. True when none is left.
    static bool waitForListing(std::chrono::steady_clock::time_point deadline);
    bool running() const { return running_; }

    // The machine's sleep and wake; acted on only while running.
    void willSleep();
    void didWake();

    // The sorted folder list the current watches were made for.
    QStringList watched() const;
    std::size_t watches() const { return watches_.size(); }

    static std::vector<SessionSources::WatchedFolder> defaultWatchPaths();
    static Watcher inotifyWatcher();

private:
    void startTimers();
    void stopTimers();
    void armLocalTimer(int epoch);
    void armRemoteTimer(int epoch);
    void refreshWatcher();
    void startWatcher(const std::vector<SessionSources::WatchedFolder>& folders);
    void stopWatcher();
    void scheduleDebouncedLocalSync();

    std::function<void()> onLocalSync_;
    std::function<void()> onRemoteSync_;
    Settings settings_;
    Scheduler& scheduler_;
    // Lives on the main thread; calls queued with it as their context are dropped with it.
    std::unique_ptr<QObject> context_;
    std::vector<std::unique_ptr<Watch>> watches_;
    std::vector<SessionSources::WatchedFolder> watched_;
    Scheduler::Handle debounceWork_;
    Scheduler::Handle wakeWork_;
    Scheduler::Handle localTimer_;
    Scheduler::Handle remoteTimer_;
    // Raised by stopTimers(), so a tick queued before it does nothing.
    int timerEpoch_ = 0;
    bool running_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
