#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/types.h>

// Files and folders of state, locks and scripts: owner-only from the moment they exist (0600
// files, 0700 folders), never loosened and then tightened.
namespace PrivateFiles {

// Empty error text on success; otherwise a sentence naming the path and the system's reason.
struct Status {
    QString error;
    bool ok() const { return error.isEmpty(); }
    explicit operator bool() const { return ok(); }
};

// An open descriptor of a newly created file, closed when dropped.
class File {
public:
    File() = default;
    File(int fd, QString error) : fd_(fd), error_(std::move(error)) {}
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    QString error() const { return error_; }
    // Hands the descriptor over; the caller closes it.
    int release();

private:
    int fd_ = -1;
    QString error_;
};

// Creates the folder with mode 0700, and every missing parent the same way. An existing folder is
// left as it is; an existing path that is not a folder is an error.
Status createDirectory(const QString& path);

// Creates a new file with mode 0600, open for reading and writing, failing when anything exists at
// the path, a symbolic link included.
File createExclusive(const QString& path);

// Replaces the file's content all at once: a 0600 temporary file in the same folder is created
// exclusively, written, flushed to disk and renamed over the path, then the folder is flushed.
// Readers see the old content or the new, never a part. With `mode`, the new file takes it
// (set on the open file, before the rename): a shared file keeps the mode it had.
Status writeAtomically(const QString& path, const QByteArray& bytes,
                       std::optional<mode_t> mode = std::nullopt);

// The permission bits of the regular file at the path, not following a link; none otherwise.
std::optional<mode_t> modeOf(const QString& path);

// What is at a path itself, a symbolic link not followed.
enum class Entry { absent, regular, other };
Entry entryAt(const QString& path);

// Gives an existing regular file of ours mode 0600 through its own descriptor: a link at the
// path is not followed (its target keeps its mode), and a FIFO there is not waited on.
Status restrictMode(const QString& path);

// Renames an entry as it is, a link as a link; never copies.
Status moveAside(const QString& from, const QString& to);

// Flushes a regular file's data to disk through a descriptor of its own, a link not followed;
// false where no regular file is there or the flush failed.
bool flushData(const QString& path);

} // namespace PrivateFiles
