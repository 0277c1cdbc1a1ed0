#pragma once

#include "usage/Calendar.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

// The file handling both day caches share. A cache is only ever a regular file of ours: a
// symbolic link, a FIFO or a device at its path is no cache (reading one could block start-up
// or never end), and one larger than maximumSize is set aside unread.
namespace SameDayFile {

inline constexpr qint64 maximumSize = 64 * 1024 * 1024;

// The file's content when it is a regular file of at most maximumSize bytes last modified on
// now's day in the calendar. A larger one is renamed to its name with setAsideSuffix.
std::optional<QByteArray> read(const QString& path, const QDateTime& now, const Calendar& calendar);
inline const QString setAsideSuffix = QStringLiteral(".set-aside");
// The modification time of a regular file (a link is not followed).
std::optional<QDateTime> modified(const QString& path);
// Creates the directory (0700) when missing and replaces the file atomically with a 0600 one.
void write(const QString& directory, const QString& name, const QByteArray& bytes);
void remove(const QString& path);
// Removes the temporaries that write() leaves for the name when it is killed half-way.
void removeTemporaries(const QString& directory, const QString& name);

} // namespace SameDayFile
