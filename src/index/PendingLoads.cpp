#include "index/PendingLoads.h"

#include <algorithm>
#include <pthread.h>

PendingLoads::PendingLoads(const std::vector<const SessionSourceItem*>& items,
                           std::function<bool()> stopped, int threads, int ahead)
    : items_(items), stopped_(std::move(stopped)), ahead_(std::max(ahead, 1)),
      states_(items.size(), State::Waiting), results_(items.size()) {
    const int count = std::clamp(threads, 1, std::max(1, static_cast<int>(items.size())));
    for (int i = 0; i < count && !items.empty(); ++i)
        threads_.emplace_back([this] {
            pthread_setname_np(pthread_self(), "index-reading");
            work();
        });
}

PendingLoads::~PendingLoads() {
    {
        std::lock_guard guard(lock_);
        closing_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

int PendingLoads::defaultThreads() {
    // Reading runs beside the user's own work: a few threads, never the whole machine.
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, 3);
}

void PendingLoads::work() {
    for (;;) {
        int index = 0;
        {
            std::unique_lock guard(lock_);
            changed_.wait(guard, [this] {
                return closing_ || next_ >= static_cast<int>(items_.size()) ||
                       next_ < taken_ + ahead_;
            });
            if (closing_ || next_ >= static_cast<int>(items_.size()))
                return;
            if (stopped_()) {
                for (int i = next_; i < static_cast<int>(items_.size()); ++i)
                    states_[i] = State::Never;
                next_ = static_cast<int>(items_.size());
                changed_.notify_all();
                return;
            }
            index = next_++;
            states_[index] = State::Loading;
        }
        const SessionSourceItem& item = *items_[index];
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
        {
            std::lock_guard guard(lock_);
            results_[index] = std::move(loaded);
            states_[index] = State::Done;
        }
        changed_.notify_all();
    }
}

std::optional<PendingLoads::Loaded> PendingLoads::take(int index) {
    std::unique_lock guard(lock_);
    changed_.wait(guard,
                  [&] { return states_[index] == State::Done || states_[index] == State::Never; });
    if (states_[index] == State::Never)
        return std::nullopt;
    taken_ = index + 1;
    Loaded out = std::move(results_[index]);
    results_[index].reset();
    guard.unlock();
    changed_.notify_all();
    return out;
}

bool PendingLoads::ready(int index) const {
    std::lock_guard guard(lock_);
    return states_[index] == State::Done || states_[index] == State::Never;
}
