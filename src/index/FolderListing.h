#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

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
// names; false when the root or a subfolder exists but cannot be read.
bool walkTwoLevels(const QString& root,
                   const std::function<void(const QString& folder, const QString& file)>& file);

} // namespace FolderListing
