#include "platform/SqlStatement.h"

#include <sqlite3.h>

SqlStatement::SqlStatement(SqlDatabase& db, const char* sql, const std::vector<Value>& values)
    : db_(db) {
    if (!db.isOpen())
        return;
    const int code = sqlite3_prepare_v2(db.handle(), sql, -1, &statement_, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        fail(code);
        return;
    }
    bind(values);
}

SqlStatement::SqlStatement(SqlDatabase& db, const QString& sql, const std::vector<Value>& values)
    : SqlStatement(db, sql.toUtf8().constData(), values) {}

SqlStatement::SqlStatement(SqlDatabase& db, Kept, const char* sql, const std::vector<Value>& values)
    : db_(db), statement_(db.kept(sql)), owned_(false) {
    if (statement_)
        bind(values);
}

SqlStatement::~SqlStatement() {
    if (owned_) {
        sqlite3_finalize(statement_);
    } else if (statement_) {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
}

void SqlStatement::fail(int code) {
    failed_ = true;
    db_.noteFailure(code);
}

void SqlStatement::bind(const std::vector<Value>& values) {
    int index = 1;
    for (const Value& value : values) {
        int code = SQLITE_OK;
        if (const auto* i = std::get_if<std::int64_t>(&value)) {
            code = sqlite3_bind_int64(statement_, index, *i);
        } else if (const auto* d = std::get_if<double>(&value)) {
            code = sqlite3_bind_double(statement_, index, *d);
        } else if (const auto* s = std::get_if<QString>(&value)) {
            const QByteArray utf8 = s->toUtf8();
            code = sqlite3_bind_text(statement_, index, utf8.constData(),
                                     static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        } else if (const auto* t = std::get_if<Utf8>(&value)) {
            code = sqlite3_bind_text64(statement_, index, t->bytes.constData(),
                                       static_cast<sqlite3_uint64>(t->bytes.size()),
                                       SQLITE_TRANSIENT, SQLITE_UTF8);
        } else if (const auto* b = std::get_if<Blob>(&value)) {
            code =
                sqlite3_bind_blob64(statement_, index, b->bytes.constData(),
                                    static_cast<sqlite3_uint64>(b->bytes.size()), SQLITE_TRANSIENT);
        } else {
            code = sqlite3_bind_null(statement_, index);
        }
        if (code != SQLITE_OK)
            fail(code);
        ++index;
    }
}

bool SqlStatement::step() {
    if (!statement_ || failed_)
        return false;
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW)
        return true;
    if (code != SQLITE_DONE)
        fail(code);
    return false;
}

bool SqlStatement::run() {
    if (!statement_ || failed_)
        return false;
    while (step()) {
    }
    return !failed_;
}

bool SqlStatement::runWith(const std::vector<Value>& values) {
    if (!statement_)
        return false;
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    failed_ = false;
    bind(values);
    return run();
}

int SqlStatement::columns() const {
    return statement_ ? sqlite3_column_count(statement_) : 0;
}

std::int64_t SqlStatement::integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

double SqlStatement::real(int column) const {
    return sqlite3_column_double(statement_, column);
}

QString SqlStatement::text(int column) const {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    if (!bytes)
        return {};
    return QString::fromUtf8(bytes, sqlite3_column_bytes(statement_, column));
}

std::optional<QString> SqlStatement::optionalText(int column) const {
    if (isNull(column))
        return std::nullopt;
    return text(column);
}

QByteArray SqlStatement::bytes(int column) const {
    return view(column).toByteArray();
}

QByteArrayView SqlStatement::view(int column) const {
    const void* data = sqlite3_column_blob(statement_, column);
    if (!data)
        return {};
    return QByteArrayView(static_cast<const char*>(data), sqlite3_column_bytes(statement_, column));
}

bool SqlStatement::isNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

bool SqlStatement::exec(SqlDatabase& db, const char* sql, const std::vector<Value>& values) {
    SqlStatement statement(db, sql, values);
    return statement.run();
}
