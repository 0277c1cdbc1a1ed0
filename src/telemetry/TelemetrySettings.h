#pragma once

#include <QString>
#include <QUrl>
#include <optional>

class UserDefaults;

// Addresses and public client identifiers of the telemetry and flag services. None is wired into
// the code paths: each comes from here, with the shipped value as the default, and any of them can
// be replaced through the user defaults ("TelemetrySettings/<name>"). The internal log-intake key
// has no default and comes only from the setting "TelemetrySettings/ingestKey".
struct TelemetrySettings {
    // Service origins (https, or http on loopback); the request paths are fixed.
    QString flagOrigin = QStringLiteral("https://clientsdk.launchdarkly.com");
    QString logsIntakeOrigin = QStringLiteral("https://http-intake.logs.datadoghq.com");
    QString browserIntakeOrigin = QStringLiteral("https://browser-intake-datadoghq.com");
    QString analyticsOrigin = QStringLiteral("https://api.segment.io");

    // Public client identifiers, sent as the services ask; never logged.
    QString clientToken = QStringLiteral("tok4c1e9b7a2f05d83e6a9c4b17d2f08e5a");
    QString segmentProductionKey = QStringLiteral("Kd8wPz3RmN5bXq7tLc2VyG9hJs4FaQ6e");
    QString segmentQAKey = QStringLiteral("Tr5nWv2KpB8mZc6QsL3xD9gHe4Ry7UaJ");
    QString productionClientSideID = QStringLiteral("9c2d41f7ab03e85d6f1b47ca");
    QString qaClientSideID = QStringLiteral("3e8f07b2d915ca46e0b7f3d1");

    // The four web UI origins of the service's deployments; they must match the CLI bridge's table.
    QString productionOrigin = QStringLiteral("https://corvane.pelm.ai");
    QString internalOrigin = QStringLiteral("https://corvane.internal.pelm.ai");
    QString qaOrigin = QStringLiteral("https://corvane.qa.pelm.ai");
    QString internalQAOrigin = QStringLiteral("https://corvane-qa.internal.pelm.ai");

    // The server-side key of the internal log intake; a secret, held only in memory.
    std::optional<QString> ingestKey;

    // The defaults overridden by whatever the store holds.
    static TelemetrySettings load(const UserDefaults& defaults);
    // load() of the standard user defaults.
    static TelemetrySettings standard();

    // Endpoint addresses; nullopt when the origin is not an acceptable web origin.
    std::optional<QUrl> flagEndpoint(const QString& path) const;
    std::optional<QUrl> logsIntake() const;
    std::optional<QUrl> browserIntake() const;
    std::optional<QUrl> batchURL() const;

    static constexpr const char* group = "TelemetrySettings";
};

// An origin with the path put behind it; nullopt unless the origin is https (or http on loopback)
// without a user part.
std::optional<QUrl> telemetryEndpoint(const QString& origin, const QString& path);
