#pragma once

#include "index/SessionDocument.h"
#include "index/StoredSession.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// The transcripts a refresh reads, loaded on a few threads of their own while one writer stores
// them in order. Loads start in order and at most `ahead` beyond what the writer took, so memory
// stays bounded (a slot for each of those, whatever the number of transcripts); once `stopped`
// answers true no further load starts, and the writer ends after the loads already under way.
// Each side wakes the other only when it waits for what just happened: a home of many tiny
// transcripts is not a storm of wake-ups.
class PendingLoads {
public:
    // One loaded transcript: its stored form, or none when it could not be read.
    using Loaded = std::optional<StoredSession>;

    PendingLoads(const std::vector<const SessionSourceItem*>& items, std::function<bool()> stopped,
                 int threads, int ahead);
    ~PendingLoads();
    PendingLoads(const PendingLoads&) = delete;
    PendingLoads& operator=(const PendingLoads&) = delete;

    // Waits for the item's load; none when it never started because a stop came first. Items
    // are taken in order, each once.
    std::optional<Loaded> take(int index);
    // Whether the item's load has ended, so that take() returns at once.
    bool ready(int index) const;

    // The threads a refresh reads with on this machine.
    static int defaultThreads();

private:
    enum class State { Waiting, Loading, Done };
    struct Slot {
        State state = State::Waiting;
        Loaded result;
    };
    void work();
    // Item `index` lives in slot index % ahead_ from its load until it is taken.
    Slot& slotOf(int index) { return slots_[static_cast<std::size_t>(index % ahead_)]; }
    const Slot& slotOf(int index) const { return slots_[static_cast<std::size_t>(index % ahead_)]; }
    bool ended(int index) const;

    const std::vector<const SessionSourceItem*>& items_;
    std::function<bool()> stopped_;
    const int ahead_;
    mutable std::mutex lock_;
    std::condition_variable loaded_; // the writer waits for its item
    std::condition_variable room_;   // loaders wait for the writer to take
    std::vector<Slot> slots_;
    int next_ = 0;    // the next item to start
    int taken_ = 0;   // items the writer took
    int never_ = -1;  // from here on no load starts (a stop came)
    int wanted_ = -1; // the item the writer waits for
    int waitingLoaders_ = 0;
    bool closing_ = false;
    std::vector<std::thread> threads_;
};
