/*
 * Creates, replaces, inspects and moves files through direct system calls, so that modes, links
 * and flushing are under its control. Failures travel back as a `Status` or a closed `File` whose
 * text `failure` builds from the errno value, while the plain queries answer with an enum, an
 * optional or a bool. Since any later call may overwrite errno, the code reads it before it closes
 * or unlinks anything.
 */
#include "platform/PrivateFiles.h"

#include "platform/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFiles {

namespace {

QString failure(const char* what, const QString& path, int error) {
    return QStringLiteral("Couldn't %1 %2: %3")
        .arg(QLatin1String(what), path, systemErrorText(error));
}

// One write may take only part of the data, so the loop advances by what was written until nothing
// is left. EINTR is retried; a return of 0 counts as failure, as repeating it might never make
// progress. Zero bytes succeed at once.
bool writeAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

File::~File() {
    if (fd_ >= 0)
        ::close(fd_);
}

// `release` leaves -1 in the source, so only the new object's destructor closes the descriptor.
File::File(File&& other) noexcept : fd_(other.release()), error_(std::move(other.error_)) {}

File& File::operator=(File&& other) noexcept {
    // Without this test a self-move would close the very descriptor it is meant to keep.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.release();
        error_ = std::move(other.error_);
    }
    return *this;
}

int File::release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

Status createDirectory(const QString& path) {
    if (path.isEmpty())
        return {QStringLiteral("Couldn't create a folder: no path was given.")};
    // An absolute, cleaned path has no "..", doubled or trailing slashes, so each slash ends one
    // real folder name.
    const std::string full = QDir::cleanPath(QFileInfo(path).absoluteFilePath()).toStdString();
    // Walk down from the root, creating what is missing; each new folder is 0700 at creation.
    std::size_t position = 0;
    // For "/a/b" the prefixes are "/a" and then, once no slash is left, the whole "/a/b". EEXIST
    // is accepted because another process may create the folder between stat and mkdir.
    for (;;) {
        position = full.find('/', position + 1);
        const std::string prefix = full.substr(0, position);
        struct stat existing {};
        if (!prefix.empty() && ::stat(prefix.c_str(), &existing) != 0 &&
            ::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return {failure("create the folder", QString::fromStdString(prefix), errno)};
        if (position == std::string::npos)
            break;
    }
    // The loop accepts whatever exists, even a plain file, so the end result is checked here. stat
    // follows links: a link to a folder passes.
    struct stat info {};
    if (::stat(full.c_str(), &info) != 0)
        return {failure("create the folder", path, errno)};
    if (!S_ISDIR(info.st_mode))
        return {failure("create the folder", path, ENOTDIR)};
    return {};
}

File createExclusive(const QString& path) {
    const std::string name = path.toStdString();
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return File(-1, failure("create", path, errno));
    return File(fd, QString());
}

// The mask drops the file type and keeps the set-id and sticky bits: 0100644 gives 0644. The
// result fits the `mode` argument of `writeAtomically`.
std::optional<mode_t> modeOf(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return info.st_mode & 07777;
}

Status writeAtomically(const QString& path, const QByteArray& bytes, std::optional<mode_t> mode) {
    const QFileInfo info(path);
    const std::string folder = info.absolutePath().toStdString();
    const std::string target = info.absoluteFilePath().toStdString();
    // The same folder means the same file system, which rename needs to replace the target in one
    // step. mkostemp overwrites the X's in this string with the name it chose.
    std::string temporary = folder + "/." + info.fileName().toStdString() + ".XXXXXX";
    // mkostemp creates the file exclusively with mode 0600.
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return {failure("write", path, errno)};
    // The error comes in as an argument, so it is read before close and unlink can change errno.
    const auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return Status{failure("write", path, error)};
    };
    // fchmod ignores the umask, so the file gets exactly the requested bits.
    if (mode && ::fchmod(fd, *mode) != 0)
        return abandon(errno);
    if (!writeAll(fd, bytes.constData(), bytes.size()))
        return abandon(errno ? errno : EIO);
    // The data must be on disk before the rename; otherwise a crash could leave the new name on
    // incomplete content.
    if (::fsync(fd) != 0)
        return abandon(errno);
    // From here on `abandon` no longer fits: it would close a descriptor number that may already
    // belong to something else.
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        return {failure("write", path, error)};
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        return {failure("write", path, error)};
    }
    // Best effort: the new content is already in place, so a failure here still returns success.
    int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory); // the rename itself reaches the disk
        ::close(directory);
    }
    return {};
}

// Any lstat failure reads as absent, a folder in the path that may not be searched included.
Entry entryAt(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return Entry::absent;
    return S_ISREG(info.st_mode) ? Entry::regular : Entry::other;
}

Status restrictMode(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {failure("open", path, errno)};
    struct stat info {};
    int error = 0;
    // Type and mode are read from the open descriptor, so they describe the same file that fchmod
    // changes, even if the path is replaced meanwhile. A file already at 0600 is left untouched.
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode))
        error = EINVAL;
    else if ((info.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0)
        error = errno;
    ::close(fd);
    if (error != 0)
        return {failure("restrict", path, error)};
    return {};
}

// An existing file at `to` is replaced, and a move to another file system fails, both as rename
// defines it.
Status moveAside(const QString& from, const QString& to) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return {failure("move", from, errno)};
    return {};
}

bool flushData(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    // The checks run in order, so fdatasync is reached only for a regular file.
    const bool done = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fdatasync(fd) == 0;
    ::close(fd);
    return done;
}

} // namespace PrivateFiles
