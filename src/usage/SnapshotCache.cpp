/*
 * Writes snapshot lines to one file separated by line feeds, and parses that file back line by
 * line. Both save overloads end in a single SameDayFile::write, while the background forms post to
 * one shared queue, so a clear queued after a save also runs after it. Loading does not go through
 * the queue.
 */
#include "usage/SnapshotCache.h"

#include "platform/SerialQueue.h"
#include "usage/SameDayFile.h"

#include <QDir>

namespace {

QString pathIn(const QString& directory) {
    return QDir(directory).filePath(SnapshotCache::fileName);
}

} // namespace

SerialQueue& SnapshotCache::queue() {
    return SerialQueue::named(QStringLiteral("snapshot-cache"));
}

void SnapshotCache::save(const std::vector<QByteArray>& lines, const QString& directory) {
    QByteArray bytes;
    for (const QByteArray& line : lines) {
        // A line must hold no line feed of its own, because load splits the file on that byte.
        bytes += line;
        bytes += '\n';
    }
    SameDayFile::write(directory, fileName, bytes);
}

void SnapshotCache::save(const std::vector<SnapshotLine>& lines, const QString& directory) {
    std::vector<QByteArray> raw;
    raw.reserve(lines.size());
    for (const SnapshotLine& line : lines)
        raw.push_back(line.raw);
    save(raw, directory);
}

void SnapshotCache::saveInBackground(std::vector<SnapshotLine> lines, const QString& directory) {
    // The job owns its lines and a copy of the directory, so it needs nothing of the caller's when
    // it runs.
    queue().post([lines = std::move(lines), directory] { save(lines, directory); });
}

void SnapshotCache::clear(const QString& directory) {
    SameDayFile::remove(pathIn(directory));
}

void SnapshotCache::clearInBackground(const QString& directory) {
    queue().post([directory] { clear(directory); });
}

std::vector<SnapshotLine> SnapshotCache::load(const QString& directory, const QDateTime& now,
                                              const Calendar& calendar) {
    std::vector<SnapshotLine> lines;
    const auto bytes = SameDayFile::read(pathIn(directory), now, calendar);
    if (!bytes)
        return lines;
    for (const QByteArray& part : bytes->split('\n')) {
        // The line feed after the last line makes split end with an empty part, which is dropped
        // here. An overlong or unparsable line costs only itself.
        if (part.isEmpty() || part.size() > maximumLine)
            continue;
        if (auto line = SnapshotLine::parse(part))
            lines.push_back(std::move(*line));
    }
    return lines;
}

std::optional<QDateTime> SnapshotCache::savedAt(const QString& directory) {
    return SameDayFile::modified(pathIn(directory));
}
