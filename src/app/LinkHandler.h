#pragma once

#include "platform/AppIdentity.h"

#include <QString>

// Registers this copy of the app as the desktop's handler of corvane:// links: a desktop entry
// in the user's applications folder (an installed copy has its own), and the default for the
// scheme when none is chosen yet.
namespace LinkHandler {

inline const QString desktopFileName = AppIdentity::bundleID + QStringLiteral(".desktop");

QString desktopEntry(const QString& executable);
// Writes the entry (only over an entry of ours; an installed copy instead removes one of ours
// that would hide its own) and sets the default once; false on failure.
bool ensureRegistered(const QString& executable, const QString& dataHome,
                      const QString& configHome);

} // namespace LinkHandler
