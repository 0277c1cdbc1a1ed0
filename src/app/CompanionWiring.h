#pragma once

#include "companion/CompanionHooks.h"
#include "companion/CompanionServices.h"

// What the real app gives the central model: the login item, the delegate's windows and quit,
// and the browser.
namespace CompanionWiring {

CompanionServices services();
CompanionHooks hooks();

} // namespace CompanionWiring
