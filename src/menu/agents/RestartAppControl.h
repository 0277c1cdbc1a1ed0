#pragma once

#include "sessions/RestartCheck.h"
#include "sessions/SettingsChanges.h"

#include <QString>
#include <optional>
#include <set>

// The two-click restart of a desktop app that started before its agent's settings changed: in
// the app's own row of a restart group ("Confirm restart") and inline in the agent's row
// ("Confirm").
struct RestartAppControl {
    bool confirming = false;
    bool restarting = false;
    bool cardShown = false;
    QString linkTitle;
    QString label;
    QString hint;
    // The change desktop apps of the agent see only at launch.
    std::optional<SettingsChanges::Stamp> stamp;
    // The CLI changed the agent's connection settings after the app was launched.
    bool connectionUpdate = false;

    static RestartAppControl make(const DesktopAppRestart& app, const QString& confirmTitle,
                                  const std::optional<QString>& confirming,
                                  const std::set<QString>& restarting,
                                  const std::optional<QString>& hovered,
                                  const SettingsChanges::State& ledger);
};
