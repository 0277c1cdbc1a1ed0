#pragma once

#include "policy/PolicySnapshot.h"

#include <QStringList>
#include <QUrl>

class Companion;

// Puts the command bar into service while the search feature is on: its flag (the managed
// policy, then the launch argument --corvane-search on|off, then the user default
// "CorvaneSearchFlag"; the remote flag is not part of this build and counts as off) and the
// user's own opt-in both. Main thread only.
namespace CommandBarWiring {

// The flag's local part: none when it falls to the remote flag.
std::optional<bool> localFlag(const PolicySnapshot& policy, const QStringList& arguments,
                              const std::optional<QString>& stored);

// Follows the model's search switch from now on.
void attach(Companion& companion);
// Installs or takes the bar out of service as the flag and the opt-in say now.
void apply();
bool searchOn();
void open(const QUrl& link);

} // namespace CommandBarWiring
