#include "platform/TrustedFile.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool heldByOwner(const struct stat& info, uid_t owner) {
    return info.st_uid == owner && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Every folder from the file's parent up to and including the top: a real folder (never a link),
// held by the owner alone.
bool parentsHeld(const QString& path, const TrustedFile::Rules& rules) {
    const QString top = QDir::cleanPath(rules.top);
    QString folder = QDir::cleanPath(path);
    for (;;) {
        const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            return false; // a relative path never reaches the top
        folder = slash == 0 ? QStringLiteral("/") : folder.left(slash);
        struct stat info {};
        if (::lstat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            !heldByOwner(info, rules.owner))
            return false;
        if (folder == top)
            return true;
        if (folder == QLatin1String("/"))
            return false; // the file is not under the top at all
    }
}

} // namespace

TrustedFile::Result TrustedFile::read(const QString& path, const Rules& rules) {
    Result result;
    const QByteArray encoded = QFile::encodeName(path);
    struct stat before {};
    if (::lstat(encoded.constData(), &before) != 0) {
        result.outcome = errno == ENOENT ? Outcome::Missing : Outcome::Untrusted;
        return result;
    }
    if (!S_ISREG(before.st_mode) || !heldByOwner(before, rules.owner) || !parentsHeld(path, rules))
        return result;
    if (rules.beforeOpen)
        rules.beforeOpen();

    const int fd = ::open(encoded.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return result;
    struct stat opened {};
    const bool same = ::fstat(fd, &opened) == 0 && opened.st_dev == before.st_dev &&
                      opened.st_ino == before.st_ino && S_ISREG(opened.st_mode) &&
                      heldByOwner(opened, rules.owner);
    if (!same || opened.st_size < rules.minimumSize || opened.st_size > rules.maximumSize) {
        ::close(fd);
        return result;
    }
    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(opened.st_size));
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t size =
            ::read(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (size < 0 && errno == EINTR)
            continue;
        if (size <= 0)
            break;
        done += size;
    }
    // A file that grew or shrank while being read is not the file that was checked.
    char extra;
    const bool complete = done == bytes.size() && ::read(fd, &extra, 1) == 0;
    ::close(fd);
    if (!complete)
        return result;
    result.outcome = Outcome::Read;
    result.bytes = std::move(bytes);
    return result;
}
