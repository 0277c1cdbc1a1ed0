#pragma once

#include "cli/CatalogConnector.h"
#include "cli/Wire.h"

// The reply of disconnecting a connector: its catalog entry afterwards.
struct ConnectorRemoval {
    CatalogConnector connector;

    bool operator==(const ConnectorRemoval&) const = default;
    static ConnectorRemoval decode(const Wire::Fields& f) {
        return {f.required<CatalogConnector>("connector")};
    }
};
