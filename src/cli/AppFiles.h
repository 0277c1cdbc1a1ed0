#pragma once

#include "platform/Environment.h"

#include <QString>

// The application's state directory.
namespace AppFiles {

// $PELM_CORVANE_STATE_DIR when it is absolute, else Pelm/Corvane/App in the XDG data folder
// ($XDG_DATA_HOME when absolute, else ~/.local/share). Creates nothing; never fails.
QString directory(const QString& home, const Environment& environment);
// The same for the application's own environment.
QString directory(const QString& home);

} // namespace AppFiles
