/*
 * Turns wire fields into one harness's model list, with models required and the other two fields
 * optional.
 */
#pragma once

#include "cli/ModelChoice.h"
#include "cli/Wire.h"

#include <QString>
#include <optional>
#include <vector>

// The reply of the model-catalog command for one harness.
struct ModelCatalog {
    std::optional<QString> harness;
    std::optional<QString> defaultModel;
    std::vector<ModelChoice> models;

    bool operator==(const ModelCatalog&) const = default;

    static ModelCatalog decode(const Wire::Fields& f) {
        // Aggregate initialisation: the values must stay in the members' order.
        return {f.optional<QString>("harness"), f.optional<QString>("defaultModel"),
                f.required<std::vector<ModelChoice>>("models")};
    }
};
