/*
 * Runs blocking jobs on a pool that adds a thread when no idle one is left for a new job, and
 * holds delayed jobs back until they are due. One timer thread sleeps until the earliest due time
 * and then passes that job to the pool, so delayed work runs on the same threads as posted work. A
 * delayed job's state is shared by its handle and the timer, and one atomic flag settles which of
 * them gets the job.
 */
#include "platform/Blocking.h"

#include <QDebug>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace Blocking {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Threads that stay idle this long end; a burst of work leaves no lasting crowd of threads.
constexpr auto idleLifetime = std::chrono::seconds(20);

void nameCurrentThread() {
    // Linux allows thread names of at most 15 characters, so the long label goes to the Qt thread
    // object instead.
    pthread_setname_np(pthread_self(), "blocking");
    QThread::currentThread()->setObjectName(QString::fromLatin1(label));
}

// An exception leaving a std::thread's function would end the process, so it stops here.
void runGuarded(const std::function<void()>& job) {
    try {
        job();
    } catch (const std::exception& error) {
        qCritical("blocking job failed: %s", error.what());
    } catch (...) {
        qCritical("blocking job failed with an unknown exception");
    }
}

// Grows a thread whenever a job arrives and no thread is idle.
class Pool {
public:
    void post(std::function<void()> job) {
        std::unique_lock lock(mutex_);
        jobs_.push_back(std::move(job));
        // idle_ still counts threads that were notified but have not taken their job yet. With one
        // idle thread and one job already queued, a second job makes 1 > 1 false and starts a
        // thread, so neither waits for the other.
        if (idle_ > jobs_.size() - 1) {
            wake_.notify_one();
            return;
        }
        lock.unlock();
        std::thread([this] { work(); }).detach();
    }

    bool settle(SteadyClock::time_point deadline) {
        std::unique_lock lock(mutex_);
        return settled_.wait_until(lock, deadline,
                                   [this] { return jobs_.empty() && running_ == 0; });
    }

private:
    void work() {
        nameCurrentThread();
        std::unique_lock lock(mutex_);
        for (;;) {
            if (jobs_.empty()) {
                ++idle_;
                // False means the time ran out with the queue still empty. idle_ drops under the
                // same lock, so post() cannot count on a thread that is leaving.
                const bool woken =
                    wake_.wait_for(lock, idleLifetime, [this] { return !jobs_.empty(); });
                --idle_;
                if (!woken)
                    return;
            }
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            // Raised under the lock that covered the pop: settle() never sees a job that is
            // neither queued nor running.
            ++running_;
            lock.unlock();
            runGuarded(job);
            job = nullptr; // captures die on this thread, before it looks for more work
            lock.lock();
            if (--running_ == 0 && jobs_.empty())
                settled_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable settled_;
    std::deque<std::function<void()>> jobs_;
    std::size_t idle_ = 0;
    std::size_t running_ = 0;
};

Pool& pool() {
    static Pool* instance = new Pool; // lives for the whole process, threads may outlive main()
    return *instance;
}

} // namespace

struct DelayedJob::State {
    std::atomic<bool> claimed{false};
    std::function<void()> job;
};

namespace {

// One thread sleeps until the earliest delayed job is due and hands it to the pool.
class Timers {
public:
    void add(SteadyClock::time_point due, std::shared_ptr<DelayedJob::State> state) {
        std::lock_guard lock(mutex_);
        if (!started_) {
            started_ = true;
            std::thread([this] { loop(); }).detach();
        }
        // A multimap keeps jobs that share a due time; the wake-up lets the thread turn to a job
        // due sooner than the one it sleeps for.
        due_.emplace(due, std::move(state));
        wake_.notify_one();
    }

private:
    void loop() {
        pthread_setname_np(pthread_self(), "blocking-timer");
        std::unique_lock lock(mutex_);
        for (;;) {
            if (due_.empty()) {
                wake_.wait(lock);
                continue;
            }
            auto first = due_.begin();
            if (first->first > SteadyClock::now()) {
                wake_.wait_until(lock, first->first);
                continue;
            }
            std::shared_ptr<DelayedJob::State> state = std::move(first->second);
            due_.erase(first);
            // The flag's old value decides the race with cancel(). A cancelled job's entry stays
            // in the map until its time and is then dropped here.
            if (!state->claimed.exchange(true))
                pool().post([state] {
                    // Moved out so that the captures die with this run, even while a handle still
                    // holds the state.
                    std::function<void()> job = std::move(state->job);
                    job();
                });
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<SteadyClock::time_point, std::shared_ptr<DelayedJob::State>> due_;
    bool started_ = false;
};

Timers& timers() {
    static Timers* instance = new Timers;
    return *instance;
}

} // namespace

void post(std::function<void()> job) {
    pool().post(std::move(job));
}

bool settle(std::chrono::milliseconds cap) {
    return pool().settle(SteadyClock::now() + cap);
}

bool DelayedJob::cancel() {
    if (!state_ || state_->claimed.exchange(true))
        return false;
    // Only the winner of the claim touches the job, so its captures can be released at once on the
    // cancelling thread.
    state_->job = nullptr;
    return true;
}

bool DelayedJob::isPending() const {
    return state_ && !state_->claimed.load();
}

DelayedJob after(std::chrono::milliseconds delay, std::function<void()> job) {
    DelayedJob handle;
    handle.state_ = std::make_shared<DelayedJob::State>();
    handle.state_->job = std::move(job);
    // The timer shares the state, so dropping the handle does not cancel the job.
    timers().add(SteadyClock::now() + delay, handle.state_);
    return handle;
}

} // namespace Blocking
