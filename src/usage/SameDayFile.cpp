#include "usage/SameDayFile.h"

#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace SameDayFile {

std::optional<QDateTime> modified(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    const QDateTime time = info.lastModified();
    if (!time.isValid())
        return std::nullopt;
    return time;
}

std::optional<QByteArray> read(const QString& path, const QDateTime& now,
                               const Calendar& calendar) {
    const auto time = modified(path);
    if (!time || !calendar.sameDay(*time, now))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

void write(const QString& directory, const QString& name, const QByteArray& bytes) {
    // A failure to create the folder shows again as a failed write; both are swallowed.
    PrivateFiles::createDirectory(directory);
    PrivateFiles::writeAtomically(QDir(directory).filePath(name), bytes);
}

void remove(const QString& path) {
    QFile::remove(path);
}

} // namespace SameDayFile
