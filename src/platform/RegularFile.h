#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <limits>
#include <optional>

// A file another program may change at any moment, read with plain reads and never mapped
// (touching a mapped page past a new end kills the reader with SIGBUS). Only regular files are
// read, opened without waiting (a FIFO at the path would hold the thread for good, a device never
// ends), and only up to the size they had when opened; a file that shrinks meanwhile is
// unreadable.
namespace RegularFile {

// An open descriptor of a regular file and its size when opened; closed when dropped.
struct Opened {
    int fd = -1;
    std::size_t size = 0;
    Opened() = default;
    ~Opened();
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
};
// False when the path holds no regular file that can be opened for reading.
bool open(const QString& path, Opened& file);

// Fills `size` bytes from the descriptor; false on an error or an end of file before them (the
// file shrank).
bool fill(int fd, char* into, std::size_t size);

// The whole file; none when it cannot be read or holds more than `limit` bytes.
std::optional<QByteArray> read(const QString& path,
                               std::size_t limit = std::numeric_limits<std::size_t>::max());

} // namespace RegularFile
