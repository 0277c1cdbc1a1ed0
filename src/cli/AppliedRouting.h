#pragma once

#include "cli/Wire.h"

#include <QString>
#include <optional>

// How a harness's key is routed now: "global_settings", "api_key_workload", "account_defaults"
// or another source, with the applied workload's name.
struct AppliedRouting {
    QString source;
    std::optional<QString> name;

    bool operator==(const AppliedRouting&) const = default;
    static AppliedRouting decode(const Wire::Fields& f) {
        return {f.required<QString>("source"), f.optional<QString>("name")};
    }
};
