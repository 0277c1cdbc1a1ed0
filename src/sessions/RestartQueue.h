#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <qcorotask.h>

// The restarts waiting their turn: each job runs once the one before it has ended, and none
// starts after the queue is gone. Main thread only.
class RestartQueue {
public:
    using Job = std::function<QCoro::Task<void>()>;

    RestartQueue() = default;
    ~RestartQueue();
    RestartQueue(const RestartQueue&) = delete;
    RestartQueue& operator=(const RestartQueue&) = delete;

    // Runs the job now when nothing runs, else after those queued before it.
    void enqueue(Job job);

private:
    QCoro::Task<void> drain();

    std::deque<Job> jobs_;
    bool draining_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
