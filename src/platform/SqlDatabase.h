#pragma once

#include <QByteArray>
#include <cstdint>
#include <map>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

// One SQLite connection, for our own database and for read-only reads of other programs'.
// Statements made on it (SqlStatement) report a damaged file here, so that its owner can set the
// file aside; statements kept for reuse live as long as the connection is open.
class SqlDatabase {
public:
    SqlDatabase() = default;
    ~SqlDatabase();
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    // Opens a path (or a file URI with SQLITE_OPEN_URI) with sqlite3_open_v2 flags; the result
    // code, SQLITE_OK when open. A failed open leaves the connection closed.
    int open(const QByteArray& name, int flags);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    sqlite3* handle() const { return db_; }

    void setBusyTimeout(int milliseconds);
    // Whether a transaction is open on the connection.
    bool inTransaction() const;
    std::int64_t lastInsertRow() const;
    // Rows changed by the connection since it opened (sqlite3_total_changes64).
    std::int64_t totalChanges() const;
    // sqlite3_errcode and sqlite3_extended_errcode of the connection.
    int errorCode() const;
    int extendedErrorCode() const;

    // A statement met a malformed file (SQLITE_CORRUPT or SQLITE_NOTADB) since the open.
    bool damaged() const { return damaged_; }
    // Called by statements with every failing result code.
    void noteFailure(int code);

    // The statement of this text prepared once per connection; null when it does not compile.
    // The caller resets it after use (SqlStatement does).
    sqlite3_stmt* kept(const char* sql);

private:
    sqlite3* db_ = nullptr;
    bool damaged_ = false;
    std::map<std::string, sqlite3_stmt*> kept_;
};
