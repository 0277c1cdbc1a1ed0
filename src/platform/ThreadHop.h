#pragma once

#include "platform/ValueOrError.h"

#include <QPointer>
#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

class QObject;

// Hands work to another thread and resumes the awaiting coroutine on the thread that awaited,
// through that thread's event loop. Used by Blocking::run and SerialQueue::run.
namespace ThreadHop {

// The thread a coroutine suspends on, captured so it can be resumed there later.
class Origin {
public:
    // The calling thread. A thread without an event loop (a plain worker) resumes inline on the
    // thread that finished the work instead, since nothing would ever deliver a queued resume.
    static Origin current();

    // Resumes the handle on the origin thread; never inline on the origin's own call stack.
    void resume(std::coroutine_handle<> handle) const;

private:
    QPointer<QObject> context_;
    bool inline_ = false;
};

// Awaitable that posts `work` through `post` and resumes on the awaiting thread with its value
// or its exception. The awaiter lives in the suspended coroutine's frame, which stays alive until
// it is resumed, also when the task object that awaited has been dropped.
template <typename R, typename F> class Awaiter {
public:
    using Post = std::function<void(std::function<void()>)>;

    Awaiter(F work, Post post) : work_(std::move(work)), post_(std::move(post)) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        Origin origin = Origin::current();
        post_([this, handle, origin] {
            outcome_.emplace(ValueOrError<R>::of(work_));
            origin.resume(handle); // `this` may be gone once resumed
        });
    }
    R await_resume() { return outcome_->take(); }

private:
    F work_;
    Post post_;
    std::optional<ValueOrError<R>> outcome_;
};

template <typename F> using ResultOf = std::invoke_result_t<std::decay_t<F>&>;

} // namespace ThreadHop
