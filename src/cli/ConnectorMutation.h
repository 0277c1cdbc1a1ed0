#pragma once

#include "cli/Wire.h"

#include <QString>
#include <cstdint>

// The reply of switching connectors on for a harness; `state` is "enabled" when they now are.
struct ConnectorMutation {
    std::int64_t contractVersion = 0;
    QString harness;
    QString state;

    bool operator==(const ConnectorMutation&) const = default;
    static ConnectorMutation decode(const Wire::Fields& f) {
        return {f.required<std::int64_t>("contractVersion"), f.required<QString>("harness"),
                f.required<QString>("state")};
    }
};
