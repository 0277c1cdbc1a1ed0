#pragma once

#include "app/MenuController.h"

#include <functional>

// The menu-bar app: one running copy with its delegate and event loop.
namespace AppMain {

// Lets a caller change the delegate's parts before launch (tests watch the app this way).
using Customize = std::function<void(MenuController::Parts&)>;

int run(int argc, char** argv, const Customize& customize = {});

} // namespace AppMain
