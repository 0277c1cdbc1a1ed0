#pragma once

#include <coroutine>
#include <deque>
#include <qcorotask.h>

// The limit on concurrent CLI runs, first come first served. Used on the main thread only: the
// callers take a slot around the reads they choose to limit and give it back when the read has
// ended, also when it failed.
class CLIGate {
public:
    explicit CLIGate(int limit);

    // The process-wide gate of three.
    static CLIGate& shared();

    // Returns once the caller holds a slot; waiters are admitted in arrival order, without a
    // time-out.
    QCoro::Task<void> acquire();
    // Gives a slot back: the oldest waiter takes it over directly, else the count drops (not
    // below zero).
    void release();

    int inUse() const { return running_; }
    int limit() const { return limit_; }
    int waiting() const { return static_cast<int>(waiting_.size()); }

private:
    struct Waiter;

    int limit_;
    int running_ = 0;
    std::deque<std::coroutine_handle<>> waiting_;
};
