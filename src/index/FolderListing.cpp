/*
 * Reads directories through the POSIX calls, either one folder's names or the files two levels
 * below a root. Both go through one loop that tells the end of a folder from a failed read, and
 * both hand names to the caller decoded.
 */
#include "index/FolderListing.h"

#include <QFile>
#include <cerrno>
#include <dirent.h>
#include <functional>

namespace FolderListing {

namespace {

// Lists an open folder, calling `each` with every name but "." and ".."; false when reading it
// failed part way.
bool names(DIR* folder, const std::function<void(const char* name)>& each) {
    // readdir returns null at the end and on an error alike, and only errno tells them apart. It
    // is cleared again after each callback, whose own calls may have set it.
    errno = 0;
    while (dirent* entry = ::readdir(folder)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        each(name);
        errno = 0;
    }
    return errno == 0;
}

DIR* openFolder(const QString& path, Outcome* outcome) {
    DIR* folder = ::opendir(QFile::encodeName(path).constData());
    if (!folder)
        *outcome = (errno == ENOENT || errno == ENOTDIR) ? Outcome::Missing : Outcome::Unreadable;
    return folder;
}

} // namespace

Result list(const QString& path) {
    Result out;
    DIR* folder = openFolder(path, &out.outcome);
    if (!folder)
        return out;
    const bool read =
        names(folder, [&](const char* name) { out.names << QFile::decodeName(name); });
    ::closedir(folder);
    out.outcome = read ? Outcome::Listed : Outcome::Unreadable;
    return out;
}

bool walkTwoLevels(
    const QString& root, const std::function<bool(const QString&)>& wanted,
    const std::function<void(const QString&, const QString&, const struct stat*)>& file) {
    const Result top = list(root);
    // A missing root passes this test with no names, so the walk succeeds without calling `file`.
    if (top.outcome == Outcome::Unreadable)
        return false;
    for (const QString& folder : top.names) {
        Outcome outcome = Outcome::Listed;
        DIR* inner = openFolder(root + "/" + folder, &outcome);
        if (!inner)
            continue; // a plain file in the root, or a folder we may not read: nothing in it
        const int at = ::dirfd(inner);
        const bool read = names(inner, [&](const char* raw) {
            const QString name = QFile::decodeName(raw);
            if (!wanted(name))
                return;
            struct stat info {};
            // The raw name is looked up, so one that decoding alters is still found. `info` lives
            // only for this call.
            file(folder, name, ::fstatat(at, raw, &info, 0) == 0 ? &info : nullptr);
        });
        ::closedir(inner);
        if (!read)
            return false;
    }
    return true;
}

} // namespace FolderListing
