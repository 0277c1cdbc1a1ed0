/*
 * Passes telemetry calls on to the process-wide Telemetry and offers two shared recorders behind
 * one base type: one that forwards and one that discards. Code that reports can therefore call
 * whichever it was given without testing whether recording is wanted.
 */
#include "companion/CompanionServices.h"

#include "telemetry/Telemetry.h"

void CompanionTelemetry::event(const QString& name, const TelemetryFields& fields,
                               TelemetryLevel level) {
    Telemetry::event(name, fields, level);
}
void CompanionTelemetry::count(const QString& name) {
    Telemetry::count(name);
}
void CompanionTelemetry::result(const QString& name, const TelemetryFields& fields,
                                const std::optional<TelemetryFailure>& error) {
    Telemetry::result(name, fields, error);
}
void CompanionTelemetry::identify(const std::optional<QString>& userID,
                                  const std::optional<QString>& email,
                                  const std::optional<QString>& origin, bool authenticated) {
    Telemetry::identify(userID, email, origin, authenticated);
}
void CompanionTelemetry::setEnabled(bool on) {
    // This switches the shared Telemetry instance, so it reaches beyond the recorder it is called
    // on.
    Telemetry::shared().setEnabled(on);
}

CompanionTelemetry& CompanionTelemetry::shared() {
    static CompanionTelemetry recorder;
    return recorder;
}

namespace {
// Overrides every virtual call of the base. One added there without an override here would forward
// to the process-wide recorder.
class SilentTelemetry : public CompanionTelemetry {
public:
    void event(const QString&, const TelemetryFields&, TelemetryLevel) override {}
    void count(const QString&) override {}
    void result(const QString&, const TelemetryFields&,
                const std::optional<TelemetryFailure>&) override {}
    void identify(const std::optional<QString>&, const std::optional<QString>&,
                  const std::optional<QString>&, bool) override {}
    void setEnabled(bool) override {}
};
} // namespace

CompanionTelemetry& CompanionTelemetry::silent() {
    static SilentTelemetry recorder;
    return recorder;
}
