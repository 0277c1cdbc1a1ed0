/*
 * Turns events into the JSON body of a log upload: body builds an array by calling log for each
 * event, and log joins the event's own fields to the common fields of the context. Nothing here
 * changes the context, so a copy kept with a request can later be compared with the current one
 * through sameAccount.
 */
#include "telemetry/TelemetryContext.h"

#include <QStringList>
#include <cmath>

long long telemetryMilliseconds(TelemetryTime time) {
    // The double keeps the fraction of a finer clock: 1500 microseconds becomes 1.5 and rounds to
    // 2, where an integer cast would give 1.
    const std::chrono::duration<double, std::milli> ms = time.time_since_epoch();
    return std::llround(ms.count());
}

bool TelemetryContext::sameAccount(const std::optional<TelemetryContext>& current,
                                   const TelemetryContext& sender) {
    if (!current)
        return !sender.userID && !sender.deployment;
    // Only user and deployment count, so two spellings of an origin that lead to one deployment
    // are the same account.
    return current->userID == sender.userID && current->deployment == sender.deployment;
}

QString TelemetryContext::env() const {
    if (!released)
        return QStringLiteral("dev");
    return deployment ? deployment->env : QStringLiteral("prod");
}

Json TelemetryContext::log(const TelemetryEvent& event) const {
    Json record = Json::object();
    // The event's fields go in first, so a common field written below replaces one of the same
    // name.
    for (const auto& [name, value] : event.fields)
        record[name.toStdString()] = value.json();

    QString suffix;
    // An event "scan" with the text outcome "failed" gets the message "scan failed"; a missing or
    // non-text outcome leaves the bare name.
    if (auto it = event.fields.find(QStringLiteral("outcome")); it != event.fields.end()) {
        if (const QString* outcome = it->second.string())
            suffix = QLatin1Char(' ') + *outcome;
    }
    QStringList tags{QStringLiteral("env:") + env(), QStringLiteral("version:") + appVersion,
                     QStringLiteral("event:") + event.name};
    if (deployment) {
        tags << QStringLiteral("stack:") + deployment->stack;
        record["stack"] = Json(deployment->stack);
    }
    record["ddsource"] = Json(service);
    record["service"] = Json(service);
    record["ddtags"] = Json(tags.join(QLatin1Char(',')));
    record["status"] = Json(telemetryLevelText(event.level));
    record["message"] = Json(event.name + suffix);
    record["event"] = Json(event.name);
    record["timestamp"] = Json(telemetryMilliseconds(event.date));
    record["app_version"] = Json(appVersion);
    record["app_build"] = Json(appBuild);
    // The field name is what the services already index; on Linux it carries the kernel version.
    record["macos_version"] = Json(osVersion);
    record["session_id"] = Json(sessionID);
    if (origin)
        record["corvane_ui_url"] = Json(*origin);
    if (userID)
        record["usr"] = Json::object({{"id", Json(*userID)}});
    return record;
}

std::optional<QByteArray> TelemetryContext::body(const std::vector<TelemetryEvent>& events) const {
    Json records = Json::array();
    for (const TelemetryEvent& event : events)
        records.push(log(event));
    try {
        return QByteArray::fromStdString(records.write());
    } catch (const JsonError&) {
        // The array is written in one go, so one record that cannot be written costs the whole
        // batch its body.
        return std::nullopt;
    }
}
