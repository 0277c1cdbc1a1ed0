#pragma once

#include "cli/Wire.h"

#include <QString>
#include <optional>

// One routing choice offered for a harness's key. `model`, `current` and `id` are read
// tolerantly: a value of the wrong type counts as absent.
struct StrategyChoice {
    QString kind;
    QString name;
    std::optional<QString> model;
    bool isCurrent = false;
    std::optional<QString> profileID;

    bool operator==(const StrategyChoice&) const = default;

    static StrategyChoice decode(const Wire::Fields& f);

    QString id() const { return profileID.value_or(kind); }
    // A workload the account's company set up: read through its own command, never edited here.
    bool isCompany() const { return kind == QLatin1String("company_workload"); }
    // "Coding default", "Company workload" or "Workload".
    QString detail() const;
};
