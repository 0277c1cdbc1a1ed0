#pragma once

#include "platform/ThreadHop.h"

#include <QString>
#include <functional>
#include <future>
#include <qcorotask.h>

class QObject;
class QThread;

// A named queue with one thread of its own ("com.pelm.corvane.<role>") that runs its jobs one at
// a time in the order they were posted. The thread runs an event loop, so objects that belong to
// the queue (watchers, timers) can live on it through context().
class SerialQueue {
public:
    // The process-wide queue of the role, created on first use and kept for the whole process.
    static SerialQueue& named(const QString& role);

    // The label of the serial queue the caller runs on, or an empty text.
    static QString currentLabel();

    QString label() const { return label_; }
    bool isCurrent() const;

    // An object living on the queue's thread.
    QObject* context() const { return context_; }

    // Queues the job. An exception that escapes it is logged and dropped.
    void post(std::function<void()> job);

    // Runs `work` on the queue and resumes the awaiting coroutine on its own thread with the
    // value or the exception, like Blocking::run.
    template <typename F> auto run(F work) -> QCoro::Task<ThreadHop::ResultOf<F>> {
        using R = ThreadHop::ResultOf<F>;
        // Named, not a temporary: g++ 12 may destroy temporaries of a co_await expression twice.
        ThreadHop::Awaiter<R, std::decay_t<F>> awaiter(
            std::move(work), [this](std::function<void()> job) { post(std::move(job)); });
        co_return co_await awaiter;
    }

    // Runs `work` on the queue and waits for it; for blocking callers off the main thread. Called
    // on the queue itself it runs inline, since waiting for its own turn would never end.
    template <typename F> auto sync(F work) -> ThreadHop::ResultOf<F> {
        if (isCurrent())
            return work();
        return start(std::move(work)).get();
    }

    // Queues `work` and gives its future value (or exception), for a caller that waits for
    // several queues at once; never waited for from the queue itself.
    template <typename F> auto start(F work) -> std::future<ThreadHop::ResultOf<F>> {
        using R = ThreadHop::ResultOf<F>;
        auto task = std::make_shared<std::packaged_task<R()>>(std::move(work));
        std::future<R> result = task->get_future();
        postUnguarded([task] { (*task)(); });
        return result;
    }

    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

private:
    explicit SerialQueue(const QString& role);
    void postUnguarded(std::function<void()> job);

    QString role_;
    QString label_;
    QThread* thread_ = nullptr;
    QObject* context_ = nullptr;
};
