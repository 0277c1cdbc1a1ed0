/*
 * Builds the request that asks for a user's flags and reads the answer. evaluationRequest wraps
 * the JSON from context in a GET or a REPORT, and enabled picks one flag out of the reply. Nothing
 * is kept between calls: the caller holds the time of the last answer and passes it to expired.
 */
#include "telemetry/TelemetryGate.h"

namespace TelemetryGate {

std::string context(const TelemetryDeployment& deployment, const QString& userID,
                    const std::optional<QString>& email) {
    Json user = Json::object({{"key", Json(userID)}});
    if (email && !email->isEmpty())
        user["email"] = Json(*email);
    // The cell is needed as the deployment's key because two deployments can share a client-side
    // ID.
    Json context = Json::object({
        {"kind", Json("multi")},
        {"user", user},
        {"deployment", Json::object({{"key", Json(deployment.cell)}})},
    });
    return context.write();
}

std::optional<Request> evaluationRequest(const TelemetryDeployment& deployment,
                                         const QString& userID, const std::optional<QString>& email,
                                         const TelemetrySettings& settings) {
    const QString base = QStringLiteral("/sdk/evalx/") + deployment.clientSideID;
    // An empty e-mail counts as none, the same test as in context, so a REPORT is used exactly
    // when the context holds an e-mail.
    if (email && !email->isEmpty()) {
        auto url = settings.flagEndpoint(base + QStringLiteral("/context"));
        if (!url)
            return std::nullopt;
        return Request{*url, "REPORT",
                       QByteArray::fromStdString(context(deployment, userID, email))};
    }
    // The URL-safe alphabet avoids "/" and "+"; a "/" from plain Base64 would split the last path
    // segment.
    const QByteArray encoded =
        QByteArray::fromStdString(context(deployment, userID, std::nullopt))
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    auto url =
        settings.flagEndpoint(base + QStringLiteral("/contexts/") + QString::fromLatin1(encoded));
    if (!url)
        return std::nullopt;
    return Request{*url, "GET", {}};
}

bool expired(std::optional<TelemetryTime> checked, TelemetryTime now,
             std::chrono::seconds lifetime) {
    if (!checked)
        return true;
    return now - *checked >= lifetime;
}

bool enabled(const QString& flagKey, const QByteArray& body) {
    try {
        const Json answer = Json::parse(std::string_view(body.constData(), body.size()));
        const Json* flag = answer.find(flagKey.toStdString());
        if (!flag || !flag->isObject())
            return false;
        const Json* value = flag->find("value");
        // Only a JSON true turns the flag on; the text "true" or the number 1 leaves it off.
        return value && value->isBool() && value->toBool();
    } catch (const JsonError&) {
        return false;
    }
}

} // namespace TelemetryGate
