/*
 * Quits desktop apps by signal and starts them again from the path noted when they were asked to
 * quit. requestQuit() has to come before reopen(), because it alone fills remembered_. Running
 * state is never cached: the methods take a new listing when they need one. The waits suspend the
 * coroutine on the scheduler instead of blocking the thread.
 */
#include "sessions/DesktopApps.h"

#include "platform/ChildProcess.h"
#include "platform/Clock.h"
#include "platform/ProcessTree.h"
#include "platform/SchedulerSleep.h"
#include "sessions/AgentSessionScanner.h"
#include "sessions/RestartCheck.h"
#include "sessions/WindowOwners.h"

#include <chrono>
#include <csignal>
#include <memory>
#include <set>
#include <utility>
#include <vector>

// The default kills nothing and only reports whether the app is already gone.
QCoro::Task<bool> DesktopApps::forceQuit(QString name) {
    co_return !isRunning(name);
}

// The clock and scheduler are not owned and must outlive this object and its unfinished
// coroutines.
ProcessDesktopApps::ProcessDesktopApps(Listing listing, Clock* clock, Scheduler* scheduler)
    : listing_(std::move(listing)), clock_(clock ? clock : &Clock::system()),
      scheduler_(scheduler ? scheduler : &Scheduler::mainThread()) {
    if (!listing_)
        listing_ = RestartCheck::runningApps;
}

QStringList ProcessDesktopApps::requestQuit(const QStringList& names) {
    const std::vector<RunningApp> running = listing_();
    QStringList asked;
    for (const QString& name : names) {
        bool any = false;
        for (const RunningApp& app : running) {
            // kill() treats 0 and negative ids as process groups or wider targets, so they must
            // never reach it.
            if (app.name != name || app.pid <= 0)
                continue;
            // Only the first instance signalled sets the path. If it has none, a path remembered
            // earlier stays.
            if (!any && app.path)
                remembered_[name] = *app.path;
            any = true;
            ::kill(app.pid, SIGTERM); // only this user's processes are listed
        }
        if (any)
            asked << name;
    }
    return asked;
}

bool ProcessDesktopApps::isRunning(const QString& name) {
    for (const RunningApp& app : listing_())
        if (app.name == name)
            return true;
    return false;
}

bool ProcessDesktopApps::showsWindow(const QString& name) {
    std::set<qint32> pids;
    for (const RunningApp& app : listing_())
        if (app.name == name)
            pids.insert(app.pid);
    if (pids.empty())
        return false;
    for (const qint32 owner : WindowOwners::normalWindowPids())
        if (pids.count(owner))
            return true;
    return false;
}

QCoro::Task<bool> ProcessDesktopApps::forceQuit(QString name) {
    // The instances are listed once, each with its start time, and watched to the end: a signal
    // never reaches a process that took over a listed id.
    std::vector<std::pair<qint32, std::uint64_t>> listed;
    // An instance whose start time cannot be read is left out, so it is neither killed nor waited
    // for.
    for (const RunningApp& app : listing_())
        if (app.name == name && app.pid > 0)
            if (const auto started = ProcessTree::startTime(app.pid))
                listed.emplace_back(app.pid, *started);
    // A process that is gone has no start time, and none never equals a recorded one.
    const auto same = [](const std::pair<qint32, std::uint64_t>& app) {
        return ProcessTree::startTime(app.first) == app.second;
    };
    for (const auto& app : listed)
        if (same(app))
            ::kill(app.first, SIGKILL);
    // A killed process keeps its id until its parent collects it, so the start time alone could
    // make it look alive.
    const auto alive = [&] {
        for (const auto& app : listed)
            if (same(app) && !AgentSessionScanner::hasExited(app.first))
                return true;
        return false;
    };
    const auto deadline = clock_->monotonic() + std::chrono::seconds(5);
    while (alive() && clock_->monotonic() < deadline) {
        auto pause = scheduler_->sleep(std::chrono::milliseconds(50));
        co_await std::move(pause);
    }
    // Checked afresh, so an instance that went during the last pause still counts as gone.
    co_return !alive();
}

QCoro::Task<bool> ProcessDesktopApps::reopen(QString name) {
    const auto found = remembered_.find(name);
    if (found == remembered_.end())
        co_return false;
    // Copied because requestQuit() may change the entry while this coroutine is suspended.
    const QString path = found->second;
    if (isRunning(name))
        co_return true;
    // Each try waits 500 ms: if two launches fail and the third succeeds, the result is true after
    // about 1.5 s.
    for (int opening = 0; opening < 4; ++opening) {
        ChildProcess::Spec spec;
        spec.program = path;
        spec.discardStderr = true;
        spec.keepOutput = false;
        spec.outlivesApp = true;
        const QFuture<ChildProcess::Result> run =
            ChildProcess::start(std::make_shared<ChildProcess>(std::move(spec)));
        auto settling = scheduler_->sleep(std::chrono::milliseconds(500));
        co_await std::move(settling);
        // Only a failed launch is tried again; a launched app is left to come up.
        const bool failed = run.isFinished() && !run.result().launched;
        if (isRunning(name) || !failed)
            co_return true;
    }
    co_return isRunning(name);
}
