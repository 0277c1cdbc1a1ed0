#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The switches `corvane` takes, and what is wrong with a command line that uses them otherwise:
// an unknown switch, a switch without the value it needs, a word that is neither a switch nor a
// corvane: link. The words after a tool or preview mode's switch are that mode's own.
namespace LaunchSwitches {

// The synopsis, as --help and a wrong use print it.
extern const char* const synopsis;
// What --help prints after the synopsis.
extern const char* const description;

// The whole argument list, program path first; none when every word is in its place.
std::optional<QString> problem(const QStringList& arguments);

} // namespace LaunchSwitches
