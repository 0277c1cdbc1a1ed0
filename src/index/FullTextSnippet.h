#pragma once

class SqlDatabase;

// FTS5's snippet() to the byte, in time that grows with the matches instead of with their
// square: snippet() scores a window at every match by walking all the row's matches again, so a
// prefix that begins thousands of words of one long session takes seconds. The best window is
// the same, and so is the text around it; the column is read only as far as the window.
//
// The SQL function is sessionsnippet(<table>, <column>, <open>, <close>, <ellipsis>, <tokens>
// [, <other column>]), the arguments of snippet(); with the other column, a passage that marks
// nothing gives way to that column's when it marks something.
namespace FullTextSnippet {

// Registers the function on the connection.
void install(SqlDatabase& db);

} // namespace FullTextSnippet
