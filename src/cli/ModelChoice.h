#pragma once

#include "cli/Wire.h"

#include <QSet>
#include <QString>
#include <optional>
#include <vector>

// One model a harness offers, as the model-catalog command lists it.
struct ModelChoice {
    QString id;
    QString name;
    std::optional<bool> isDefault;

    bool operator==(const ModelChoice&) const = default;

    static ModelChoice decode(const Wire::Fields& f) {
        return {f.required<QString>("id"), f.required<QString>("name"),
                f.optional<bool>("isDefault")};
    }

    // A special-purpose security variant, hidden from pickers.
    bool isCyber() const;

    // Folds models whose display names differ only in case, diacritics or spacing (and repeated
    // ids), keeping the first of each at its place; the preserved id replaces the kept one.
    static std::vector<ModelChoice> uniqueDisplayNames(const std::vector<ModelChoice>& models,
                                                       const std::optional<QString>& preserving);
    // What a model picker offers: unique names without excluded ids, aliases and cyber variants;
    // the preserved id survives the last two rules.
    static std::vector<ModelChoice> pickable(const std::vector<ModelChoice>& models,
                                             const QSet<QString>& excluding,
                                             const std::optional<QString>& preserving);
};
