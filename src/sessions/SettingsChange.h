/*
 * Holds one settings change as a kind plus, for a model change, the model's id and label.
 * modelChange fills both strings and of leaves them empty, so a model change is built with
 * modelChange.
 */
#pragma once

#include <QString>
#include <optional>

// One kind of settings change this application makes to a harness.
struct SettingsChange {
    enum class Kind { model, setUp, turnedOn, turnedOff, connectorsAdded, setUpWithConnectors };
    Kind kind = Kind::setUp;
    QString modelID;    // model only
    QString modelLabel; // model only

    static SettingsChange modelChange(const QString& id, const QString& label) {
        return {Kind::model, id, label};
    }
    static SettingsChange of(Kind kind) { return {kind, {}, {}}; }

    QString reason() const;
    bool reachesDesktopAppsOnlyAtLaunch() const { return kind != Kind::model; }
    std::optional<QString> model() const {
        return kind == Kind::model ? std::optional<QString>(modelID) : std::nullopt;
    }
    // The strings count only for a model change; two changes of the same other kind are equal
    // whatever they hold.
    bool operator==(const SettingsChange& other) const {
        return kind == other.kind && (kind != Kind::model ||
                                      (modelID == other.modelID && modelLabel == other.modelLabel));
    }
};
