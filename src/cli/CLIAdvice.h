#pragma once

#include "platform/Clock.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>
#include <qcorotask.h>

class Scheduler;

// What to tell a user whose Pelm CLI is missing or too old, in a build that cannot install or
// update it (its installer has no pinned digest): what is wrong, what to do about it, and the
// command line that points Corvane at a CLI elsewhere. The sign-in page, the agent step and the
// panel's CLI card say it alike.
namespace CLIAdvice {

struct Words {
    QString problem;
    QString help;
    // A command line the help ends on, on a line of its own; may be empty.
    QString command;
    bool operator==(const Words&) const = default;
};

// Where the CLI is looked for: the CLI named at launch (`--cli`), the folders searched besides
// the PATH, and the maker's website (its host; empty: "the Pelm website").
struct Search {
    std::optional<QString> override;
    QStringList folders;
    QString website;
};

// How long a button that looks for the CLI again shows it is at work, however soon the look
// ends: one that ends at once would show no sign of having run.
inline constexpr std::chrono::milliseconds lookBusy{600};
// Waits out what is left of lookBusy since `started`, on the steady clock: a wall clock set back
// does not stretch it.
QCoro::Task<void> lookBusySince(const Clock& clock, Scheduler& scheduler, SteadyTime started);

// The folders the CLI is looked for in besides the login shell's PATH, the home folder
// written "~".
QStringList folders(const QString& home);
// No CLI was found; `retry` names the button that looks again.
Words missing(const Search& search, const QString& retry);
// The CLI at `path` lacks what Corvane needs.
Words outdated(const QString& path, const QString& website, const QString& retry);

} // namespace CLIAdvice
