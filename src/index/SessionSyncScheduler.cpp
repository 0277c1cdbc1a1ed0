/*
 * Decides when the local and the remote sync run: on two timers that arm themselves again, after
 * changes in watched folders once these have been quiet for a while, and shortly after the
 * computer wakes. Folders are listed on a queue of their own, and both the listing and the folder
 * changes come back as queued calls on `context_`, so the scheduler's state is not touched from
 * the folder queue. Timer callbacks check that the scheduler still lives and runs before they act.
 */
#include "index/SessionSyncScheduler.h"

#include "index/SessionSources.h"
#include "platform/FolderWatcher.h"
#include "platform/SerialQueue.h"

#include <QDir>
#include <QMetaObject>
#include <QPointer>
#include <algorithm>

namespace {

// The queue that lists the watched folders, off the main thread.
const QString folderQueue = QStringLiteral("session-sync.fs");

// Fits a FolderWatcher to the Watch interface, passing on the paths of each group of events in one
// call.
class InotifyWatch : public SessionSyncScheduler::Watch {
public:
    InotifyWatch(const QString& root, SessionSyncScheduler::Changed changed)
        : watcher_(
              root,
              [changed](const std::vector<FolderWatcher::Event>& events) {
                  QStringList paths;
                  for (const FolderWatcher::Event& event : events)
                      paths << event.path;
                  changed(paths);
              },
              "session-sync.fs") {}
    bool running() const { return watcher_.running(); }

private:
    FolderWatcher watcher_;
};

} // namespace

std::vector<SessionSources::WatchedFolder> SessionSyncScheduler::defaultWatchPaths() {
    return SessionSources::watchDirectories(QDir::homePath(), SessionSources::shellEnvironment());
}

SessionSyncScheduler::Watcher SessionSyncScheduler::inotifyWatcher() {
    return [](const QString& root, Changed changed) -> std::unique_ptr<Watch> {
        auto watch = std::make_unique<InotifyWatch>(root, std::move(changed));
        // A null watch tells startWatcher() to leave the folder out.
        if (!watch->running())
            return nullptr;
        return watch;
    };
}

SessionSyncScheduler::SessionSyncScheduler(std::function<void()> onLocalSync,
                                           std::function<void()> onRemoteSync, Settings settings,
                                           Scheduler& scheduler)
    : onLocalSync_(std::move(onLocalSync)), onRemoteSync_(std::move(onRemoteSync)),
      settings_(std::move(settings)), scheduler_(scheduler), context_(std::make_unique<QObject>()) {
    // Unset hooks are filled in here, so the rest of the class calls both without checking them.
    if (!settings_.watchPaths)
        settings_.watchPaths = defaultWatchPaths;
    if (!settings_.watcher)
        settings_.watcher = inotifyWatcher();
}

SessionSyncScheduler::~SessionSyncScheduler() {
    stop();
}

void SessionSyncScheduler::start() {
    if (running_)
        return;
    running_ = true;
    startTimers();
    refreshWatcher();
    // The owner refreshes the local index itself when it starts the scheduler.
    onRemoteSync_();
}

void SessionSyncScheduler::stop() {
    if (!running_)
        return;
    // Cleared first: a listing still under way finds it false when its result arrives and starts
    // no watch.
    running_ = false;
    stopTimers();
    stopWatcher();
}

// The queue is serial, so once this empty job has run, every listing queued before it has too.
// Their results may still wait as queued calls on `context_`.
bool SessionSyncScheduler::waitForListing(std::chrono::steady_clock::time_point deadline) {
    return SerialQueue::named(folderQueue).start([] {}).wait_until(deadline) ==
           std::future_status::ready;
}

// Stops the old timers first, so a start after a wake never leaves two chains of timers running.
void SessionSyncScheduler::startTimers() {
    stopTimers();
    armLocalTimer(timerEpoch_);
    armRemoteTimer(timerEpoch_);
}

void SessionSyncScheduler::stopTimers() {
    // A callback that cancel() came too late for still carries the old number: armed under 3, it
    // finds 4 here and returns without arming itself again.
    ++timerEpoch_;
    localTimer_.cancel();
    remoteTimer_.cancel();
    debounceWork_.cancel();
    wakeWork_.cancel();
}

