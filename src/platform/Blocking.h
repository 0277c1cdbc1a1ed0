#pragma once

#include "platform/ThreadHop.h"

#include <chrono>
#include <functional>
#include <memory>
#include <qcorotask.h>

// The one concurrent executor for blocking work (child processes, file hashing, SQLite, delayed
// kills). Every job gets a thread of its own for as long as it runs: idle threads are reused and
// new ones start when all are busy, so jobs may block and wait on each other without deadlock.
// Blocking work never runs on the main thread.
namespace Blocking {

inline constexpr const char* label = "com.pelm.corvane.blocking";

// Runs the job on a blocking thread. An exception that escapes the job is logged and dropped.
void post(std::function<void()> job);

// Waits until no job runs or waits to run, at most `cap`; true when none does. For the quit,
// once the children are ended: a job left running would read statics the process destroys as it
// ends. Never from a blocking job, which would wait for itself. Delayed jobs not yet due do not
// count.
bool settle(std::chrono::milliseconds cap);

// A job that runs after a delay unless cancelled first.
class DelayedJob {
public:
    DelayedJob() = default;
    // True when the job had not started yet and now never will.
    bool cancel();
    bool isPending() const;

    struct State;

private:
    friend DelayedJob after(std::chrono::milliseconds, std::function<void()>);
    std::shared_ptr<State> state_;
};

// Runs the job on a blocking thread once the delay (measured on the steady clock) has passed.
DelayedJob after(std::chrono::milliseconds delay, std::function<void()> job);

// Runs `work` on a blocking thread and resumes the awaiting coroutine on its own thread (the
// main thread in practice) with the value, or rethrows what the work threw. Cancelling or
// dropping the awaiting task does not reach the work; it runs to its end.
//
// g++ 12 destroys a lambda twice when it captures values with destructors (shared_ptr, QString)
// and is written inside a co_await expression. Bind the task (or the lambda) to a local first:
//     auto read = Blocking::run([worker] { return worker->run(); });
//     QByteArray output = co_await read;
template <typename F> auto run(F work) -> QCoro::Task<ThreadHop::ResultOf<F>> {
    using R = ThreadHop::ResultOf<F>;
    // Named, not a temporary: g++ 12 may destroy temporaries of a co_await expression twice.
    ThreadHop::Awaiter<R, std::decay_t<F>> awaiter(
        std::move(work), [](std::function<void()> job) { post(std::move(job)); });
    co_return co_await awaiter;
}

} // namespace Blocking
