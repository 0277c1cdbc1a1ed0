#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class SqlDatabase;

// FTS5's snippet() to the byte, in time that grows with the matches instead of with their
// square: snippet() scores a window at every match by walking all the row's matches again, so a
// prefix that begins thousands of words of one long session takes seconds. The best window is
// the same, and so is the text around it; the column is read only as far as the window.
//
// The SQL function is sessionsnippet(<table>, <column>, <open>, <close>, <ellipsis>, <tokens>
// [, <other column>]), the arguments of snippet(); with the other column, a passage that marks
// nothing gives way to that column's when it marks something. The same passages, and
// highlight()'s marked column, are written from matches found outside FTS5 (TopRows).
namespace FullTextSnippet {

struct Instance {
    int phrase = 0;
    int offset = 0;
};

// A row's matches of one column in FTS5's order (by offset, then by phrase).
struct Matches {
    std::vector<Instance> instances;
    std::vector<int> sizes; // tokens of each phrase

    // First match at or after the offset.
    std::size_t from(int offset) const;
};

using TokenCallback = int (*)(void* context, int flags, const char* token, int size, int start,
                              int end);

// The row the passage is written from: its columns' text, their lengths in tokens, and their
// tokens, as FTS5's extension API gives them. Each returns an SQLite result code.
class Row {
public:
    virtual ~Row() = default;
    virtual int text(int column, const char** text, int* length) = 0;
    virtual int size(int column, int* tokens) = 0;
    // The tokens of the column's text in order, until `token` returns other than SQLITE_OK.
    virtual int tokenize(int column, const char* text, int length, void* context,
                         TokenCallback token) = 0;
};

// snippet(<column>, <open>, <close>, <ellipsis>, <tokens>), or of the other column where this
// one marks nothing and that one does (none: no other); none when the column has no text.
std::optional<std::string> passage(Row& row, const std::vector<Matches>& byColumn, int column,
                                   int other, const char* open, const char* close,
                                   const char* ellipsis, int tokens, int& rc);
// highlight(<column>, <open>, <close>).
std::optional<std::string> highlight(Row& row, const Matches& matches, int column, const char* open,
                                     const char* close, int& rc);

// Registers the function on the connection.
void install(SqlDatabase& db);

} // namespace FullTextSnippet
