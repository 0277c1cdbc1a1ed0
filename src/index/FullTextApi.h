#pragma once

struct fts5_api;
class SqlDatabase;

namespace FullTextApi {

// The connection's FTS5 extension table, where our own ranking and snippet functions are
// registered; null when the library was built without FTS5.
fts5_api* of(SqlDatabase& db);

} // namespace FullTextApi
