#include "usage/SameDayFile.h"

#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SameDayFile {

namespace {

QDateTime modificationTime(const struct stat& info) {
    return QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 +
                                          info.st_mtim.tv_nsec / 1000000);
}

// At most `limit` bytes, or none when the file holds more.
std::optional<QByteArray> readAtMost(int fd, qint64 limit) {
    QByteArray bytes;
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        if (bytes.size() + n > limit)
            return std::nullopt;
        bytes.append(buffer, qsizetype(n));
    }
}

} // namespace

std::optional<QDateTime> modified(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return modificationTime(info);
}

std::optional<QByteArray> read(const QString& path, const QDateTime& now,
                               const Calendar& calendar) {
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking, so that a FIFO cannot hold the open; checked to be a regular file after it.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    std::optional<QByteArray> bytes;
    bool tooLarge = false;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        tooLarge = info.st_size > maximumSize;
        if (!tooLarge && calendar.sameDay(modificationTime(info), now)) {
            bytes = readAtMost(fd, maximumSize);
            tooLarge = !bytes;
        }
    }
    ::close(fd);
    if (tooLarge) {
        // Kept for a look, out of the way of the next start; an older one is replaced.
        ::rename(name.constData(), QFile::encodeName(path + setAsideSuffix).constData());
        return std::nullopt;
    }
    return bytes;
}

void write(const QString& directory, const QString& name, const QByteArray& bytes) {
    // A failure to create the folder shows again as a failed write; both are swallowed.
    PrivateFiles::createDirectory(directory);
    PrivateFiles::writeAtomically(QDir(directory).filePath(name), bytes);
}

void remove(const QString& path) {
    QFile::remove(path);
}

void removeTemporaries(const QString& directory, const QString& name) {
    // The temporaries' names: a dot, the name, a dot and six characters of mkostemp.
    const QRegularExpression pattern(QLatin1String("^\\.") + QRegularExpression::escape(name) +
                                     QLatin1String("\\.[A-Za-z0-9]{6}$"));
    const QDir folder(directory);
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (!pattern.match(entry).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(folder.filePath(entry));
        struct stat info {};
        if (::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == ::geteuid())
            ::unlink(path.constData());
    }
}

} // namespace SameDayFile
