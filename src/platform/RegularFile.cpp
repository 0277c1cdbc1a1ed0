/*
 * Opens a path, checks through the open descriptor that it is a regular file, and reads as many
 * bytes as it then held. read() joins open() and fill(), while Opened closes the descriptor on
 * every way out.
 */
#include "platform/RegularFile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

Opened::~Opened() {
    if (fd >= 0)
        ::close(fd);
}

bool open(const QString& path, Opened& file) {
    file.fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file.fd < 0)
        return false;
    struct stat info {};
    // The descriptor is already stored in file here, whose destructor closes it.
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    file.size = static_cast<std::size_t>(info.st_size);
    return true;
}

bool fill(int fd, char* into, std::size_t size) {
    while (size > 0) {
        const ssize_t got = ::read(fd, into, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        into += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

std::optional<QByteArray> read(const QString& path, std::size_t limit) {
    Opened file;
    if (!open(path, file) || file.size > limit)
        return std::nullopt;
    QByteArray bytes(static_cast<qsizetype>(file.size), Qt::Uninitialized);
    // Bytes appended after the open are left unread; an empty file gives an empty array, not none.
    if (!fill(file.fd, bytes.data(), file.size))
        return std::nullopt;
    return bytes;
}

} // namespace RegularFile
