#include "index/IndexSchema.h"

#include "index/LetterCounts.h"
#include "index/StoredSession.h"
#include "platform/SqlStatement.h"

#include <sqlite3.h>
#include <string>

namespace IndexSchema {
std::string exactOptions() {
    std::string prefixes;
    for (const int length : indexedPrefixes)
        prefixes += (prefixes.empty() ? "" : " ") + std::to_string(length);
    return "tokenize = 'unicode61 remove_diacritics 2', prefix = '" + prefixes + "'";
}
const char* const stemOptions = "tokenize = 'porter unicode61 remove_diacritics 2'";
} // namespace IndexSchema

namespace {

const char* const createSessions = "CREATE TABLE IF NOT EXISTS sessions(\n"
                                   "  id INTEGER PRIMARY KEY,\n"
                                   "  key TEXT UNIQUE NOT NULL,\n"
                                   "  harness TEXT NOT NULL,\n"
                                   "  sid TEXT NOT NULL,\n"
                                   "  cwd TEXT,\n"
                                   "  title TEXT NOT NULL,\n"
                                   "  branch TEXT,\n"
                                   "  origin TEXT,\n"
                                   "  started REAL NOT NULL,\n"
                                   "  updated REAL NOT NULL,\n"
                                   "  turns INTEGER NOT NULL,\n"
                                   "  opening TEXT NOT NULL,\n"
                                   "  stamp TEXT NOT NULL,\n"
                                   "  picks INTEGER NOT NULL DEFAULT 0,\n"
                                   "  picked REAL\n"
                                   ")";

// The columns compressed, one row per session with text.
const char* const createTexts = "CREATE TABLE IF NOT EXISTS session_texts(id INTEGER PRIMARY KEY, "
                                "prompts BLOB NOT NULL, replies BLOB NOT NULL)";

// A turn's text is the byte range [at, at + length) of its column, or its own text.
const char* const createTurns =
    "CREATE TABLE IF NOT EXISTS turns(session INTEGER NOT NULL, n INTEGER NOT NULL, role TEXT "
    "NOT NULL, at INTEGER NOT NULL, length INTEGER NOT NULL, text TEXT, PRIMARY KEY(session, n)) "
    "WITHOUT ROWID";

// What the full-text tables read their columns from, when they mark or remove a row.
const char* const createColumns =
    "CREATE VIEW IF NOT EXISTS session_columns(id, title, prompts, folder, replies) AS SELECT "
    "s.id, s.title, session_text(x.prompts), coalesce(s.cwd, ''), session_text(x.replies) FROM "
    "sessions s JOIN session_texts x ON x.id = s.id";

// A prefix of a length without an index of its own is answered by merging the lists of every
// word it begins, for each statement. Each indexed length costs a sixth to a third of the
// table's own size and most of a build's time, so only the exact table, which serves
// as-you-type, indexes two to four letters; a single letter, which begins a large share of all
// words, would cost as much as the others and is left to the merge, as are the stems.
const std::string createFullText =
    std::string("CREATE VIRTUAL TABLE IF NOT EXISTS sessions_fts USING fts5(title, prompts, "
                "folder, replies, content = 'session_columns', content_rowid = 'id', ") +
    IndexSchema::exactOptions() + ")";
const std::string createStems =
    std::string("CREATE VIRTUAL TABLE IF NOT EXISTS sessions_stem USING fts5(title, prompts, "
                "folder, replies, content = 'session_columns', content_rowid = 'id', ") +
    IndexSchema::stemOptions + ")";

// The vocabulary's words of one first character with their sessions, under the revision of the
// exact table they were counted in (SessionVocabulary).
const char* const createVocabularySlices =
    "CREATE TABLE IF NOT EXISTS vocabulary_slices(first INTEGER PRIMARY KEY, revision BLOB NOT "
    "NULL, words BLOB NOT NULL)";

// A row while a build writes without flushing (UnsyncedBuild).
const char* const createUnsynced = "CREATE TABLE IF NOT EXISTS unsynced_build(boot TEXT NOT NULL)";

void sessionText(sqlite3_context* context, int, sqlite3_value** values) {
    const auto* data = static_cast<const char*>(sqlite3_value_blob(values[0]));
    const QByteArray text = StoredSession::unpack(
        data ? QByteArray::fromRawData(data, sqlite3_value_bytes(values[0])) : QByteArray());
    sqlite3_result_text64(context, text.constData(), static_cast<sqlite3_uint64>(text.size()),
                          SQLITE_TRANSIENT, SQLITE_UTF8);
}

bool createTables(SqlDatabase& db) {
    bool ok = SqlStatement::exec(db, createSessions);
    ok = ok && SqlStatement::exec(
                   db, "CREATE INDEX IF NOT EXISTS sessions_updated ON sessions(updated DESC)");
    // The stored sessions are counted after every batch a build writes: from this small index,
    // not by reading the whole table each time.
    ok = ok && SqlStatement::exec(db, "CREATE INDEX IF NOT EXISTS sessions_stored ON "
                                      "sessions(turns) WHERE turns > 0");
    // The newest sessions with a turn, read again after every few sessions a build stores: walked
    // in order from the newest, never through the placeholders of transcripts without a turn,
    // which an index of all rows by time has each read to skip (a home of many empty transcripts
    // holds little else).
    ok = ok && SqlStatement::exec(db, "CREATE INDEX IF NOT EXISTS sessions_recent ON "
                                      "sessions(updated DESC) WHERE turns > 0");
    bool summaries = true;
    {
        SqlStatement summary(
            db, "SELECT count(*) FROM pragma_table_info('sessions') WHERE name = 'summary'");
        summaries = !summary.step() || summary.integer(0) != 0;
    }
    if (!summaries)
        ok = ok && SqlStatement::exec(db, "ALTER TABLE sessions ADD COLUMN summary TEXT") &&
             SqlStatement::exec(
                 db, "ALTER TABLE sessions ADD COLUMN summary_turns INTEGER NOT NULL DEFAULT 0");
    for (const char* sql : {createTexts, createTurns, createColumns, createFullText.c_str(),
                            createStems.c_str(), createVocabularySlices, createUnsynced})
        ok = ok && SqlStatement::exec(db, sql);
    return ok && LetterCounts::create(db);
}

} // namespace

