#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class SqlDatabase;

// The rank of a row of a full-text table: FTS5's bm25 to the bit, with the row lengths it
// needs held in memory for one revision of the index. FTS5 reads each matching row's length
// from its docsize table, one lookup per row, which costs more than the rest of the score; a
// prefix a person has just typed matches nearly every row. Only the index's queue uses it.
//
// The SQL function is sessionrank(<table>, <table number>, <column weights>…), the table number
// being the order of `tables` given to install().
class FullTextRank {
public:
    // Registers the function on the connection, for these tables; kept as long as it is open.
    void install(SqlDatabase& db, std::vector<const char*> tables);
    // Forgets the lengths when the index has changed since they were read.
    void follow(const std::pair<std::int64_t, std::int64_t>& revision);
    // Reads the lengths of a table's rows, unless they are held.
    void hold(SqlDatabase& db, int table);

    // The row's length in tokens, every column together; -1 when it is not held.
    int lengthOf(int table, std::int64_t row) const;

private:
    std::vector<const char*> tables_;
    std::vector<std::vector<std::int32_t>> lengths_; // by table, by row id
    std::vector<bool> held_;
    std::pair<std::int64_t, std::int64_t> revision_{-1, -1};
};
