/*
 * Holds the decoded capabilities reply and answers whether a named contract is implemented. Both
 * public checks go through implements(), which tests the version before it looks at the list.
 */
#pragma once

#include "cli/Wire.h"

#include <QString>
#include <cstdint>
#include <vector>

// What the CLI's connector commands implement. Only contract version 1 is understood.
struct ConnectorCapabilities {
    // Zero until decoded, so a default-constructed value supports nothing.
    std::int64_t contractVersion = 0;
    std::vector<QString> capabilities;
    std::vector<QString> harnesses;

    static inline const QString connectorsContract = QStringLiteral("corvane-connectors-mcp-v1");
    static inline const QString catalogContract = QStringLiteral("corvane-connectors-catalog-v1");

    bool operator==(const ConnectorCapabilities&) const = default;
    static ConnectorCapabilities decode(const Wire::Fields& f) {
        return {f.required<std::int64_t>("contractVersion"),
                f.required<std::vector<QString>>("capabilities"),
                f.required<std::vector<QString>>("harnesses")};
    }

    bool supported() const { return implements(connectorsContract); }
    bool catalog() const { return implements(catalogContract); }

private:
    bool implements(const QString& contract) const {
        // Under another version the names are not consulted, even when the list holds the wanted
        // contract. The match below is exact and case-sensitive.
        if (contractVersion != 1)
            return false;
        for (const QString& name : capabilities)
            if (name == contract)
                return true;
        return false;
    }
};
