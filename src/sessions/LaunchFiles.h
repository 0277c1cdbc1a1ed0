#pragma once

#include "platform/Environment.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

// The files that decide what a newly started session of a harness loads, and fingerprints of
// them (SHA-256 over paths, "absent" markers and contents; JSON files by their parsed value).
namespace LaunchFiles {

struct Entry {
    QString path;
    std::optional<QString> key; // only this top-level member of a JSON file counts
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> paths(const QString& harness, const QString& home,
                         const Environment& environment);
std::optional<QString> fingerprint(const QString& harness, const QString& home,
                                   const Environment& environment);
std::map<QString, QString> fingerprints(const QStringList& harnesses,
                                        const Environment& environment, const QString& home);
// "~" and "~/…" written with the home folder.
QString expandTilde(const QString& path, const QString& home);

} // namespace LaunchFiles

// The desktop apps that host harnesses: their configuration files and tables.
namespace DesktopHosts {

QStringList configFiles(const QString& harness, const QString& home,
                        const Environment& environment);
// The latest modification among the files within [started - 1 s, finished + 1 s].
std::optional<QDateTime> lastWrite(const QStringList& files, const QDateTime& started,
                                   const QDateTime& finished);

// Harness id to the names of the desktop apps that host it.
const std::map<QString, QStringList>& apps();
// The part of apps() the restart decision watches.
const std::map<QString, QStringList>& tracked();
// App name to the id prefix of its maker.
const std::map<QString, QString>& makers();
QStringList toQuit(const QStringList& connects, const QStringList& disconnects,
                   const QStringList& connectors);

} // namespace DesktopHosts
