/*
 * Holds a flock lock through one open descriptor. The lock belongs to that open file, so it
 * travels with the descriptor on a move and ends when the descriptor is closed. held_ mirrors what
 * the system was last asked for, and lock() and unlock() keep the two in step.
 */
#include "platform/FileLock.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

FileLock::FileLock(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    struct stat info {};
    // Checks the opened descriptor, not the path, so the file tested is the one that will be
    // locked even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

FileLock::~FileLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_), held_(other.held_) {
    // Without this both objects would close the same descriptor, and the first to go would drop
    // the lock.
    other.fd_ = -1;
    other.held_.reset();
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.fd_;
        held_ = other.held_;
        other.fd_ = -1;
        other.held_.reset();
    }
    return *this;
}

bool FileLock::lock(Mode mode, std::chrono::milliseconds wait) {
    if (fd_ < 0)
        return false;
    if (held_ == mode)
        return true;
    // flock gives no time-out of its own: a holder keeps the lock for moments (an opening), so
    // polling briefly, a little longer each time, costs little.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // The pauses run 1, 2, 4, 8, 16 and then 20 ms.
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (::flock(fd_, (mode == Mode::exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) {
            held_ = mode;
            return true;
        }
        // Saved first, because the flock call in unlock() may overwrite errno.
        const int error = errno;
        // A change of mode that failed holds neither lock, whatever the system kept.
        unlock();
        if (error != EWOULDBLOCK && error != EINTR)
            return false;
        // The deadline is looked at after an attempt, so a wait of 0 still tries once. The last
        // pause is cut to the time left, which allows a final attempt at the deadline.
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

// The descriptor stays open, so lock() can be called again.
void FileLock::unlock() {
    if (fd_ >= 0)
        ::flock(fd_, LOCK_UN);
    held_.reset();
}
