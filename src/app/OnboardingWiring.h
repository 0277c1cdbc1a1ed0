#pragma once

#include "app/MenuController.h"

#include <memory>

class MenuBar;
class OnboardingController;

// The delegate's onboarding: the first-run window at launch, "Onboard Again" and the
// connectors-only window of the panel's "Connectors" row, each one controller at a time over
// the app's menu bar, login item and background agent. Main thread only.
namespace OnboardingWiring {

// Sets the delegate's onboarding parts.
void wire(MenuController::Parts& parts, std::unique_ptr<MenuBar>& menuBar);
// The controller of the window up now, if any.
OnboardingController* current();

} // namespace OnboardingWiring
