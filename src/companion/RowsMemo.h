#pragma once

#include "cli/Harness.h"
#include "companion/HarnessRows.h"
#include "companion/HarnessSplit.h"
#include "companion/SpendRows.h"
#include "usage/AISpend.h"
#include "usage/HarnessLayout.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

// The panel's rows, which it reads many times per frame, computed once per change of the model:
// an entry is kept until the model announces a change or one of the few unannounced inputs the
// rows read differs (the shown range's key, the stale totals, the held layout).
class RowsMemo {
public:
    using Key = std::int64_t; // HistoryRange::key

    struct Entry {
        std::optional<bool> loading;
        std::optional<std::vector<Harness>> sorted;
        std::optional<std::optional<HarnessSplit>> split;
        std::optional<HarnessRows> rows;
        std::optional<SpendRows> spendRows;
        std::optional<std::optional<AISpend::Source>> rest;
        std::optional<HarnessLayout> layout;
    };

    // A value the rows may read was announced.
    void changed() { ++generation_; }

    // The kept entry, or a new empty one when anything it was computed from changed. Shared, so
    // that a computation under way keeps its own entry if an inner read starts a new one.
    std::shared_ptr<Entry> entry(Key key, const std::set<Key>& staleTotals,
                                 const std::optional<HarnessLayout>& held) {
        if (!entry_ || entryGeneration_ != generation_ || key_ != key ||
            staleTotals_ != staleTotals || held_ != held) {
            entry_ = std::make_shared<Entry>();
            entryGeneration_ = generation_;
            key_ = key;
            staleTotals_ = staleTotals;
            held_ = held;
        }
        return entry_;
    }

private:
    std::uint64_t generation_ = 0;
    std::uint64_t entryGeneration_ = 0;
    Key key_ = 0;
    std::set<Key> staleTotals_;
    std::optional<HarnessLayout> held_;
    std::shared_ptr<Entry> entry_;
};
