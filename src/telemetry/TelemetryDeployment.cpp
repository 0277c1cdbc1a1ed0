/*
 * Maps a web UI origin to the fixed set of IDs and labels that describe one deployment. The origin
 * is normalized and then compared in turn with the four origins of the settings, and the first
 * match decides.
 */
#include "telemetry/TelemetryDeployment.h"

#include "cli/CorvaneTarget.h"

std::optional<TelemetryDeployment>
TelemetryDeployment::forOrigin(const std::optional<QString>& origin,
                               const TelemetrySettings& settings) {
    if (!origin)
        return std::nullopt;
    const QString key = CorvaneTarget::normalized(*origin);
    // Without this return an empty key would match a configured origin that is itself empty.
    if (key.isEmpty())
        return std::nullopt;
    const QString prod = QStringLiteral("prod");
    const QString qa = QStringLiteral("qa");
    const QString external = QStringLiteral("external");
    const QString internal = QStringLiteral("internal");
    // The configured origins are compared as they stand, so they must already be in normalized
    // form. This deployment and the internal one share client-side ID and Segment key; only cell
    // and stack tell them apart.
    if (key == settings.productionOrigin)
        return TelemetryDeployment{settings.productionClientSideID, settings.segmentProductionKey,
                                   QStringLiteral("prod-voz-ozizava"), prod, external};
    if (key == settings.internalOrigin)
        return TelemetryDeployment{settings.productionClientSideID, settings.segmentProductionKey,
                                   QStringLiteral("prod-corvane-internal"), prod, internal};
    if (key == settings.qaOrigin)
        return TelemetryDeployment{settings.qaClientSideID, settings.segmentQAKey,
                                   QStringLiteral("qa-voz-ozizava"), qa, external};
    if (key == settings.internalQAOrigin)
        return TelemetryDeployment{settings.qaClientSideID, settings.segmentQAKey,
                                   QStringLiteral("qa-corvane-internal"), qa, internal};
    return std::nullopt;
}
