#pragma once

#include "cli/AppliedRouting.h"
#include "cli/StrategyChoice.h"
#include "cli/Wire.h"

#include <optional>
#include <vector>

// A harness's routing choices: what is applied now and what can be chosen.
struct StrategySet {
    AppliedRouting applied;
    std::vector<StrategyChoice> options;
    std::optional<bool> companyWorkloadsRequired;

    bool operator==(const StrategySet&) const = default;

    static StrategySet decode(const Wire::Fields& f) {
        return {f.required<AppliedRouting>("applied"),
                f.required<std::vector<StrategyChoice>>("options"),
                f.optional<bool>("companyWorkloadsRequired")};
    }

    std::optional<StrategyChoice> current() const;
    // The options that are not the global settings.
    std::vector<StrategyChoice> workloads() const;
    std::optional<StrategyChoice> currentWorkload() const;
    QString currentName() const;
    bool canCreateWorkload() const { return !companyWorkloadsRequired.value_or(false); }
    // The same options with none claimed as applied (source "loading"), each keeping its id.
    StrategySet unconfirmed() const;
    // A copy with the choice of that id applied; an unknown id keeps the source, drops the name.
    StrategySet selecting(const QString& id) const;
};
