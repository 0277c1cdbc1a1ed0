/*
 * Passes lines from the producing thread to one awaiting coroutine through a locked queue. A
 * waiter parks its handle and its thread's origin only when the queue is empty and unfinished; the
 * next push or finish takes the handle out and resumes it there.
 */
#include "companion/LineStream.h"

void LineStream::push(QByteArray line) {
    std::unique_lock lock(mutex_);
    lines_.push_back(std::move(line));
    wake(lock);
}

void LineStream::finish() {
    std::unique_lock lock(mutex_);
    finished_ = true;
    wake(lock);
}

void LineStream::wake(std::unique_lock<std::mutex>& lock) {
    if (!waiter_)
        return;
    std::coroutine_handle<> handle = waiter_;
    waiter_ = {};
    ThreadHop::Origin origin = origin_;
    // Unlocked before the resumption because await_resume() takes the same non-recursive mutex.
    lock.unlock();
    origin.resume(handle);
}

bool LineStream::Next::await_ready() {
    std::lock_guard lock(stream->mutex_);
    return !stream->lines_.empty() || stream->finished_;
}

bool LineStream::Next::await_suspend(std::coroutine_handle<> handle) {
    std::lock_guard lock(stream->mutex_);
    if (!stream->lines_.empty() || stream->finished_)
        return false; // arrived meanwhile: go on at once
    stream->waiter_ = handle;
    stream->origin_ = ThreadHop::Origin::current();
    return true;
}

std::optional<QByteArray> LineStream::Next::await_resume() {
    std::lock_guard lock(stream->mutex_);
    if (stream->lines_.empty())
        return std::nullopt;
    QByteArray line = std::move(stream->lines_.front());
    stream->lines_.pop_front();
    return line;
}
