#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <sys/stat.h>

// The names in a folder, in the file system's order. A path that does not exist or is not a
// folder lists nothing; a folder that exists but cannot be read gives none, so that a reader
// can tell "no sessions" from "could not look".
namespace FolderListing {

enum class Outcome { Listed, Missing, Unreadable };

struct Result {
    Outcome outcome = Outcome::Missing;
    QStringList names;
};

Result list(const QString& path);

// The agents' two-level layout: <root>/<folder>/<file>. Calls `file` with the folder and file
// names whose name `wanted` accepts, and the file's attributes (links followed; none when they
// cannot be read), looked up from its open folder rather than by the whole path again. A
// subfolder that cannot be opened (another user's, mode 0700) lists nothing and the others go
// on; false when the root exists but cannot be read, or a listing fails part way.
bool walkTwoLevels(const QString& root, const std::function<bool(const QString& file)>& wanted,
                   const std::function<void(const QString& folder, const QString& file,
                                            const struct stat* info)>& file);

} // namespace FolderListing
