#pragma once

#include "platform/ThreadHop.h"

#include <QByteArray>
#include <coroutine>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>

// An unbounded, ordered channel of lines from a CLI run's thread to the coroutine that reads
// them on its own thread. push() and finish() may come from any thread.
class LineStream {
public:
    void push(QByteArray line);
    // No more lines; the reader gets none once the queued ones are taken.
    void finish();

    struct Next {
        LineStream* stream;
        bool await_ready();
        bool await_suspend(std::coroutine_handle<> handle);
        std::optional<QByteArray> await_resume();
    };
    // co_await next(): the next line, or none once the stream has finished.
    Next next() { return Next{this}; }

private:
    void wake(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::deque<QByteArray> lines_;
    bool finished_ = false;
    std::coroutine_handle<> waiter_;
    ThreadHop::Origin origin_;
};
