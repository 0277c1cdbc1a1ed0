/*
 * Chooses the address and key for a log upload from the deployment's stack and the settings. The
 * ingest key reaches forStack through a callback, and load hands that key out only after
 * wellFormed has accepted it.
 */
#include "telemetry/TelemetryCredential.h"

std::optional<TelemetryCredential>
TelemetryCredential::forStack(const std::optional<QString>& stack,
                              const std::function<std::optional<QString>()>& ingestKey,
                              const TelemetrySettings& settings) {
    if (stack && *stack == QLatin1String("internal")) {
        const std::optional<QString> key = ingestKey();
        const std::optional<QUrl> intake = settings.logsIntake();
        if (!key || !intake)
            return std::nullopt;
        return TelemetryCredential{*intake, *key};
    }
    const std::optional<QUrl> intake = settings.browserIntake();
    if (!intake)
        return std::nullopt;
    // The client token is passed on as the settings hold it; only a missing address stops this
    // branch.
    return TelemetryCredential{*intake, settings.clientToken};
}

namespace IngestKey {

bool wellFormed(const QString& key) {
    // An empty key fails here; the loop alone would accept it.
    if (key.size() != 32)
        return false;
    for (QChar c : key) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    }
    return true;
}

std::optional<QString> load(const TelemetrySettings& settings) {
    if (settings.ingestKey && wellFormed(*settings.ingestKey))
        return settings.ingestKey;
    return std::nullopt;
}

} // namespace IngestKey
