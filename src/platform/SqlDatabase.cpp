#include "platform/SqlDatabase.h"

#include <sqlite3.h>

SqlDatabase::~SqlDatabase() {
    close();
}

int SqlDatabase::open(const QByteArray& name, int flags) {
    close();
    sqlite3* db = nullptr;
    const int code = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    if (code != SQLITE_OK) {
        const int reported = db ? sqlite3_errcode(db) : code;
        sqlite3_close(db);
        return reported;
    }
    db_ = db;
    damaged_ = false;
    return SQLITE_OK;
}

void SqlDatabase::close() {
    for (auto& [sql, statement] : kept_)
        sqlite3_finalize(statement);
    kept_.clear();
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SqlDatabase::setBusyTimeout(int milliseconds) {
    if (db_)
        sqlite3_busy_timeout(db_, milliseconds);
}

bool SqlDatabase::inTransaction() const {
    return db_ && !sqlite3_get_autocommit(db_);
}

std::int64_t SqlDatabase::lastInsertRow() const {
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

std::int64_t SqlDatabase::totalChanges() const {
    return db_ ? sqlite3_total_changes64(db_) : 0;
}

int SqlDatabase::errorCode() const {
    return db_ ? sqlite3_errcode(db_) : SQLITE_CANTOPEN;
}

int SqlDatabase::extendedErrorCode() const {
    return db_ ? sqlite3_extended_errcode(db_) : SQLITE_CANTOPEN;
}

void SqlDatabase::noteFailure(int code) {
    const int primary = code & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        damaged_ = true;
}

sqlite3_stmt* SqlDatabase::kept(const char* sql) {
    if (!db_)
        return nullptr;
    auto found = kept_.find(sql);
    if (found != kept_.end())
        return found->second;
    sqlite3_stmt* statement = nullptr;
    const int code =
        sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (code != SQLITE_OK) {
        noteFailure(code);
        sqlite3_finalize(statement);
        return nullptr;
    }
    kept_.emplace(sql, statement);
    return statement;
}
