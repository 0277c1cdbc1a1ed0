#pragma once

#include "telemetry/TelemetrySettings.h"

#include <QString>
#include <optional>

// One of the service's four deployments, as telemetry and the remote flags address it.
struct TelemetryDeployment {
    QString clientSideID;
    QString segmentWriteKey;
    QString cell;
    QString env;   // "prod" or "qa"
    QString stack; // "external" or "internal"

    bool operator==(const TelemetryDeployment&) const = default;

    // The deployment of a web UI origin: spaces and tabs trimmed, trailing "/" removed, then an
    // exact match against the four known origins; nullopt for anything else.
    static std::optional<TelemetryDeployment>
    forOrigin(const std::optional<QString>& origin,
              const TelemetrySettings& settings = TelemetrySettings::standard());
};
