#include "index/FolderListing.h"

#include <QFile>
#include <cerrno>
#include <dirent.h>
#include <functional>

namespace FolderListing {

Result list(const QString& path) {
    Result out;
    DIR* folder = ::opendir(QFile::encodeName(path).constData());
    if (!folder) {
        out.outcome =
            (errno == ENOENT || errno == ENOTDIR) ? Outcome::Missing : Outcome::Unreadable;
        return out;
    }
    errno = 0;
    while (dirent* entry = ::readdir(folder)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        out.names << QFile::decodeName(name);
    }
    const bool failed = errno != 0;
    ::closedir(folder);
    out.outcome = failed ? Outcome::Unreadable : Outcome::Listed;
    return out;
}

bool walkTwoLevels(const QString& root,
                   const std::function<void(const QString&, const QString&)>& file) {
    const Result top = list(root);
    if (top.outcome == Outcome::Unreadable)
        return false;
    for (const QString& folder : top.names) {
        const Result inner = list(root + "/" + folder);
        if (inner.outcome == Outcome::Unreadable)
            return false;
        for (const QString& name : inner.names)
            file(folder, name);
    }
    return true;
}

} // namespace FolderListing
