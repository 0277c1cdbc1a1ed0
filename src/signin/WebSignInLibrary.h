#pragma once

#include "signin/HiddenSignIn.h"
#include "signin/HiddenWebSignInSettings.h"

#include <QString>

// The hidden web sign-in from the module that carries the web engine. The engine's libraries and
// the GL context it makes as it loads would cost every start of the app, so the module is loaded
// only when a sign-in first asks for a driver; where it cannot load, there is no driver and the
// sign-in goes to the browser.
namespace WebSignInLibrary {

// The module of this copy of the app (InstallLayout::webSignInOf).
QString defaultPath();

HiddenSignIn::Factory factory(const QString& path = defaultPath(),
                              HiddenWebSignInSettings settings = {});

// The name of the module's entry: void(const HiddenWebSignInSettings&, HiddenSignIn::Factory&).
inline constexpr const char* entry = "corvane_web_sign_in_factory";

} // namespace WebSignInLibrary
