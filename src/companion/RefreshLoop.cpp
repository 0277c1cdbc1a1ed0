/*
 * Decides at each timer firing whether a refresh or a background sync is due, and leaves the
 * reading of a refresh to whoever follows refreshDue(). A refresh runs from refresh() to
 * refreshEnded() with refreshing_ set throughout, so a second one cannot start in between. The
 * revision captured at its start comes back at its end and shows whether it was overtaken.
 * Intervals are measured on the steady clock, and the wall clock is compared with it to notice
 * jumps.
 */
#include "companion/RefreshLoop.h"

#include "cli/BackgroundAgentStatus.h"
#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "companion/CLIGateway.h"
#include "companion/PanelState.h"
#include "platform/Clock.h"
#include "usage/RefreshSchedule.h"

#include <QPointer>
#include <algorithm>
#include <cmath>
#include <functional>

RefreshLoop::RefreshLoop(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)),
      backgroundRefresh_(RefreshSchedule::backgroundRefresh()) {}

RefreshLoop::~RefreshLoop() {
    timer_.cancel();
}

QDateTime RefreshLoop::now() const {
    return services_.clock->now();
}

double RefreshLoop::secondsSinceRefresh() const {
    return services_.clock->secondsSince(refreshedAt_);
}

bool RefreshLoop::wallClockJumped() {
    // Both clocks are read together once a tick, so they part only when the wall clock jumps.
    constexpr double tolerance = 5;
    const bool anchored = anchorWall_.isValid();
    const QDateTime wall = anchorWall_;
    const auto steady = anchorSteady_;
    // The old anchors are copied first because this overwrites them. Each call thus measures only
    // the time since the previous anchoring, and one jump is reported once.
    anchorClocks();
    if (!anchored)
        return false;
    const double wallSeconds = double(wall.msecsTo(anchorWall_)) / 1000.0;
    const double steadySeconds = std::chrono::duration<double>(anchorSteady_ - steady).count();
    // If the wall clock moves 3605 s while the steady one moves 5 s, the difference of 3600 s is a
    // jump. A clock set back counts as well, through the absolute value.
    return std::abs(wallSeconds - steadySeconds) > tolerance;
}

void RefreshLoop::anchorClocks() {
    anchorWall_ = now();
    anchorSteady_ = services_.clock->monotonic();
}

void RefreshLoop::setRefreshing(bool on) {
    refreshing_ = on;
    emit changed(Field::refreshing);
}

void RefreshLoop::setStale(bool on) {
    stale_ = on;
    emit changed(Field::stale);
}

bool RefreshLoop::held() const {
    return std::ranges::any_of(holds_, std::identity()) || services_.held();
}

bool RefreshLoop::syncWanted() const {
    return services_.connected() && agentConnected_;
}

void RefreshLoop::setHeld(Hold hold, bool on) {
    // The enumerator is the index, so holds_ needs as many slots as Hold has values.
    holds_[std::size_t(hold)] = on;
}

void RefreshLoop::refresh() {
    if (refreshing_ || stopped_ || !services_.gateway->canRun() || held())
        return;
    // Set before refreshDue() goes out, so a follower that calls refresh() again is turned away by
    // the guard above.
    setRefreshing(true);
    int captured = revision_;
    lastRefresh_ = now();
    refreshedAt_ = services_.clock->monotonic();
    anchorClocks();
    // RefreshReads picks these by position: 0 for the snapshot or the account status, 1 for the
    // harness list, 2 for the usage.
    refreshWorkers_ = {std::make_shared<CLIWorker>(), std::make_shared<CLIWorker>(),
                       std::make_shared<CLIWorker>()};
    emit refreshDue(captured, refreshWorkers_);
}

void RefreshLoop::refreshEnded(int captured, bool outdated) {
    setRefreshing(false);
    refreshWorkers_.clear();
    if (outdated)
        services_.gateway->setCLIProblem(CLIProblem::outdated);
    // A refresh captured at revision 3 that ends at revision 4 is run again at once. refreshing_
    // must already be false here, or refresh() would return without doing anything.
    if (revision_ != captured)
        refresh();
}

void RefreshLoop::succeeded() {
    services_.panel->refreshSucceeded();
    setStale(false);
    failures_ = 0;
}

