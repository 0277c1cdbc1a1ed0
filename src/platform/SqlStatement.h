#pragma once

#include "platform/SqlDatabase.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

struct sqlite3_stmt;

// One prepared statement on a connection. Every value is bound by position, never spliced into
// the SQL text. Failing result codes reach the connection, which notices a damaged file.
class SqlStatement {
public:
    // Text already in UTF-8, bound without a conversion; and bytes bound as a blob.
    struct Utf8 {
        QByteArray bytes;
    };
    struct Blob {
        QByteArray bytes;
    };
    using Value = std::variant<std::monostate, std::int64_t, double, QString, Utf8, Blob>;

    // Asks for the connection's kept copy of a statement whose text never changes: prepared
    // once, reset after each use instead of being finalized.
    struct Kept {};
    static constexpr Kept kept{};

    // Nothing prepared when the connection is closed or the text does not compile.
    SqlStatement(SqlDatabase& db, const char* sql, const std::vector<Value>& values = {});
    SqlStatement(SqlDatabase& db, const QString& sql, const std::vector<Value>& values = {});
    SqlStatement(SqlDatabase& db, Kept, const char* sql, const std::vector<Value>& values = {});
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    bool prepared() const { return statement_ != nullptr; }
    // The next row; false at the end or on a failed step.
    bool step();
    // Steps to the end; true when the statement ran to completion.
    bool run();
    // Runs the statement again with new values.
    bool runWith(const std::vector<Value>& values);
    // Whether preparing, binding or a step failed.
    bool failed() const { return failed_ || !statement_; }

    int columns() const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    QString text(int column) const;
    std::optional<QString> optionalText(int column) const;
    // The column's bytes: a blob as stored, text in UTF-8.
    QByteArray bytes(int column) const;
    // The same bytes without a copy, valid until the next step.
    QByteArrayView view(int column) const;
    bool isNull(int column) const;

    // Prepares, binds and runs one statement; true when it completed.
    static bool exec(SqlDatabase& db, const char* sql, const std::vector<Value>& values = {});

private:
    void bind(const std::vector<Value>& values);
    void fail(int code);

    SqlDatabase& db_;
    sqlite3_stmt* statement_ = nullptr;
    bool owned_ = true;
    bool failed_ = false;
};

inline SqlStatement::Value sqlOptional(const std::optional<QString>& text) {
    return text ? SqlStatement::Value(*text) : SqlStatement::Value();
}
