#include "companion/Companion.h"

// The panel's transient state lives with the harness engine and the restart controller, which
// announce each change; these are the panel's ways of writing it.

void Companion::setExtensionMode(const std::optional<QString>& mode) {
    harnessActions().setExtensionMode(mode);
}

void Companion::setActiveHover(const std::optional<QString>& key) {
    harnessActions().setActiveHover(key);
}

void Companion::resetPanelForCloseAll() {
    HarnessActions& engine = harnessActions();
    engine.setExtensionMode(std::nullopt);
    engine.dismissConfirmation();
    engine.setConfirmingSignOut(false);
    engine.setActiveHover(std::nullopt);
}

void Companion::resetPanelAfterClose() {
    HarnessActions& engine = harnessActions();
    engine.setExtensionMode(std::nullopt);
    engine.dismissConfirmation();
    restarts_->dismissConfirmations();
    engine.setConfirmingSignOut(false);
}
