#include "index/OtherWordRows.h"

#include <algorithm>
#include <chrono>

void OtherWordRows::follow(const std::pair<std::int64_t, std::int64_t>& revision) {
    const std::lock_guard lock(mutex_);
    if (revision == revision_)
        return;
    revision_ = revision;
    held_.clear();
}

OtherWordRows::Held OtherWordRows::of(const Key& key, const std::function<Held()>& read,
                                      const std::function<bool()>& stop) {
    std::unique_lock lock(mutex_);
    if (key.revision != revision_) {
        lock.unlock();
        return read();
    }
    const auto found = std::find_if(held_.begin(), held_.end(),
                                    [&key](const Entry& held) { return held.key == key; });
    if (found != held_.end()) {
        const std::shared_future<Held> future = found->read;
        lock.unlock();
        // Another search's read, or one started as the words ended: waited for, while this
        // search is not overtaken.
        while (future.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
            if (stop && stop())
                return nullptr;
        if (Held held = future.get())
            return held;
        return read(); // that one was stopped
    }
    std::promise<Held> promise;
    const std::shared_future<Held> future = promise.get_future().share();
    if (held_.size() == kept)
        held_.erase(held_.begin());
    const std::uint64_t serial = ++serial_;
    held_.push_back({key, future, serial});
    lock.unlock();
    Held held = read();
    promise.set_value(held);
    if (!held) {
        // A read stopped or failed is not kept: the next asks again.
        lock.lock();
        const auto mine = std::find_if(held_.begin(), held_.end(), [serial](const Entry& entry) {
            return entry.serial == serial;
        });
        if (mine != held_.end())
            held_.erase(mine);
    }
    return held;
}
