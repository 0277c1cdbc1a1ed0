/*
 * Lays stored overrides over the shipped defaults and turns the resulting origins into request
 * addresses. Loading accepts whatever string is stored; an unusable origin shows up only when an
 * endpoint is asked for, because every endpoint method goes through telemetryEndpoint and passes
 * on its nullopt.
 */
#include "telemetry/TelemetrySettings.h"

#include "cli/Wire.h"
#include "platform/UserDefaults.h"

#include <QRegularExpression>

std::optional<QUrl> telemetryEndpoint(const QString& origin, const QString& path) {
    QString base = origin.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (!Wire::originURL(base))
        return std::nullopt;
    // The joined address is parsed again because the path comes from the caller: a "?" or "#" in
    // it would start a query or fragment, and the result is then nullopt.
    const QUrl url(base + path, QUrl::StrictMode);
    if (!url.isValid() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    return url;
}

TelemetrySettings TelemetrySettings::load(const UserDefaults& defaults) {
    TelemetrySettings settings;
    const auto read = [&](const char* name, QString& field) {
        // A missing entry leaves the field at its default, so one setting can be overridden alone.
        if (auto stored = defaults.stringValue(QStringLiteral("%1/%2").arg(group, name)))
            field = *stored;
    };
    read("flagOrigin", settings.flagOrigin);
    read("logsIntakeOrigin", settings.logsIntakeOrigin);
    read("browserIntakeOrigin", settings.browserIntakeOrigin);
    read("analyticsOrigin", settings.analyticsOrigin);
    read("clientToken", settings.clientToken);
    read("segmentProductionKey", settings.segmentProductionKey);
    read("segmentQAKey", settings.segmentQAKey);
    read("productionClientSideID", settings.productionClientSideID);
    read("qaClientSideID", settings.qaClientSideID);
    read("productionOrigin", settings.productionOrigin);
    read("internalOrigin", settings.internalOrigin);
    read("qaOrigin", settings.qaOrigin);
    read("internalQAOrigin", settings.internalQAOrigin);
    // Read apart from the others because the field is optional: without an entry it stays nullopt
    // instead of becoming an empty string.
    if (auto key = defaults.stringValue(QStringLiteral("%1/ingestKey").arg(group)))
        settings.ingestKey = *key;
    return settings;
}

TelemetrySettings TelemetrySettings::standard() {
    return load(UserDefaults::standard());
}

std::optional<QUrl> TelemetrySettings::flagEndpoint(const QString& path) const {
    return telemetryEndpoint(flagOrigin, path);
}

std::optional<QUrl> TelemetrySettings::logsIntake() const {
    return telemetryEndpoint(logsIntakeOrigin, QStringLiteral("/api/v2/logs"));
}

std::optional<QUrl> TelemetrySettings::browserIntake() const {
    return telemetryEndpoint(browserIntakeOrigin, QStringLiteral("/api/v2/logs"));
}

std::optional<QUrl> TelemetrySettings::batchURL() const {
    return telemetryEndpoint(analyticsOrigin, QStringLiteral("/v1/batch"));
}
