#pragma once

#include "cli/Wire.h"

#include <QString>
#include <optional>
#include <vector>

// One coding agent as the CLI lists it: install and connect state, model, endpoint and masked key.
struct Harness {
    QString harness;
    QString name;
    bool installed = false;
    bool connected = false;
    std::optional<QString> model;
    std::optional<QString> endpoint;
    // Masked by the CLI: a short prefix, "…" and the key's last four characters. Compared, never
    // used as a credential.
    std::optional<QString> apiKey;
    std::optional<bool> modelManagedByApp;
    std::optional<QString> error;

    bool operator==(const Harness&) const = default;

    static Harness decode(const Wire::Fields& f);

    const QString& id() const { return harness; }
    QString rowName() const;
    bool supportsModel() const { return !modelManagedByApp.value_or(false); }
    // A copy with the given values in place; an absent argument keeps the old value.
    Harness with(const std::optional<QString>& model, std::optional<bool> connected) const;

    // The connected rows of the list that use the same key on the same endpoint as the row, or
    // just the row when it is not connected or nothing matches.
    static std::vector<Harness> sharingKey(const Harness& row, const std::vector<Harness>& all);
};
