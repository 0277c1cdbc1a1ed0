#include "companion/Companion.h"
#include "platform/UserDefaults.h"
#include "telemetry/TelemetryPolicy.h"
#include "telemetry/TelemetryPreference.h"

// The user settings of the model: each starts from a user default or the managed policy and,
// when assigned, writes itself back to the settings store it was given (the preview has none and
// keeps them in memory only).

namespace {
const QString hapticsKey = QStringLiteral("hapticsEnabled");
const QString searchKey = QStringLiteral("corvaneSearchEnabled");
} // namespace

void Companion::readSettings() {
    UserDefaults defaults = UserDefaults::standard();
    statusDisplay_ = StatusDisplays::restored(
        defaults.stringValue(QString::fromUtf8(StatusDisplays::defaultsKey)));
    // A value of the wrong type counts as on.
    hapticsEnabled_ = defaults.boolValue(hapticsKey).value_or(true);
    telemetryAllowed_ = TelemetryPreference::isAllowed(TelemetryPolicy::current());
    telemetryEnabled_ = TelemetryPreference::isEnabled(defaults);
    searchEnabled_ = defaults.boolValue(searchKey).value_or(false);
    searchShortcut_ = SearchShortcut::stored(defaults);
    searchAvailable_ = false;
    glassEnabled_ = true;
}

void Companion::setStatusDisplay(StatusDisplay mode) {
    publish(Field::statusDisplay, statusDisplay_, mode);
    if (auto defaults = services_.settingsStore())
        defaults->setString(QString::fromUtf8(StatusDisplays::defaultsKey),
                            StatusDisplays::rawValue(mode));
}

void Companion::setHapticsEnabled(bool on) {
    publish(Field::hapticsEnabled, hapticsEnabled_, on);
    if (auto defaults = services_.settingsStore())
        defaults->setBool(hapticsKey, on);
}

void Companion::setTelemetryEnabled(bool on) {
    publish(Field::telemetryEnabled, telemetryEnabled_, on);
    if (auto defaults = services_.settingsStore())
        TelemetryPreference::setEnabled(on, *defaults);
    services_.telemetry->setEnabled(on);
}

void Companion::setSearchEnabled(bool on) {
    publish(Field::searchEnabled, searchEnabled_, on);
    if (auto defaults = services_.settingsStore())
        defaults->setBool(searchKey, on);
}

void Companion::setTelemetryAllowed(bool allowed) {
    publish(Field::telemetryAllowed, telemetryAllowed_, allowed);
}

void Companion::setSearchAvailable(bool available) {
    publish(Field::searchAvailable, searchAvailable_, available);
}

bool Companion::setSearchShortcut(const std::optional<SearchShortcut>& shortcut) {
    if (!services_.setSearchShortcut(shortcut))
        return false;
    publish(Field::searchShortcut, searchShortcut_, shortcut);
    return true;
}

void Companion::setGlassEnabled(bool on) {
    publish(Field::glassEnabled, glassEnabled_, on);
}

void Companion::setSearch(bool wanted) {
    QString outcome;
    if (!wanted || !services_.searchNeedsSetup()) {
        setSearchEnabled(wanted);
        outcome = wanted ? QStringLiteral("on") : QStringLiteral("off");
    } else {
        // Turning on before the setup was ever finished opens the setup window; it turns the
        // switch on itself when it finishes.
        services_.openSearchSetup();
        outcome = QStringLiteral("setup_opened");
    }
    services_.telemetry->event(
        QStringLiteral("corvane_search"),
        {{QStringLiteral("wanted"), TelemetryValue(wanted)},
         {QStringLiteral("enabled"), TelemetryValue(searchAvailable_ && searchEnabled_)},
         {QStringLiteral("outcome"), TelemetryValue(outcome)}},
        TelemetryLevel::info);
}
