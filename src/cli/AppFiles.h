#pragma once

#include <QString>
#include <map>

// The application's state directory.
namespace AppFiles {

// $PELM_CORVANE_STATE_DIR when it is absolute, else Pelm/Corvane/App in the XDG data folder
// ($XDG_DATA_HOME when absolute, else ~/.local/share). Creates nothing; never fails.
QString directory(const QString& home, const std::map<QString, QString>& environment);
// The same for the application's own environment.
QString directory(const QString& home);

} // namespace AppFiles
