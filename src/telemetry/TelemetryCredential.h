#pragma once

#include "telemetry/TelemetrySettings.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// The log-intake endpoint and the key sent with it.
struct TelemetryCredential {
    QUrl intake;
    QString key;

    bool operator==(const TelemetryCredential&) const = default;

    // The internal stack uses the server-side intake with the ingest key (none without a key);
    // every other stack, and no stack, the browser intake with the public client token. The key
    // function is called only for the internal stack.
    static std::optional<TelemetryCredential>
    forStack(const std::optional<QString>& stack,
             const std::function<std::optional<QString>()>& ingestKey,
             const TelemetrySettings& settings);
};

// The internal log-intake key. It is never built in: it comes from the setting
// "TelemetrySettings/ingestKey", and only a 32-character lower-case hexadecimal text counts.
namespace IngestKey {
std::optional<QString> load(const TelemetrySettings& settings);
bool wellFormed(const QString& key);
} // namespace IngestKey

// The once-per-process lookup of the ingest key.
struct IngestKeyLookup {
    bool attempted = false;
    std::optional<QString> value;

    void loadOnce(const std::function<std::optional<QString>()>& loader) {
        if (attempted)
            return;
        attempted = true;
        value = loader();
    }
};
