#pragma once

#include <QString>

// The app's one identifier. The names derived from it (the settings file, the status item, the
// login item's entry and unit, the desktop entry, the managed-policy domain) start from here.
namespace AppIdentity {

inline const QString bundleID = QStringLiteral("com.pelm.corvane.menu-bar");

} // namespace AppIdentity
