/*
 * Runs queued jobs one at a time, in order, through a single drain() loop.
 */
#include "sessions/RestartQueue.h"

RestartQueue::~RestartQueue() {
    *alive_ = false;
}

void RestartQueue::enqueue(Job job) {
    jobs_.push_back(std::move(job));
    if (!draining_)
        drain();
}

QCoro::Task<void> RestartQueue::drain() {
    // The coroutine's own copy: the queue may be destroyed while a job is awaited.
    auto alive = alive_;
    draining_ = true;
    while (*alive && !jobs_.empty()) {
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        auto running = job();
        co_await running;
    }
    if (*alive)
        draining_ = false;
}
