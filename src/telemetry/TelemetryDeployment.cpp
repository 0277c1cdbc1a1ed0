#include "telemetry/TelemetryDeployment.h"

namespace {

QString trimmedOrigin(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t');
    };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    while (end > start && text[end - 1] == QLatin1Char('/'))
        --end;
    return text.mid(start, end - start);
}

} // namespace

std::optional<TelemetryDeployment>
TelemetryDeployment::forOrigin(const std::optional<QString>& origin,
                               const TelemetrySettings& settings) {
    if (!origin)
        return std::nullopt;
    const QString key = trimmedOrigin(*origin);
    if (key.isEmpty())
        return std::nullopt;
    const QString prod = QStringLiteral("prod");
    const QString qa = QStringLiteral("qa");
    const QString external = QStringLiteral("external");
    const QString internal = QStringLiteral("internal");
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