void RefreshLoop::failed(const std::exception_ptr& error, const QString& read) {
    setStale(true);
    ++failures_;
    services_.panel->setMessage(services_.gateway->note(error));
    // Once per run of consecutive failures.
    if (failures_ == 1 && services_.telemetry)
        services_.telemetry(QStringLiteral("refresh"),
                            {{QStringLiteral("read"), TelemetryValue(read)}},
                            TelemetryFailure::of(error));
}

void RefreshLoop::partFailed(const QString& note) {
    services_.panel->setMessage(note);
    setStale(true);
}

void RefreshLoop::start() {
    QPointer<RefreshLoop> self(this);
    timer_ = services_.scheduler->after(std::chrono::seconds(5), [self] {
        if (!self || self->stopped_)
            return;
        // Armed again before the tick runs, so a stop() called during the tick cancels the new
        // timer too.
        self->start();
        self->tick();
    });
}

void RefreshLoop::tick() {
    // Returning before the clock comparison keeps the anchors from before the sleep, so the first
    // tick awake compares across all of it.
    if (services_.sleeping())
        return;
    if (wallClockJumped())
        expire();
    services_.ticked();
    maybeRunBackgroundRefresh();
    double interval = RefreshSchedule::interval(
        services_.visible(), services_.gateway->cliProblem().has_value(), failures_);
    // After expire() there is no refresh time, which counts as the distant past, so the refresh is
    // due whatever the interval.
    if (secondsSinceRefresh() >= interval)
        refresh();
}

void RefreshLoop::maybeRunBackgroundRefresh() {
    // held() covers the action, the sign-in, the sign-out and the quit alike.
    const SteadyTime now = services_.clock->monotonic();
    if (!backgroundRefresh_.shouldCheck(now, !services_.gateway->canRun(), services_.sleeping(),
                                        stopped_ || held(), refreshing_, false, false, false,
                                        services_.gateway->cliProblem().has_value(), syncWanted(),
                                        true))
        return;
    backgroundRefresh_.begin(now);
    auto worker = std::make_shared<CLIWorker>();
    // Stored before the task starts, so that cancelBackground() and stop() can reach the worker
    // while it runs.
    backgroundRefreshWorker_ = worker;
    backgroundRefreshTask(revision_, worker);
}

QCoro::Task<void> RefreshLoop::backgroundRefreshTask(int captured,
                                                     std::shared_ptr<CLIWorker> worker) {
    QPointer<RefreshLoop> self(this);
    CLIGateway* gateway = services_.gateway;
    // Every error here is dropped: only the attempt time is kept.
    try {
        auto statusRun =
            gateway->run(Command::agentStatus, worker, {.timeout = 30, .background = true});
        QByteArray reply = co_await statusRun;
        if (!self)
            co_return;
        BackgroundAgentStatus status = BackgroundAgentStatus::decodeReply(
            std::string_view(reply.constData(), std::size_t(reply.size())));
        // The conditions are tested again because an action, a sign-out or a stop may have come
        // while the status was awaited.
        if (status.needsAppRefreshFallback() && !stopped_ && !held() && !services_.sleeping() &&
            revision_ == captured && syncWanted()) {
            auto sync = gateway->run(Command::backgroundSync, worker,
                                     {.timeout = 60,
                                      .environment = Command::scheduledRefreshEnvironment,
                                      .background = true});
            co_await sync;
        }
    } catch (...) {
    }
    // The loop may have been destroyed during either wait, and an error lands here as well, so
    // self is tested before any member is touched.
    if (!self)
        co_return;
    // After cancelBackground() the member may be empty or hold a later attempt's worker, which
    // must stay.
    if (backgroundRefreshWorker_ == worker)
        backgroundRefreshWorker_.reset();
    backgroundRefresh_.finish();
}

void RefreshLoop::cancelBackground() {
    if (backgroundRefreshWorker_) {
        backgroundRefreshWorker_->cancel();
        backgroundRefreshWorker_.reset();
    }
}

void RefreshLoop::resetBackground() {
    cancelBackground();
    backgroundRefresh_.reset();
}

void RefreshLoop::stop() {
    // Set first, so a refreshEnded() that follows the cancelled reads cannot start another
    // refresh.
    stopped_ = true;
    timer_.cancel();
    if (backgroundRefreshWorker_)
        backgroundRefreshWorker_->cancel();
    for (const auto& worker : refreshWorkers_)
        worker->cancel();
}
