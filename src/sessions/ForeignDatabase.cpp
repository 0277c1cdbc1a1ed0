#include "sessions/ForeignDatabase.h"

#include "platform/SqlStatement.h"
#include "sessions/SessionIDs.h"

#include <QFile>
#include <QUrl>
#include <sqlite3.h>
#include <sys/stat.h>

namespace SessionIDs {

namespace {

struct ReadResult {
    std::optional<Rows> rows;
    int code = SQLITE_OK;
    int extended = SQLITE_OK;
};

ReadResult read(const QByteArray& name, int flags, const QString& query,
                const QVariantList& bindings) {
    ReadResult result;
    SqlDatabase db;
    result.code = db.open(name, flags);
    if (result.code != SQLITE_OK)
        return result;
    db.setBusyTimeout(500);
    // A double is bound as a double; anything else as its text (the integer 42 as "42").
    std::vector<SqlStatement::Value> values;
    for (const QVariant& value : bindings) {
        if (value.typeId() == QMetaType::Double)
            values.emplace_back(value.toDouble());
        else
            values.emplace_back(value.toString());
    }
    SqlStatement statement(db, query, values);
    Rows collected;
    while (statement.step()) {
        QStringList row;
        for (int c = 0; c < statement.columns(); ++c)
            row << statement.text(c);
        collected.push_back(std::move(row));
    }
    if (statement.failed()) {
        result.code = db.errorCode();
        result.extended = db.extendedErrorCode();
    } else {
        result.code = SQLITE_DONE;
        result.rows = std::move(collected);
    }
    return result;
}

} // namespace

std::optional<Rows> rows(const QString& database, const std::optional<Rows>& missing,
                         const QString& query, const QVariantList& bindings) {
    struct stat info {};
    if (::stat(QFile::encodeName(database).constData(), &info) != 0)
        return missing;
    // Opening a FIFO would wait for a writer for good, and a device is no database.
    if (!S_ISREG(info.st_mode))
        return std::nullopt;
    auto first = read(QFile::encodeName(database), SQLITE_OPEN_READONLY, query, bindings);
    // Here a write-ahead database in a folder we cannot write fails as a read-only folder (or a
    // shared-memory file that cannot be set up) rather than "cannot open"; all are retried.
    const bool cannotOpen = first.code == SQLITE_CANTOPEN ||
                            first.extended == SQLITE_READONLY_DIRECTORY ||
                            first.extended == SQLITE_READONLY_CANTINIT;
    if (first.rows || !cannotOpen)
        return first.rows;
    if (QFile::exists(database + "-wal"))
        return std::nullopt;
    const QByteArray uri = QUrl::fromLocalFile(database).toEncoded() + "?immutable=1";
    return read(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, query, bindings).rows;
}

} // namespace SessionIDs
