#include "sessions/SessionIDs.h"

#include <QFile>
#include <QUrl>
#include <sqlite3.h>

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
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(name.constData(), &db, flags, nullptr) != SQLITE_OK) {
        result.code = db ? sqlite3_errcode(db) : SQLITE_CANTOPEN;
        sqlite3_close(db);
        return result;
    }
    sqlite3_busy_timeout(db, 500);
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = query.toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK) {
        result.code = sqlite3_errcode(db);
        result.extended = sqlite3_extended_errcode(db);
        sqlite3_close(db);
        return result;
    }
    int index = 1;
    bool bound = true;
    for (const QVariant& value : bindings) {
        int rc;
        if (value.typeId() == QMetaType::Double) {
            rc = sqlite3_bind_double(statement, index, value.toDouble());
        } else {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(statement, index, text.constData(), -1, SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            bound = false;
        ++index;
    }
    Rows collected;
    int rc = bound ? sqlite3_step(statement) : SQLITE_MISUSE;
    while (rc == SQLITE_ROW) {
        QStringList row;
        const int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c) {
            const auto* text = sqlite3_column_text(statement, c);
            row << (text ? QString::fromUtf8(reinterpret_cast<const char*>(text),
                                             sqlite3_column_bytes(statement, c))
                         : QString());
        }
        collected.push_back(std::move(row));
        rc = sqlite3_step(statement);
    }
    if (rc == SQLITE_DONE) {
        result.code = SQLITE_DONE;
        result.rows = std::move(collected);
    } else {
        result.code = bound ? sqlite3_errcode(db) : SQLITE_MISUSE;
        result.extended = bound ? sqlite3_extended_errcode(db) : SQLITE_MISUSE;
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

} // namespace

std::optional<Rows> rows(const QString& database, const std::optional<Rows>& missing,
                         const QString& query, const QVariantList& bindings) {
    if (!QFile::exists(database))
        return missing;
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
