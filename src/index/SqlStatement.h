#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <sqlite3.h>
#include <variant>
#include <vector>

// One prepared statement of the index's own database. Every value is bound by position, never
// spliced into the SQL text.
class SqlStatement {
public:
    using Value = std::variant<std::monostate, std::int64_t, double, QString>;

    // Nothing prepared when there is no connection or the text does not compile.
    SqlStatement(sqlite3* db, const char* sql, const std::vector<Value>& values = {});
    SqlStatement(sqlite3* db, const QString& sql, const std::vector<Value>& values = {});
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

    std::int64_t integer(int column) const;
    double real(int column) const;
    QString text(int column) const;
    std::optional<QString> optionalText(int column) const;
    bool isNull(int column) const;

    // Prepares, binds and runs one statement; true when it completed.
    static bool exec(sqlite3* db, const char* sql, const std::vector<Value>& values = {});

private:
    void bind(const std::vector<Value>& values);
    sqlite3_stmt* statement_ = nullptr;
    bool failed_ = false;
};

inline SqlStatement::Value sqlOptional(const std::optional<QString>& text) {
    return text ? SqlStatement::Value(*text) : SqlStatement::Value();
}
