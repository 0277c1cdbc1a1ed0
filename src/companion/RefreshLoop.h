#pragma once

#include "cli/BackgroundRefreshFallback.h"
#include "platform/Scheduler.h"
#include "telemetry/TelemetryFailure.h"
#include "telemetry/TelemetryValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <vector>

class CLIGateway;
class CLIWorker;
class Clock;
class PanelState;

// The model's refresh loop: the 5 s tick and its back-off, one refresh at a time (the streamed
// snapshot, or the separate reads of a CLI without it), the failure count and the stale mark,
// and the background sync the model runs itself when the CLI's agent does not. Main thread only.
//
// What a refresh reads is the owner's: the loop calls its snapshot and separate reads and they
// write the results into the owner's state; the loop keeps only when and how often it reads.
class RefreshLoop : public QObject {
    Q_OBJECT

public:
    enum class Field { stale, refreshing };
    Q_ENUM(Field)

    struct Services {
        CLIGateway* gateway = nullptr;
        PanelState* panel = nullptr;
        Clock* clock = nullptr;
        Scheduler* scheduler = nullptr;
        // Bumped by every action, sign-in and sign-out; results of an older one are dropped.
        std::function<int()> revision;
        // A refresh waits while an action, a sign-in or a sign-out runs, or the app quits.
        std::function<bool()> held;
        std::function<bool()> visible;
        std::function<bool()> sleeping;
        // A connected account with a connected agent: what the background sync is for.
        std::function<bool()> syncWanted;
        // The streamed snapshot of a full refresh; throws how it failed. None: nothing is ever
        // read (the preview's sample data).
        std::function<QCoro::Task<void>(int revision, std::shared_ptr<CLIWorker> worker)> snapshot;
        // The status, agent list and usage reads of a CLI without the snapshot; true when one
        // found the CLI outdated.
        std::function<QCoro::Task<bool>(int revision,
                                        std::vector<std::shared_ptr<CLIWorker>> workers)>
            separateReads;
        // Each tick, before the refresh: the session scan when it is due.
        std::function<void()> ticked;
        std::function<void(const QString&, const TelemetryFields&,
                           const std::optional<TelemetryFailure>&)>
            telemetry;
    };

    explicit RefreshLoop(Services services, QObject* parent = nullptr);
    ~RefreshLoop() override;

    bool refreshing() const { return refreshing_; }
    // The last refresh failed, or a part of it did; the panel says so.
    bool stale() const { return stale_; }
    // Consecutive failed refreshes; each doubles the tick's interval up to its cap.
    int failures() const { return failures_; }
    const QDateTime& lastRefresh() const { return lastRefresh_; }
    // Since the last refresh started, on the steady clock: a change of the wall clock neither
    // holds the next refresh back nor hurries it. Far in the past before the first.
    double secondsSinceRefresh() const;
    // The CLI does not stream snapshots: every refresh of this run reads separately.
    bool snapshotUnsupported() const { return snapshotUnsupported_; }
    void setSnapshotUnsupported() { snapshotUnsupported_ = true; }
    const BackgroundRefreshFallback& backgroundRefresh() const { return backgroundRefresh_; }

    // Starts a refresh unless one runs, the loop is held or there is nothing to read.
    void refresh();
    // The next tick refreshes whatever the interval.
    void expire() {
        lastRefresh_ = QDateTime();
        refreshedAt_.reset();
    }
    // Starts the tick; its first firing comes 5 s from now.
    void start();

    // A read of the refresh succeeded, or the account is signed out: no message, not stale,
    // the back-off starts over.
    void succeeded();
    // A read failed: stale, counted, its note shown and reported once per run of failures.
    void failed(const std::exception_ptr& error, const QString& read);
    // A part of the refresh failed (the agent list): stale and its note shown, not counted.
    void partFailed(const QString& note);

    // Ends the background sync that runs (a sign-out); its attempt still counts.
    void cancelBackground();
    // Also forgets the last attempt (a new account).
    void resetBackground();
    // Stops the tick and cancels every worker; the loop does nothing more.
    void stop();

signals:
    void changed(RefreshLoop::Field field);
    // The snapshot of the current revision failed (before it is counted): what was put back
    // from the day's cache is no longer marked so.
    void snapshotFailed();

private:
    QCoro::Task<void> refreshTask(int captured, std::vector<std::shared_ptr<CLIWorker>> workers);
    void tick();
    void maybeRunBackgroundRefresh();
    QCoro::Task<void> backgroundRefreshTask(int captured, std::shared_ptr<CLIWorker> worker);
    void setRefreshing(bool on);
    void setStale(bool on);
    QDateTime now() const;
    // The wall clock moved apart from the steady one since the last tick or refresh: it was set,
    // or the machine slept. Either way the figures shown may belong to another time.
    bool wallClockJumped();
    void anchorClocks();

    Services services_;
    bool stopped_ = false;
    bool refreshing_ = false;
    bool stale_ = false;
    int failures_ = 0;
    QDateTime lastRefresh_;
    std::optional<SteadyTime> refreshedAt_;
    QDateTime anchorWall_;
    SteadyTime anchorSteady_{};
    bool snapshotUnsupported_ = false;
    std::vector<std::shared_ptr<CLIWorker>> refreshWorkers_;
    Scheduler::Handle timer_;
    BackgroundRefreshFallback backgroundRefresh_;
    std::shared_ptr<CLIWorker> backgroundRefreshWorker_;
};
