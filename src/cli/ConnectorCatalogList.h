/*
 * Decodes the catalog reply from three required fields; the version and availability are stored as
 * read and not judged here, so an unavailable catalog is still a decoded value.
 */
#pragma once

#include "cli/CatalogConnector.h"
#include "cli/Wire.h"

#include <cstdint>
#include <vector>

// The connector catalog; one bad entry fails the whole list.
struct ConnectorCatalogList {
    std::int64_t contractVersion = 0;
    bool available = false;
    std::vector<CatalogConnector> connectors;

    bool operator==(const ConnectorCatalogList&) const = default;
    static ConnectorCatalogList decode(const Wire::Fields& f) {
        return {f.required<std::int64_t>("contractVersion"), f.required<bool>("available"),
                f.required<std::vector<CatalogConnector>>("connectors")};
    }
};
