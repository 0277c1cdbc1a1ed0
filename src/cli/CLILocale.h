#pragma once

#include <QString>
#include <map>

// Every CLI child runs in a UTF-8 locale.
namespace CLILocale {

// "en_US.UTF-8" where that locale is generated on this machine, else "C.UTF-8", which every
// glibc system carries.
QString utf8();

// The variables to add (at most LC_ALL) to the environment built so far.
std::map<QString, QString> environment(const std::map<QString, QString>& existing);

} // namespace CLILocale
