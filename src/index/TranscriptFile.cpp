#include "index/TranscriptFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <simdjson.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace TranscriptFile {

namespace {

constexpr std::size_t piece = std::size_t(1) << 20;

// Fills `size` bytes; false on an error or an end of file before them (the file shrank).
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

} // namespace

Opened::~Opened() {
    if (fd >= 0)
        ::close(fd);
}

bool open(const QString& path, Opened& file) {
    file.fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file.fd < 0)
        return false;
    struct stat info {};
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    file.size = static_cast<std::size_t>(info.st_size);
    return true;
}

std::optional<QByteArray> read(const QString& path, std::size_t limit) {
    Opened file;
    if (!open(path, file) || file.size > limit)
        return std::nullopt;
    QByteArray bytes(static_cast<qsizetype>(file.size), Qt::Uninitialized);
    if (!fill(file.fd, bytes.data(), file.size))
        return std::nullopt;
    return bytes;
}

bool lines(const QString& path, std::size_t lineCap, const Line& each) {
    Opened file;
    if (!open(path, file))
        return false;
    constexpr std::size_t padding = simdjson::SIMDJSON_PADDING;
    // [a line begun in an earlier piece][this piece][padding]
    std::string buffer;
    std::size_t carried = 0;
    bool skipping = false; // the line under way passed the cap: dropped up to its line feed
    for (std::size_t left = file.size; left > 0;) {
        const std::size_t take = std::min(piece, left);
        buffer.resize(carried + take + padding);
        if (!fill(file.fd, buffer.data() + carried, take))
            return false;
        left -= take;
        const std::size_t filled = carried + take;
        const char* data = buffer.data();
        std::size_t start = 0;
        for (std::size_t from = carried;;) {
            const void* found = std::memchr(data + from, '\n', filled - from);
            if (!found)
                break;
            const std::size_t end = static_cast<const char*>(found) - data;
            if (!skipping)
                each(std::string_view(data + start, end - start), buffer.size() - start);
            skipping = false;
            start = from = end + 1;
        }
        carried = filled - start;
        if (skipping || carried > lineCap) {
            skipping = true;
            carried = 0;
        } else if (start > 0 && carried > 0) {
            std::memmove(buffer.data(), data + start, carried);
        }
    }
    if (carried > 0)
        each(std::string_view(buffer.data(), carried), buffer.size());
    return true;
}

} // namespace TranscriptFile
