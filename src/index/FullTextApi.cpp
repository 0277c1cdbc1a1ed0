/*
 * Obtains FTS5's function table by binding a pointer for the SELECT to fill; if preparing fails,
 * the pointer stays null.
 */
#include "index/FullTextApi.h"

#include "platform/SqlDatabase.h"

#include <sqlite3.h>

fts5_api* FullTextApi::of(SqlDatabase& db) {
    fts5_api* api = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.handle(), "SELECT fts5(?1)", -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_pointer(statement, 1, &api, "fts5_api_ptr", nullptr);
        sqlite3_step(statement);
    }
    sqlite3_finalize(statement);
    return api;
}
