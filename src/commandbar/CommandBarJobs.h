#pragma once

#include <condition_variable>
#include <mutex>

// The command bar's background work that reads the index, and the results still on their way
// back to the main thread. The bar waits for the work when it goes, so no job outlives the index
// it was given; shared with the jobs themselves, which may end after their starter.
class CommandBarJobs {
public:
    // A job starts and ends on its worker thread.
    void begin();
    void end();
    // Blocks until no job runs.
    void wait();
    // Main thread: a job's result is awaited, and has arrived.
    void awaiting() { ++publishing_; }
    void arrived() { --publishing_; }
    // No job runs and no result waits to be published.
    bool idle() const;

private:
    mutable std::mutex lock_;
    std::condition_variable done_;
    int running_ = 0;
    int publishing_ = 0;
};
