/*
 * Looks up, stores and clears the workload data that belongs to one account, going through the
 * publishing setters for everything but the read stamps.
 */
#include "companion/Workloads.h"

std::optional<StrategyChoice> Workloads::ownWorkload(const QString& harness,
                                                     const QString& id) const {
    const auto set = strategySets_.find(harness);
    if (set == strategySets_.end())
        return std::nullopt;
    for (const StrategyChoice& choice : set->second.workloads())
        if (choice.id() == id)
            return choice;
    return std::nullopt;
}

// Without a set the list is erased and `at` goes unused.
void Workloads::storeStrategySet(const QString& harness, std::optional<StrategySet> set,
                                 SteadyTime at) {
    changeStrategySets([&](auto& map) {
        if (set) {
            map.insert_or_assign(harness, std::move(*set));
            lastStrategies_[harness] = at;
        } else {
            map.erase(harness);
        }
    });
}

void Workloads::reset() {
    setStrategySets({});
    // Cleared directly, as the stamps are not published; left behind, they would date the next
    // account's lists by this one's reads.
    lastStrategies_.clear();
    setWorkloadListErrors({});
    // Settings read for one account must not show under another's shared ids.
    setWorkloadDetails({});
    setBenchmarkOptions(std::nullopt);
    setVivizavovoCapable(std::nullopt);
    setVivizavovoEfficient({});
}
