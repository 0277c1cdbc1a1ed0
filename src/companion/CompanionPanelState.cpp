#include "companion/Companion.h"

// The panel's close reaches several owners of its transient state: the panel state, the agent
// switch's confirmation and the restart confirmations.

void Companion::resetPanelForCloseAll() {
    panel_->setExtensionMode(std::nullopt);
    harnessActions_->dismissConfirmation();
    panel_->setConfirmingSignOut(false);
    panel_->setActiveHover(std::nullopt);
}

void Companion::resetPanelAfterClose() {
    panel_->setExtensionMode(std::nullopt);
    harnessActions_->dismissConfirmation();
    restarts_->dismissConfirmations();
    panel_->setConfirmingSignOut(false);
}
