#pragma once

#include "sessions/SettingsChanges.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The card that says why a session or a desktop app needs a restart: when the settings changed
// (relative to the moment it is drawn), what that means for it, and what a restart does.
struct RestartReasonCard {
    static inline const QString title = QStringLiteral("Needs a restart");

    // Empty without a recorded change.
    QString when;
    QString reason;
    QString effect;

    // From the agent's terminal stamp and the session's restart effect.
    static RestartReasonCard session(const std::optional<SettingsChanges::Stamp>& stamp,
                                     const QString& effect, const QDateTime& now);
    // From the agent's desktop stamp; `connectionUpdate`: the CLI changed the agent's connection
    // settings after the app was launched.
    static RestartReasonCard desktop(const std::optional<SettingsChanges::Stamp>& stamp,
                                     bool connectionUpdate, const QString& appName,
                                     const QDateTime& now);
    // The stamp's headline, or what stands in for it without one.
    static QString what(const std::optional<SettingsChanges::Stamp>& stamp);
};