void SessionSyncScheduler::armLocalTimer(int epoch) {
    std::weak_ptr<int> alive = alive_;
    localTimer_ = scheduler_.after(settings_.fallbackInterval, [this, alive, epoch] {
        // `alive` is tested first, because the members after it may be read only while the
        // scheduler exists.
        if (!alive.lock() || !running_ || epoch != timerEpoch_)
            return;
        // Armed before the sync runs, so that a stop() made from within the callback cancels this
        // new timer too.
        armLocalTimer(epoch);
        refreshWatcher();
        onLocalSync_();
    });
}

void SessionSyncScheduler::armRemoteTimer(int epoch) {
    std::weak_ptr<int> alive = alive_;
    remoteTimer_ = scheduler_.after(settings_.remoteInterval, [this, alive, epoch] {
        if (!alive.lock() || !running_ || epoch != timerEpoch_)
            return;
        armRemoteTimer(epoch);
        onRemoteSync_();
    });
}

void SessionSyncScheduler::refreshWatcher() {
    // Listing touches the disk, so it runs on the folder queue; the result comes back here.
    QPointer<QObject> context(context_.get());
    // Copied, so that the job does not read `settings_` on the folder queue.
    auto list = settings_.watchPaths;
    SerialQueue::named(folderQueue).post([this, context, list] {
        std::vector<SessionSources::WatchedFolder> folders = list();
        // Sorted so that the same folders listed in another order compare equal to `watched_` and
        // their watches stay in place.
        std::sort(folders.begin(), folders.end(),
                  [](const auto& a, const auto& b) { return a.path < b.path; });
        if (!context)
            return;
        QMetaObject::invokeMethod(
            context.data(),
            [this, folders] {
                if (!running_ || folders == watched_)
                    return;
                stopWatcher();
                // Set after stopWatcher(), which empties the list.
                watched_ = folders;
                if (!folders.empty())
                    startWatcher(folders);
            },
            Qt::QueuedConnection);
    });
}

// The folders last listed, including those whose watch could not be started.
QStringList SessionSyncScheduler::watched() const {
    QStringList paths;
    for (const SessionSources::WatchedFolder& folder : watched_)
        paths << folder.path;
    return paths;
}

void SessionSyncScheduler::startWatcher(const std::vector<SessionSources::WatchedFolder>& folders) {
    QPointer<QObject> context(context_.get());
    for (const SessionSources::WatchedFolder& folder : folders) {
        // May be called off the scheduler's thread, so it only filters the paths and hands the
        // rest over as a queued call.
        auto changed = [this, context, folder](const QStringList& paths) {
            if (!context)
                return;
            // Only a change to what the index reads waits the debounce out again: a log another
            // program writes every few seconds would otherwise hold the sync off.
            if (std::any_of(paths.begin(), paths.end(),
                            [&](const QString& path) { return folder.reads(path); }))
                QMetaObject::invokeMethod(
                    context.data(), [this] { scheduleDebouncedLocalSync(); }, Qt::QueuedConnection);
        };
        // A folder that cannot be watched is tried again only when the list changes.
        if (auto watch = settings_.watcher(folder.path, changed))
            watches_.push_back(std::move(watch));
    }
}

void SessionSyncScheduler::stopWatcher() {
    debounceWork_.cancel();
    watched_.clear();
    watches_.clear();
}

void SessionSyncScheduler::scheduleDebouncedLocalSync() {
    if (!running_)
        return;
    // Each change starts the wait anew, so a burst ends in one sync: with a debounce of 2 seconds,
    // changes at 0, 1 and 2 seconds give one sync at 4.
    debounceWork_.cancel();
    std::weak_ptr<int> alive = alive_;
    debounceWork_ = scheduler_.after(settings_.localDebounce, [this, alive] {
        if (alive.lock() && running_)
            onLocalSync_();
    });
}

// Only the timers end; `running_` and the watches stay, so didWake() can pick up from here.
void SessionSyncScheduler::willSleep() {
    if (running_)
        stopTimers();
}

void SessionSyncScheduler::didWake() {
    if (!running_)
        return;
    // Must come before `wakeWork_` is set, since it cancels that work; for the same reason two
    // wakes in quick succession give one catch-up.
    startTimers();
    refreshWatcher();
    std::weak_ptr<int> alive = alive_;
    wakeWork_ = scheduler_.after(settings_.wakeDelay, [this, alive] {
        if (!alive.lock() || !running_)
            return;
        onLocalSync_();
        // Checked again because the local sync's callback may have called stop().
        if (running_)
            onRemoteSync_();
    });
}
