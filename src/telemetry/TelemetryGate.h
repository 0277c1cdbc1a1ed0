#pragma once

#include "telemetry/TelemetryDeployment.h"
#include "telemetry/TelemetryValue.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>
#include <string>

// Client-side evaluation of the remote feature flags: the one definition used by the telemetry
// flag and the search feature's flag.
namespace TelemetryGate {

inline constexpr const char* flag = "corvane-app-telemetry";

// One flag request. Without an e-mail it is a GET whose path carries the encoded context; with an
// e-mail it is a REPORT carrying the context as its JSON body, so the address never holds the
// e-mail (proxies and access logs keep addresses).
struct Request {
    QUrl url;
    QByteArray method; // "GET" or "REPORT"
    QByteArray body;   // empty for GET
};

// The evaluation context: compact JSON, sorted keys, "/" written as "\/".
std::string context(const TelemetryDeployment& deployment, const QString& userID,
                    const std::optional<QString>& email);

// The request for the deployment and user; nullopt when no valid address can be formed.
std::optional<Request> evaluationRequest(const TelemetryDeployment& deployment,
                                         const QString& userID, const std::optional<QString>& email,
                                         const TelemetrySettings& settings);

// True when there is no answer yet or it is at least `lifetime` old.
bool expired(std::optional<TelemetryTime> checked, TelemetryTime now,
             std::chrono::seconds lifetime);

// The Boolean "value" of the flag in an answer body; false for anything unreadable.
bool enabled(const QString& flagKey, const QByteArray& body);

} // namespace TelemetryGate
