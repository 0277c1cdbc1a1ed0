/*
 * Forwards static calls to one shared recorder and shapes the fields of the more structured events
 * on the way. The builders outcome(), hiddenSignInEvent() and commandBarFields() only compute
 * fields and a level, without touching the recorder; the calls that report them pass the result to
 * event() or eventAfterIdentify(). Those two differ in whether the event waits for the next
 * identify.
 */
#include "telemetry/Telemetry.h"

#include "platform/Clock.h"
#include "platform/Scheduler.h"

#include <cmath>

// The static's initialiser runs once, even if two threads make the first call together.
TelemetryRecorder& Telemetry::shared() {
    // Never destroyed: its queue outlives every static destructor.
    static TelemetryRecorder* recorder = new TelemetryRecorder(
        TelemetryRecorder::Environment{TelemetryQueue::serial(QStringLiteral("telemetry")),
                                       &Clock::system(), &Scheduler::mainThread()});
    return *recorder;
}

void Telemetry::event(const QString& name, const TelemetryFields& fields, TelemetryLevel level) {
    shared().event(name, fields, level);
}

void Telemetry::eventAfterIdentify(const QString& name, const TelemetryFields& fields,
                                   TelemetryLevel level) {
    shared().eventAfterIdentify(name, fields, level);
}

void Telemetry::count(const QString& name) {
    shared().count(name);
}

void Telemetry::identify(const std::optional<QString>& userID, const std::optional<QString>& email,
                         const std::optional<QString>& origin, bool authenticated) {
    shared().identify(userID, email, origin, authenticated);
}

void Telemetry::identify(const std::optional<AccountStatus>& status) {
    if (!status) {
        identify(std::nullopt, std::nullopt, std::nullopt, false);
        return;
    }
    // A status without a user still passes on its email, origin and authenticated flag; just the
    // id is left empty.
    identify(status->user ? status->user->id : std::nullopt, status->email(), status->origin,
             status->authenticated);
}

// Takes the fields by value, so the caller's map stays unchanged, and replaces an "outcome" the
// caller may have set. No error gives "ok"; a cancellation is no failure, so it stays at info
// level and adds no error fields.
Telemetry::Outcome Telemetry::outcome(TelemetryFields fields,
                                      const std::optional<TelemetryFailure>& error) {
    if (!error) {
        fields.insert_or_assign(QStringLiteral("outcome"), "ok");
        return {std::move(fields), TelemetryLevel::info};
    }
    if (error->kind == TelemetryFailure::Kind::cancelled) {
        fields.insert_or_assign(QStringLiteral("outcome"), "cancelled");
        return {std::move(fields), TelemetryLevel::info};
    }
    fields.insert_or_assign(QStringLiteral("outcome"), "failed");
    // The failure's fields are written last and win over caller fields of the same name: a
    // caller's "code" gives way to a "code" from the failure.
    for (auto& [key, value] : error->fields())
        fields.insert_or_assign(key, value);
    return {std::move(fields), TelemetryLevel::error};
}

void Telemetry::result(const QString& name, const TelemetryFields& fields,
                       const std::optional<TelemetryFailure>& error) {
    Outcome built = outcome(fields, error);
    event(name, built.fields, built.level);
}

void Telemetry::resultAfterIdentify(const QString& name, const TelemetryFields& fields,
                                    const std::optional<TelemetryFailure>& error) {
    // Built exactly as in result(); only the hand-over differs.
    Outcome built = outcome(fields, error);
    eventAfterIdentify(name, built.fields, built.level);
}

Telemetry::Outcome Telemetry::hiddenSignInEvent(const TelemetrySignInSummary& summary) {
    TelemetryFields fields{
        {QStringLiteral("attempt"), summary.attempt},
        {QStringLiteral("outcome"), summary.outcome},
        {QStringLiteral("reason"), summary.reason},
        {QStringLiteral("last_state"), summary.lastState},
        {QStringLiteral("states"), telemetryPrefix(summary.statesText)},
        {QStringLiteral("elapsed_ms"),
         static_cast<long long>(std::trunc(summary.elapsedSeconds * 1000))},
        {QStringLiteral("access_pass"), summary.accessPass},
        {QStringLiteral("consent_retried"), summary.consentRetried},
        {QStringLiteral("views"), summary.views},
        {QStringLiteral("page_marks"), summary.pageMarks},
    };
    // Handing over to the browser is the one outcome raised to a warning; others, whatever their
    // text, are info.
    const TelemetryLevel level =
        summary.outcome == QLatin1String("browser") ? TelemetryLevel::warn : TelemetryLevel::info;
    return {std::move(fields), level};
}

void Telemetry::hiddenSignIn(const TelemetrySignInSummary& summary) {
    Outcome built = hiddenSignInEvent(summary);
    eventAfterIdentify(QStringLiteral("hidden_sign_in"), built.fields, built.level);
}

// The action is set last, so an "action" already in the fields is replaced.
TelemetryFields Telemetry::commandBarFields(const QString& action, TelemetryFields fields) {
    fields.insert_or_assign(QStringLiteral("action"), action);
    return fields;
}

void Telemetry::commandBar(const QString& action, const TelemetryFields& fields,
                           TelemetryLevel level) {
    event(QStringLiteral("command_bar"), commandBarFields(action, fields), level);
}
