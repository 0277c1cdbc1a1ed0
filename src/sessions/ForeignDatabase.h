#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

// Other programs' SQLite files, read-only.
namespace SessionIDs {

using Rows = std::vector<QStringList>;

// One query on a database that belongs to another program: opened read-only with a 500 ms busy
// time-out, retried as an immutable file when it cannot be opened and has no write-ahead log.
// `missing` is returned as given when there is no file; none means the query could not be run.
// A double binding is bound as a double; anything else as its text.
std::optional<Rows> rows(const QString& database, const std::optional<Rows>& missing,
                         const QString& query, const QVariantList& bindings);

} // namespace SessionIDs
