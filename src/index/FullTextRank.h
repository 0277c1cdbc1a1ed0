#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class SqlDatabase;

// The rank of a row of a full-text table: FTS5's bm25 to the bit, with the row lengths it
// needs held in memory for one revision of the index. FTS5 reads each matching row's length
// from its docsize table, one lookup per row, which costs more than the rest of the score; a
// prefix a person has just typed matches nearly every row. Reading every length costs about as
// much as looking up a third of them, so a table's lengths are read only once the rows its
// statements have matched in this revision come to a third of the table: a process that asks one
// question about a rare word never reads them. Only the connection's own thread uses it.
//
// The SQL function is sessionrank(<table>, <table number>, <column weights>…), the table number
// being the order of `tables` given to install().
class FullTextRank {
public:
    // Registers the function on the connection, for these tables; kept as long as it is open.
    void install(SqlDatabase& db, std::vector<const char*> tables);
    // Forgets the lengths when the index has changed since they were read.
    void follow(const std::pair<std::int64_t, std::int64_t>& revision);

    // A statement on the table is about to rank at most `matches` of its `rows` rows: reads the
    // lengths when the lookups of this revision would then cost more than reading them.
    void expect(int table, std::int64_t matches, std::int64_t rows);
    // The row's length in tokens, every column together; -1 when it is not held.
    int lengthOf(int table, std::int64_t row) const;

private:
    void hold(int table);

    SqlDatabase* db_ = nullptr;
    std::vector<const char*> tables_;
    std::vector<std::vector<std::int32_t>> lengths_; // by table, by row id
    std::vector<bool> held_;
    std::vector<std::int64_t> looked_; // rows ranked without held lengths, by table
    std::pair<std::int64_t, std::int64_t> revision_{-1, -1};
};
