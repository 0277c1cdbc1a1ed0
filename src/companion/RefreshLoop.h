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
#include <array>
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

// The model's refresh loop: the 5 s tick and its back-off, one refresh at a time, the failure
// count and the stale mark, and the background sync the model runs itself when the CLI's agent
// does not. Main thread only.
//
// The loop decides only when: it announces refreshDue() and whoever reads (RefreshReads, made
// after it) runs the streamed snapshot or the separate reads, reports each read's outcome and ends
// the refresh through refreshEnded(). What the loop waits on of the sub-models made after it (an
// action or a sign-in under way, the revision, a connected agent) their owners' news tells it.
class RefreshLoop : public QObject {
    Q_OBJECT

public:
    enum class Field { stale, refreshing };
    Q_ENUM(Field)

    // What holds refreshes back beside the owner's held(), each set by the news of its owner.
    enum class Hold { action, signIn };

    struct Services {
        CLIGateway* gateway = nullptr;
        PanelState* panel = nullptr;
        Clock* clock = nullptr;
        Scheduler* scheduler = nullptr;
        // A sign-out runs or the app quits: a refresh waits, as it does for the holds.
        std::function<bool()> held;
        std::function<bool()> visible;
        std::function<bool()> sleeping;
        // A connected account: with a connected agent, what the background sync is for.
        std::function<bool()> connected;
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

    // Starts a refresh unless one runs, the loop is held or there is nothing to read (no CLI:
    // the preview's sample data).
    void refresh();
    // The refresh announced with that revision ended; outdated: a read found the CLI outdated.
    void refreshEnded(int captured, bool outdated);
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

    void setHeld(Hold hold, bool on);
    // Bumped by every action, sign-in and sign-out; a refresh of an older one is run again and
    // the background sync of an older one is not run.
    void setRevision(int revision) { revision_ = revision; }
    void setAgentConnected(bool connected) { agentConnected_ = connected; }

    // Ends the background sync that runs (a sign-out); its attempt still counts.
    void cancelBackground();
    // Also forgets the last attempt (a new account).
    void resetBackground();
    // Stops the tick and cancels every worker; the loop does nothing more.
    void stop();

signals:
    void changed(RefreshLoop::Field field);
    // A refresh of that revision starts: read with the workers, then call refreshEnded(). The
    // workers are cancelled when the loop stops.
    void refreshDue(int revision, const std::vector<std::shared_ptr<CLIWorker>>& workers);

private:
    bool held() const;
    bool syncWanted() const;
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
    int revision_ = 0;
    std::array<bool, 2> holds_{}; // by Hold
    bool agentConnected_ = false;
    std::vector<std::shared_ptr<CLIWorker>> refreshWorkers_;
    Scheduler::Handle timer_;
    BackgroundRefreshFallback backgroundRefresh_;
    std::shared_ptr<CLIWorker> backgroundRefreshWorker_;
};
