#pragma once

#include "cli/Wire.h"

#include <QString>
#include <cstdint>
#include <vector>

// The account's connector authorisation ("authorized", "authorization_required", "signed_out"
// or another value) and, per harness, whether connectors are switched on ("enabled").
struct ConnectorStatus {
    struct Registration {
        QString harness;
        QString state;
        bool operator==(const Registration&) const = default;
        static Registration decode(const Wire::Fields& f) {
            return {f.required<QString>("harness"), f.required<QString>("state")};
        }
    };

    std::int64_t contractVersion = 0;
    QString authorization;
    std::vector<Registration> harnesses;

    bool operator==(const ConnectorStatus&) const = default;
    static ConnectorStatus decode(const Wire::Fields& f) {
        return {f.required<std::int64_t>("contractVersion"), f.required<QString>("authorization"),
                f.required<std::vector<Registration>>("harnesses")};
    }
};
