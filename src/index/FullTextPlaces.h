#pragma once

#include <QByteArrayView>
#include <cstdint>
#include <vector>

class SqlDatabase;

// Each phrase's places in a row of a full-text statement, as FTS5 matched them from the table's
// own lists: the SQL function sessionplaces(<table>) gives them packed, for rows matched outside
// FTS5 (NEAR kept as FTS5 keeps it) where reading the lists costs less than tokenizing the rows.
namespace FullTextPlaces {

// Registers the function on the connection, and sessioncounts(<table>): each phrase's count of
// places in each column, for rows whose counts alone are wanted.
void install(SqlDatabase& db);

// Each phrase's places (column << 32 | offset) in order, into `lists` (their memory kept from
// one row to the next); false when the bytes are damaged.
bool unpack(QByteArrayView packed, std::vector<std::vector<std::int64_t>>& lists);
// Each phrase's count in each column in order, phrase after phrase; false when damaged.
bool unpackCounts(QByteArrayView packed, std::vector<std::uint64_t>& counts);

} // namespace FullTextPlaces
