#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

class ChildProcess;

// The child runs under way that end with the app, from just before their launch until their
// reap, so the app's way out can end them all.
class LiveChildren {
public:
    static LiveChildren& shared();

    // Holds one run in the set for its lifetime; a null child is not held.
    class Entry {
    public:
        explicit Entry(ChildProcess* child);
        ~Entry();
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

    private:
        ChildProcess* child_;
    };

    // Cancels every run (each terminates its group and kills it after the grace) and waits until
    // they are reaped, killing what a run did not get to itself. A run that begins meanwhile
    // is cancelled before it starts.
    void endAll(std::chrono::milliseconds grace);

private:
    void add(ChildProcess* child);
    void remove(ChildProcess* child);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<ChildProcess*> children_;
    bool ending_ = false;
};
