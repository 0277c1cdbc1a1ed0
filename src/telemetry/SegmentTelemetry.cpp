/*
 * Turns buffered telemetry events into one JSON batch and the HTTP request that carries it. Keys,
 * ids, names and timestamps come from small helpers that keep no state of their own; the anonymous
 * id and the account it belongs to live in UserDefaults. The batch starts with an optional
 * identify message, followed by one track message per event, all sharing the same context object.
 */
#include "telemetry/SegmentTelemetry.h"

#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>
#include <QUuid>

namespace SegmentTelemetry {

QString newID() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

// Gives no key without a credential, a context and its deployment. The deployment is required even
// for an unreleased build, which then takes its key from the settings instead.
std::optional<QString> writeKey(const std::optional<TelemetryContext>& context, bool hasCredential,
                                const TelemetrySettings& settings) {
    if (!hasCredential || !context || !context->deployment)
        return std::nullopt;
    if (!context->released)
        return settings.segmentQAKey;
    return context->deployment->segmentWriteKey;
}

// Puts the cell in front, so equal user ids in two cells give different keys: cell "a" and user
// "7" become "a:7".
QString accountKey(const QString& userID, const TelemetryDeployment& deployment) {
    return deployment.cell + QLatin1Char(':') + userID;
}

// HTTP Basic authentication with the write key as user name and an empty password. The colon must
// stay, as it separates the two: "abc" is encoded as "abc:", giving "Basic YWJjOg==".
QString authorizationHeader(const QString& writeKey) {
    return QStringLiteral("Basic ") +
           QString::fromLatin1((writeKey + QLatin1Char(':')).toUtf8().toBase64());
}

// Splits at underscores, skips empty parts and capitalises the rest, with "cli" and "ui" fully in
// upper case: "cli_sign_in" becomes "Corvane Desktop CLI Sign In".
QString eventName(const QString& name) {
    QStringList words;
    for (const QString& part : name.split(QLatin1Char('_'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("cli"))
            words << QStringLiteral("CLI");
        else if (part == QLatin1String("ui"))
            words << QStringLiteral("UI");
        else
            words << part.left(1).toUpper() + part.mid(1);
    }
    return QStringLiteral("Corvane Desktop ") + words.join(QLatin1Char(' '));
}

QString iso8601(TelemetryTime time) {
    // Rounds down to whole milliseconds, also for times before 1970. The Z in the format below is
    // literal text, so it is true only because the time is built in UTC.
    const auto ms = std::chrono::floor<std::chrono::milliseconds>(time.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc())
        .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

// Removes the stored account together with the old id, so the new id belongs to no account until
// anonymousID() records one.
QString rotateAnonymousID(UserDefaults& defaults) {
    const QString id = newID();
    defaults.setString(QString::fromLatin1(anonymousIDKey), id);
    defaults.remove(QString::fromLatin1(anonymousAccountKey));
    return id;
}

QString loadOrCreateAnonymousID(UserDefaults& defaults) {
    const auto stored = defaults.stringValue(QString::fromLatin1(anonymousIDKey));
    // An empty stored id counts as missing and is replaced.
    if (stored && !stored->isEmpty())
        return *stored;
    return rotateAnonymousID(defaults);
}

// Ties the anonymous id to one account. An id without an account is adopted by the first one asked
// for, so it stays the same across the first sign-in; the same account keeps its id; another
// account gets a new one. With id X and no account, "a:7" keeps X and is recorded, and a later
// "a:8" replaces X.
QString anonymousID(const QString& account, UserDefaults& defaults) {
    QString id = loadOrCreateAnonymousID(defaults);
    const QString accountKey = QString::fromLatin1(anonymousAccountKey);
    const QString stored = defaults.stringValue(accountKey).value_or(QString());
    if (!stored.isEmpty() && stored != account)
        id = rotateAnonymousID(defaults);
    else if (!stored.isEmpty())
        return id;
    // Reached for a first or a changed account. It must come after the rotation, which removes
    // this entry.
    defaults.setString(accountKey, account);
    return id;
}

namespace {

Json messageContext(const TelemetryContext& context) {
    Json message = Json::object({
        {"app", Json::object({{"name", Json("Pelm Corvane")},
                              {"version", Json(context.appVersion)},
                              {"build", Json(context.appBuild)}})},
        {"os", Json::object({{"name", Json(osName)}, {"version", Json(context.osVersion)}})},
        {"library", Json::object({{"name", Json(TelemetryContext::service)},
                                  {"version", Json(context.appVersion)}})},
    });
    if (context.origin)
        message["page"] =
            Json::object({{"url", Json(*context.origin)}, {"path", Json("/desktop")}});
    return message;
}

} // namespace

std::optional<QByteArray> batchBody(const TelemetryContext& context,
                                    const std::vector<TelemetryEvent>& events,
                                    const QString& anonymousID, bool includeIdentify,
                                    TelemetryTime now, const IDSource& ids) {
    // Built once and copied into each message of the batch.
    const Json shared = messageContext(context);
    Json batch = Json::array();
    // Without a user id the flag has no effect, as an identify message needs someone to name.
    if (includeIdentify && context.userID) {
        batch.push(Json::object({
            {"type", Json("identify")},
            {"messageId", Json(ids())},
            {"userId", Json(*context.userID)},
            {"anonymousId", Json(anonymousID)},
            {"traits", Json::object()},
            {"context", shared},
            {"timestamp", Json(iso8601(now))},
        }));
    }
    for (const TelemetryEvent& event : events) {
        Json properties = Json::object();
        for (const auto& [name, value] : event.fields)
            properties[name.toStdString()] = value.json();
        // Set after the event's own fields, so an event field with one of these names is
        // overwritten.
        properties["app_version"] = Json(context.appVersion);
        properties["app_build"] = Json(context.appBuild);
        properties["macos_version"] = Json(context.osVersion);
        properties["session_id"] = Json(context.sessionID);
        properties["env"] = Json(context.env());
        properties["level"] = Json(telemetryLevelText(event.level));
        if (context.deployment)
            properties["stack"] = Json(context.deployment->stack);
        if (context.origin)
            properties["corvane_ui_url"] = Json(*context.origin);
        // A track message carries the time the event happened, while the identify message and
        // "sentAt" carry the time the batch is built.
        Json track = Json::object({
            {"type", Json("track")},
            {"messageId", Json(ids())},
            {"event", Json(eventName(event.name))},
            {"anonymousId", Json(anonymousID)},
            {"properties", properties},
            {"context", shared},
            {"timestamp", Json(iso8601(event.date))},
        });
        if (context.userID)
            track["userId"] = Json(*context.userID);
        batch.push(std::move(track));
    }
    // With no events and no identify message there is nothing to send.
    if (batch.size() == 0)
        return std::nullopt;
    try {
        const Json body = Json::object({{"batch", batch}, {"sentAt", Json(iso8601(now))}});
        return QByteArray::fromStdString(body.write());
    } catch (const JsonError&) {
        // A batch that cannot be written as JSON gives the same empty answer as a batch without
        // messages.
        return std::nullopt;
    }
}

QNetworkRequest request(const QUrl& batchURL, const QString& writeKey) {
    QNetworkRequest request(batchURL);
    request.setTransferTimeout(60000);
    // Redirects are not followed, so the Authorization header goes to `batchURL` alone.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    request.setRawHeader("Authorization", authorizationHeader(writeKey).toUtf8());
    return request;
}

// All three conditions must hold: a gate that is still unknown refuses the retry just as a closed
// one does, and events sent for one account are not sent again under another.
bool shouldRetry(bool enabled, TelemetryBuffer::Gate gate,
                 const std::optional<TelemetryContext>& current, const TelemetryContext& sender) {
    return enabled && gate == TelemetryBuffer::Gate::on &&
           TelemetryContext::sameAccount(current, sender);
}

} // namespace SegmentTelemetry
