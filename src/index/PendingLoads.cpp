/*
 * Loads items on worker threads ahead of a consumer that takes the results by index. Workers claim
 * `next_` while it is below `taken_ + ahead_`, load outside the lock and store the result in a
 * slot; `take` waits for its index, empties the slot and moves `taken_` on, which makes room.
 * Indexes are to be taken in ascending order, since each take sets the window to start just past
 * its own.
 */
#include "index/PendingLoads.h"

#include <algorithm>
#include <pthread.h>

PendingLoads::PendingLoads(const std::vector<const SessionSourceItem*>& items,
                           std::function<bool()> stopped, int threads, int ahead)
    : items_(items), stopped_(std::move(stopped)), ahead_(std::max(ahead, 1)),
      slots_(static_cast<std::size_t>(ahead_)) {
    // Three threads for two items become two; with no items none is started.
    const int count = std::clamp(threads, 1, std::max(1, static_cast<int>(items.size())));
    for (int i = 0; i < count && !items.empty(); ++i)
        threads_.emplace_back([this] {
            pthread_setname_np(pthread_self(), "index-reading");
            work();
        });
}

// A load already under way runs to its end before the join returns.
PendingLoads::~PendingLoads() {
    {
        std::lock_guard guard(lock_);
        closing_ = true;
    }
    room_.notify_all();
    loaded_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

int PendingLoads::defaultThreads() {
    // Reading runs beside the user's own work: a few threads, never the whole machine.
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // An unknown core count is reported as 0 and still gives one thread; eight cores give three.
    return std::clamp(cores - 1, 1, 3);
}

// Reads shared state, so the caller holds `lock_`.
bool PendingLoads::ended(int index) const {
    return (never_ >= 0 && index >= never_) || slotOf(index).state == State::Done;
}

void PendingLoads::work() {
    const int count = static_cast<int>(items_.size());
    for (;;) {
        int index = 0;
        {
            std::unique_lock guard(lock_);
            ++waitingLoaders_;
            room_.wait(guard, [this, count] {
                return closing_ || next_ >= count || next_ < taken_ + ahead_;
            });
            --waitingLoaders_;
            if (closing_ || next_ >= count)
                return;
            if (stopped_()) {
                // Items claimed before this one still finish and can be taken; from `never_` on,
                // `take` returns none.
                never_ = next_;
                next_ = count;
                guard.unlock();
                loaded_.notify_all();
                room_.notify_all();
                return;
            }
            index = next_++;
            slotOf(index).state = State::Loading;
        }
        const SessionSourceItem& item = *items_[static_cast<std::size_t>(index)];
        Loaded loaded;
        try {
            if (item.load) {
                if (std::optional<SessionDocument> document = item.load())
                    loaded = StoredSession::of(*document);
            }
        } catch (...) {
            // A reader that throws has not read its transcript: it is stored as unreadable.
            loaded.reset();
        }
        bool wanted = false;
        {
            std::lock_guard guard(lock_);
            Slot& slot = slotOf(index);
            slot.result = std::move(loaded);
            slot.state = State::Done;
            wanted = index == wanted_;
        }
        if (wanted)
            loaded_.notify_one();
    }
}

std::optional<PendingLoads::Loaded> PendingLoads::take(int index) {
    std::unique_lock guard(lock_);
    wanted_ = index;
    loaded_.wait(guard, [&] { return closing_ || ended(index); });
    wanted_ = -1;
    // None here means the item was never loaded; an item that was tried but could not be read
    // comes back as an empty `Loaded` inside the optional.
    if (!ended(index) || (never_ >= 0 && index >= never_))
        return std::nullopt;
    Slot& slot = slotOf(index);
    Loaded out = std::move(slot.result);
    // Clears `Done`, or a later index given this slot would seem loaded already.
    slot = Slot();
    taken_ = index + 1;
    // Loaders waiting for room go on once a quarter of it is free, not after every take.
    const bool room = waitingLoaders_ > 0 && next_ - taken_ <= ahead_ - std::max(ahead_ / 4, 1);
    // With `ahead_` 8 and a full window, the first take leaves 7 ahead and wakes no one; the
    // second leaves 6 and does.
    guard.unlock();
    if (room)
        room_.notify_all();
    return out;
}

bool PendingLoads::ready(int index) const {
    std::lock_guard guard(lock_);
    return ended(index);
}
