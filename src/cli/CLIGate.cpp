/*
 * Counts running holders and parks further callers as coroutine handles in a queue. When someone
 * waits, release leaves the count alone and hands the slot on, so a newcomer can't slip in
 * between.
 */
#include "cli/CLIGate.h"

#include <QCoreApplication>
#include <QMetaObject>

struct CLIGate::Waiter {
    CLIGate* gate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) { gate->waiting_.push_back(handle); }
    void await_resume() const noexcept {}
};

CLIGate::CLIGate(int limit) : limit_(limit) {}

CLIGate& CLIGate::shared() {
    static CLIGate gate(3);
    return gate;
}

QCoro::Task<void> CLIGate::acquire() {
    if (running_ < limit_) {
        ++running_;
        co_return;
    }
    // No increment after resuming: the slot taken over is already counted in running_.
    co_await Waiter{this};
}

void CLIGate::release() {
    if (waiting_.empty()) {
        if (running_ > 0)
            --running_;
        return;
    }
    // The slot passes to the waiter; it resumes from the event loop, not inside this call.
    std::coroutine_handle<> next = waiting_.front();
    waiting_.pop_front();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [next] { next.resume(); }, Qt::QueuedConnection);
}
