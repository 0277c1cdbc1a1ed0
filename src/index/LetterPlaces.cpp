/*
 * Pools the rows of several parties under one mutex, lets one thread run a single read for their
 * union outside the lock, and hands the same shared result to those waiting. `waiting_` starts at
 * the number of parties and falls by one for each ask or withdrawal; the shared read can begin
 * only at zero.
 */
#include "index/LetterPlaces.h"

#include <algorithm>

LetterPlaces::LetterPlaces(int parties, std::chrono::milliseconds patience)
    : waiting_(parties), patience_(patience) {}

LetterPlaces::Party::~Party() {
    if (shared_ && !asked_)
        shared_->withdraw();
}

LetterPlaces::Held LetterPlaces::Party::of(const std::vector<std::int64_t>& rows, const Read& read,
                                           const std::function<bool()>& stop) {
    // A second ask would lower `waiting_` twice for one party, so it reads alone.
    if (!shared_ || asked_) {
        auto places = read(rows);
        return places ? std::make_shared<const Places>(std::move(*places)) : nullptr;
    }
    asked_ = true;
    return shared_->ask(rows, read, stop);
}

void LetterPlaces::withdraw() {
    const std::lock_guard lock(mutex_);
    --waiting_;
    done_.notify_all();
}

LetterPlaces::Held LetterPlaces::ask(const std::vector<std::int64_t>& rows, const Read& read,
                                     const std::function<bool()>& stop) {
    std::unique_lock lock(mutex_);
    rows_.insert(rows_.end(), rows.begin(), rows.end());
    --waiting_;
    done_.notify_all();
    const auto until = std::chrono::steady_clock::now() + patience_;
    // The last to come reads for those that asked; the others wait for it, while their search
    // is not overtaken.
    while (!read_ && (reading_ || waiting_ > 0)) {
        // Patience counts only until the shared read begins; after that only `stop` ends the wait.
        if ((stop && stop()) || (!reading_ && std::chrono::steady_clock::now() >= until)) {
            lock.unlock();
            if (stop && stop())
                return nullptr;
            auto places = read(rows);
            return places ? std::make_shared<const Places>(std::move(*places)) : nullptr;
        }
        // Nothing signals `stop`, so it is polled every 2 ms.
        done_.wait_for(lock, std::chrono::milliseconds(2));
    }
    if (!read_) {
        reading_ = true;
        std::vector<std::int64_t> all = rows_;
        lock.unlock();
        // Rows {5, 2} and {2, 9} are read as {2, 5, 9}.
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        auto places = read(all);
        lock.lock();
        places_ = places ? std::make_shared<const Places>(std::move(*places)) : nullptr;
        // Set after a failed read too, so the waiters return null instead of reading again.
        read_ = true;
        reading_ = false;
        done_.notify_all();
    }
    return places_;
}
