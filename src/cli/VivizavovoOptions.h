/*
 * Decodes the two model lists of a Vivizavovo workload and offers them as picker models. The lists
 * are kept as received; capable() and efficient() convert and filter them anew on each call
 * through the shared choices().
 */
#pragma once

#include "cli/ModelChoice.h"
#include "cli/Wire.h"

#include <QString>
#include <vector>

// The capable and efficient models a Vivizavovo workload can pair.
struct VivizavovoOptions {
    struct Option {
        QString id;
        QString displayName;
        bool operator==(const Option&) const = default;
        static Option decode(const Wire::Fields& f) {
            // Both members are required, so a single option without a name fails the decoding of
            // the whole reply.
            return {f.required<QString>("id"), f.required<QString>("displayName")};
        }
    };

    std::vector<Option> capableModels;
    std::vector<Option> efficientModels;

    bool operator==(const VivizavovoOptions&) const = default;
    static VivizavovoOptions decode(const Wire::Fields& f) {
        // A missing or null list throws DecodeError, but an empty one is accepted.
        return {f.required<std::vector<Option>>("capableModels"),
                f.required<std::vector<Option>>("efficientModels")};
    }

    // The options as picker models, filtered like every model picker.
    std::vector<ModelChoice> capable() const { return choices(capableModels); }
    std::vector<ModelChoice> efficient() const { return choices(efficientModels); }

private:
    static std::vector<ModelChoice> choices(const std::vector<Option>& options) {
        std::vector<ModelChoice> models;
        for (const Option& option : options)
            models.push_back({option.id, option.displayName, std::nullopt});
        // The filter may only see the converted models, so a model shown in a picker can be absent
        // here while still present in the stored list.
        return ModelChoice::pickable(models, {}, std::nullopt);
    }
};
