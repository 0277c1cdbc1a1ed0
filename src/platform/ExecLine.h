#pragma once

#include <QString>
#include <QStringList>

// Command lines that other programs parse back into arguments: the Exec key of a desktop entry
// and the ExecStart line of a systemd unit. A path with spaces, quotes, "$" or "%" must come back
// as the same one argument.
namespace ExecLine {

// The Exec value of a desktop entry, ready to write after "Exec=": each argument quoted when it
// needs it (", `, $ and \ escaped inside), "%" doubled, then the file's own string escapes.
// Field codes such as "%u" are passed in `fieldCodes` and appended unquoted.
QString desktopExec(const QStringList& arguments, const QStringList& fieldCodes = {});

// The ExecStart value of a systemd unit: every argument in double quotes with \ and " escaped,
// "%" written "%%" and "$" written "$$" so no specifier or variable is expanded.
QString systemdExec(const QStringList& arguments);

} // namespace ExecLine
