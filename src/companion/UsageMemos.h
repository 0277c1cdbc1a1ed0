#pragma once

#include "companion/SpendState.h"
#include "companion/UsageState.h"
#include "usage/AISpend.h"
#include "usage/BudgetPace.h"
#include "usage/UsageHistory.h"

#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// What the views read of the usage and spend state, computed once and kept until a value it was
// computed from is announced again.
struct UsageMemos {
    using Key = std::int64_t; // HistoryRange::key

    std::map<Key, UsageHistory> histories;
    std::map<QString, UsageHistory> grouped;
    std::map<QString, UsageHistory> harnessCharts;
    std::map<QString, UsageHistory> productCharts;
    std::map<Key, std::vector<AISpend::Source>> outside;
    std::map<QString, std::optional<BudgetPace>> paces;
    std::map<QString, std::vector<std::optional<double>>> allowances;

    // Drops what was computed from the field.
    void forget(UsageState::Field field);
    void forget(SpendState::Field field);
};
