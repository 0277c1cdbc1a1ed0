#pragma once

#include "usage/Calendar.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

// The file handling both day caches share.
namespace SameDayFile {

// The file's content when it exists and was last modified on now's day in the calendar.
std::optional<QByteArray> read(const QString& path, const QDateTime& now, const Calendar& calendar);
std::optional<QDateTime> modified(const QString& path);
// Creates the directory (0700) when missing and replaces the file atomically with a 0600 one.
void write(const QString& directory, const QString& name, const QByteArray& bytes);
void remove(const QString& path);

} // namespace SameDayFile
