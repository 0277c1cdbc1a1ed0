#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class SqlDatabase;

// The session index's tables. The text of a session is stored once, compressed, in
// session_texts; each kept turn points into it; the two full-text tables index it through the
// view session_columns without a copy of their own. The file is a cache: a file of another
// version is rebuilt empty, keeping from version 3 on what no transcript can give back (picks and
// summaries), so the next refresh reads every transcript once.
namespace IndexSchema {

constexpr int version = 5;
// The lengths in characters of the word prefixes the exact full-text table indexes; the stem
// table indexes none.
constexpr int indexedPrefixes[] = {2, 3, 4};
// The full-text tables' options after their columns: the exact table (its prefixes those
// above) and the stem table.
std::string exactOptions();
extern const char* const stemOptions;
// How long a connection to the index waits for another's write before it gives up.
constexpr int busyWaitMilliseconds = 2000;

// What a session keeps across a rebuild of the file.
struct Kept {
    QString key, harness, sid;
    std::int64_t picks = 0;
    std::optional<double> picked;
    std::optional<QString> summary;
    std::int64_t summaryTurns = 0;
};

// The version of an open file; none when it cannot be read.
std::optional<std::int64_t> versionOf(SqlDatabase& db);
// Whether a file of this version keeps its picks and summaries across the rebuild.
bool keeps(std::optional<std::int64_t> version);
// The picks and summaries of a file of a version that keeps them.
std::vector<Kept> keptFrom(SqlDatabase& db);
// Makes the connection ready to read the tables: the function their view calls.
void prepare(SqlDatabase& db);
// Whether the file is of this version and has every table, view and index.
bool current(SqlDatabase& db);
// Prepares the connection and creates what is missing, in one transaction with the version; a
// file that has them all is not written. A new file of a rebuild gives each kept session a row
// with no text and an empty stamp: hidden until the next refresh reads its transcript again.
bool create(SqlDatabase& db, const std::vector<Kept>& kept = {});

} // namespace IndexSchema
