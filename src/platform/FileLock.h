#pragma once

#include <QString>
#include <chrono>
#include <optional>

// An advisory lock (flock) on a private lock file, shared or exclusive, held until unlocked or
// dropped. flock locks are apart from the POSIX locks SQLite takes, so a lock file beside a
// database never disturbs them. The file is created owner-only; a link at its path is never
// followed and a FIFO there never waited on: only a regular file gives a lock.
class FileLock {
public:
    enum class Mode { shared, exclusive };

    FileLock() = default;
    // Opens the lock file, creating it when missing; isOpen() tells whether it could be.
    explicit FileLock(const QString& path);
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Takes the lock in this mode, waiting up to `wait` while other holders keep it from us;
    // false when they still do, or the file is not open. A lock held in the other mode is
    // given up first, so a failed change holds none.
    bool lock(Mode mode, std::chrono::milliseconds wait = std::chrono::milliseconds(0));
    void unlock();
    std::optional<Mode> held() const { return held_; }

private:
    int fd_ = -1;
    std::optional<Mode> held_;
};
