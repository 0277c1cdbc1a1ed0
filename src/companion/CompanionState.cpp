/*
 * Announcing a field first drops the memos computed from it and then emits changed, so a listener
 * that reads back during the signal finds no outdated memo. The derived values are worked out on
 * each call from the harness actions, the selection, the usage state and the settings, with time
 * taken from the model's own now() and calendar(). The telemetry class at the end forwards to the
 * process-wide Telemetry, and a silent subclass stands behind the same reference type.
 */
#include "cli/CLIWorker.h"
#include "cli/LiquidGlass.h"
#include "companion/Companion.h"
#include "telemetry/Telemetry.h"

// Observers of published values, the announcements, and the values derived from the state.

void Companion::announce(Field field) {
    // Until constructed_ is set the memo step is skipped, but changed is emitted all the same.
    if (constructed_)
        observe(field);
    emit changed(field);
}

void Companion::announce(const std::vector<Field>& fields) {
    for (Field field : fields)
        announce(field);
}

// Memo tables never outlive the data they were computed from.
void Companion::observe(Field field) {
    memos_.forget(field);
}

std::vector<Harness> Companion::displayHarnesses() const {
    std::vector<Harness> shown;
    for (const Harness& h : harnessActions_->harnesses())
        if (h.installed || h.connected)
            shown.push_back(h);
    return shown;
}

bool Companion::rangeSettled() const {
    // Settled once there is no default-range probe to wait for.
    return selection_->pickedRange() || usage_.defaultRangeDecided || !canRead();
}

bool Companion::useLiquidGlass() const {
    return LiquidGlass::isActive(settings_->glassEnabled(), LiquidGlass::osSupported(),
                                 LiquidGlass::compiledIn);
}

// Positive for a past time, negative for a future one: 90,000 ms ago gives 90.0. An invalid time
// gives 1e18, so something that was never read compares as older than a refresh limit and counts
// as due.
double Companion::secondsSince(const QDateTime& then) const {
    if (!then.isValid())
        return 1e18; // the distant past
    return double(then.msecsTo(now())) / 1000.0;
}

void Companion::setHistoryRange(const HistoryRange& range) {
    selection_->setHistoryRange(range);
}

// The key depends on the clock as well as the range, so a read that suspends takes it once at the
// start and carries it along instead of asking again after the wait.
Companion::Key Companion::keyOf(const HistoryRange& range) const {
    return range.key(now(), calendar());
}

bool Companion::choosesWorkloads(const QString& harness) {
    static const QStringList ids{QStringLiteral("claude-code"), QStringLiteral("codex"),
                                 QStringLiteral("opencode"), QStringLiteral("pi"),
                                 QStringLiteral("hermes")};
    return ids.contains(harness);
}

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
    Telemetry::shared().setEnabled(on);
}

CompanionTelemetry& CompanionTelemetry::shared() {
    static CompanionTelemetry recorder;
    return recorder;
}

namespace {
// The base class methods do record, so a method added there needs an empty override here too, or
// the silent recorder would pass it on to Telemetry.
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
