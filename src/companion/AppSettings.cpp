/*
 * Holds the app's switches in memory, loaded once from the user defaults and the policy and
 * changed through the setters. The setters for status display, haptics, telemetry and search write
 * to the store before they assign; the others only update the value held here. Each passes its
 * Field to assign along with the new value.
 */
#include "companion/AppSettings.h"

#include "policy/PolicyAccess.h"
#include "telemetry/TelemetryPolicy.h"
#include "telemetry/TelemetryPreference.h"

namespace {
const QString hapticsKey = QStringLiteral("hapticsEnabled");
const QString searchKey = QStringLiteral("corvaneSearchEnabled");
} // namespace

AppSettings::AppSettings(Store store, QObject* parent) : QObject(parent), store_(std::move(store)) {
    // Read from the user defaults even where nothing is written back: the preview shows the
    // user's own switches.
    UserDefaults defaults = UserDefaults::standard();
    statusDisplay_ = StatusDisplays::restored(
        defaults.stringValue(QString::fromUtf8(StatusDisplays::defaultsKey)));
    // A value of the wrong type counts as on.
    hapticsEnabled_ = defaults.boolValue(hapticsKey).value_or(true);
    telemetryAllowed_ = TelemetryPreference::isAllowed(TelemetryPolicy::current());
    // One snapshot answers both login questions, so the two flags cannot come from different
    // states of the policy.
    const PolicySnapshot policy = PolicyAccess::read();
    loginCanTurnOn_ = PolicyAccess::allows(PolicyAccess::Operation::login(true), policy);
    loginCanTurnOff_ = PolicyAccess::allows(PolicyAccess::Operation::login(false), policy);
    telemetryEnabled_ = TelemetryPreference::isEnabled(defaults);
    // Without a stored value search starts off, whereas haptics above starts on.
    searchEnabled_ = defaults.boolValue(searchKey).value_or(false);
    searchShortcut_ = SearchShortcut::stored(defaults);
}

// The constructor does not read this value and nothing here stores it; it changes only through
// this call.
void AppSettings::setLoginEnabled(bool on) {
    assign(Field::loginEnabled, loginEnabled_, on);
}

void AppSettings::setLoginPolicy(bool canTurnOn, bool canTurnOff) {
    // Both flags share one Field, so the first is stored plainly and is already in place when
    // assign handles the second.
    loginCanTurnOn_ = canTurnOn;
    assign(Field::loginPolicy, loginCanTurnOff_, canTurnOff);
}

void AppSettings::setStatusDisplay(StatusDisplay mode) {
    // The store may yield nothing, as in the preview: then nothing is written, yet the switch
    // still changes in memory.
    if (auto defaults = store_())
        defaults->setString(QString::fromUtf8(StatusDisplays::defaultsKey),
                            StatusDisplays::rawValue(mode));
    assign(Field::statusDisplay, statusDisplay_, mode);
}

void AppSettings::setHapticsEnabled(bool on) {
    if (auto defaults = store_())
        defaults->setBool(hapticsKey, on);
    assign(Field::hapticsEnabled, hapticsEnabled_, on);
}

void AppSettings::setTelemetryEnabled(bool on) {
    if (auto defaults = store_())
        TelemetryPreference::setEnabled(on, *defaults);
    assign(Field::telemetryEnabled, telemetryEnabled_, on);
}

void AppSettings::setSearchEnabled(bool on) {
    if (auto defaults = store_())
        defaults->setBool(searchKey, on);
    assign(Field::searchEnabled, searchEnabled_, on);
}

// Kept apart from the user's own telemetry switch, so a change in what is allowed leaves that
// choice as it was.
void AppSettings::setTelemetryAllowed(bool allowed) {
    assign(Field::telemetryAllowed, telemetryAllowed_, allowed);
}

void AppSettings::setSearchAvailable(bool available) {
    assign(Field::searchAvailable, searchAvailable_, available);
}

// The constructor restores the shortcut from the defaults, but this setter leaves them untouched.
void AppSettings::setSearchShortcut(const std::optional<SearchShortcut>& shortcut) {
    assign(Field::searchShortcut, searchShortcut_, shortcut);
}

void AppSettings::setGlassEnabled(bool on) {
    assign(Field::glassEnabled, glassEnabled_, on);
}
