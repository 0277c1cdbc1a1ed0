#pragma once

#include "telemetry/TelemetryDeployment.h"
#include "telemetry/TelemetryValue.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// The common fields of every upload. userID, origin and deployment are set together by identify.
struct TelemetryContext {
    QString appVersion;
    QString appBuild;
    QString osVersion;
    QString sessionID;
    bool released = false;
    std::optional<QString> userID;
    std::optional<QString> origin;
    std::optional<TelemetryDeployment> deployment;

    static constexpr const char* service = "pelm-corvane-app";

    // "dev" for a build that is not released; else the deployment's env, "prod" without one.
    QString env() const;

    // One log-intake record of the event.
    Json log(const TelemetryEvent& event) const;
    // The log-intake body: the records as a compact JSON array with sorted keys.
    std::optional<QByteArray> body(const std::vector<TelemetryEvent>& events) const;

    bool operator==(const TelemetryContext&) const = default;

    // Whether a request sent under `sender` still belongs to the account now identified (none
    // current: only a request sent signed out does).
    static bool sameAccount(const std::optional<TelemetryContext>& current,
                            const TelemetryContext& sender);
};

// Milliseconds since 1970, rounded to the nearest (halves away from zero).
long long telemetryMilliseconds(TelemetryTime time);
