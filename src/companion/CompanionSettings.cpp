#include "companion/Companion.h"

// The settings switches whose change reaches beyond the settings store: the telemetry recorder,
// the search shortcut's registration and the search setup.

void Companion::setTelemetryEnabled(bool on) {
    settings_->setTelemetryEnabled(on);
    services_.telemetry->setEnabled(on);
}

bool Companion::setSearchShortcut(const std::optional<SearchShortcut>& shortcut) {
    if (!services_.setSearchShortcut(shortcut))
        return false;
    settings_->setSearchShortcut(shortcut);
    return true;
}

void Companion::setSearch(bool wanted) {
    QString outcome;
    if (!wanted || !services_.searchNeedsSetup()) {
        settings_->setSearchEnabled(wanted);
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
         {QStringLiteral("enabled"),
          TelemetryValue(settings_->searchAvailable() && settings_->searchEnabled())},
         {QStringLiteral("outcome"), TelemetryValue(outcome)}},
        TelemetryLevel::info);
}