namespace IndexSchema {

std::optional<std::int64_t> versionOf(SqlDatabase& db) {
    SqlStatement q(db, "PRAGMA user_version");
    if (!q.step())
        return std::nullopt;
    return q.integer(0);
}

bool keeps(std::optional<std::int64_t> version) {
    return version && *version >= 3 && *version <= IndexSchema::version;
}

std::vector<Kept> keptFrom(SqlDatabase& db) {
    std::vector<Kept> out;
    SqlStatement q(db, "SELECT key, harness, sid, picks, picked, summary, summary_turns FROM "
                       "sessions WHERE picks > 0 OR summary IS NOT NULL");
    while (q.step()) {
        Kept kept;
        kept.key = q.text(0);
        kept.harness = q.text(1);
        kept.sid = q.text(2);
        kept.picks = q.integer(3);
        if (!q.isNull(4))
            kept.picked = q.real(4);
        kept.summary = q.optionalText(5);
        kept.summaryTurns = q.integer(6);
        out.push_back(std::move(kept));
    }
    return out;
}

void prepare(SqlDatabase& db) {
    sqlite3_create_function_v2(db.handle(), "session_text", 1,
                               SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               sessionText, nullptr, nullptr, nullptr);
}

bool current(SqlDatabase& db) {
    if (versionOf(db) != version)
        return false;
    SqlStatement q(
        db, "SELECT (SELECT count(*) FROM sqlite_schema WHERE name IN ('sessions', "
            "'sessions_updated', 'sessions_stored', 'sessions_recent', 'session_texts', 'turns', "
            "'session_columns', 'sessions_fts', 'sessions_stem', 'vocabulary_slices', "
            "'unsynced_build', 'session_letters', 'session_letters_complete', "
            "'session_letters_checked')), (SELECT count(*) FROM "
            "pragma_table_info('sessions') WHERE name = 'summary')");
    return q.step() && q.integer(0) == 14 && q.integer(1) == 1;
}

bool create(SqlDatabase& db, const std::vector<Kept>& kept) {
    prepare(db);
    if (kept.empty() && current(db))
        return true;
    // One transaction, the version with the tables: another process that opens the file
    // meanwhile finds none of them or all, never tables without their version.
    if (!SqlStatement::exec(db, "BEGIN IMMEDIATE"))
        return false;
    bool ok = createTables(db) &&
              SqlStatement::exec(db, QString("PRAGMA user_version = %1").arg(version).toUtf8());
    SqlStatement insert(db, "INSERT INTO sessions(key, harness, sid, title, started, updated, "
                            "turns, opening, stamp, picks, picked, summary, summary_turns) "
                            "VALUES(?, ?, ?, '', 0, 0, 0, '', '', ?, ?, ?, ?)");
    for (const Kept& k : kept)
        ok =
            ok && insert.runWith({k.key, k.harness, k.sid, k.picks,
                                  k.picked ? SqlStatement::Value(*k.picked) : SqlStatement::Value(),
                                  sqlOptional(k.summary), k.summaryTurns});
    if (ok && SqlStatement::exec(db, "COMMIT"))
        return true;
    SqlStatement::exec(db, "ROLLBACK");
    return false;
}

} // namespace IndexSchema
