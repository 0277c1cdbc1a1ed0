#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class SqlDatabase;

// The rank of a row of a full-text table: FTS5's bm25 to the bit, with the row lengths it
// needs held in memory for one revision of the index. FTS5 reads each matching row's length
// from its docsize table, one lookup per row, which costs more than the rest of the score; a
// prefix a person has just typed matches nearly every row. Reading every length costs about as
// much as looking up a third of them, so the lengths are read only once the rows the statements
// have matched in this revision come to a third of the table: a process that asks one question
// about a rare word never reads them. The index's two tables hold the same text, and the stem
// table's tokenizer gives one token for each of the exact one's, so a row has one length in
// both: it is read from one table for every table. Only the connection's own thread uses it.
//
// The SQL function is sessionrank(<table>, <column weights>…), as bm25.
class FullTextRank {
public:
    // Registers the function on the connection; `lengths` names the table whose docsize gives
    // every table's row lengths. Kept as long as the connection is open.
    void install(SqlDatabase& db, const char* lengths);
    // Forgets the lengths when the index has changed since they were read; or, where
    // `writtenSince` tells the rows written since the revision they were read in, reads those
    // rows' lengths again and keeps the others.
    using Revision = std::pair<std::int64_t, std::int64_t>;
    void follow(const Revision& revision,
                const std::function<std::optional<std::vector<std::int64_t>>(const Revision&)>&
                    writtenSince = {});

    // A statement is about to rank at most `matches` of the table's `rows` rows: reads the
    // lengths when the lookups of this revision would then cost more than reading them.
    void expect(std::int64_t matches, std::int64_t rows);
    // The row's length in tokens, every column together; -1 when it is not held.
    int lengthOf(std::int64_t row) const;

    // The weight bm25 gives a phrase in half the rows or more.
    static constexpr double floorWeight = 1e-6;
    // A phrase's inverse document frequency, as bm25 works it out: `hits` of the table's `rows`.
    static double idfOf(std::int64_t rows, std::int64_t hits);
    // The table's rows and tokens, every column together, from the totals FTS5 keeps for bm25;
    // zero for a table never written, none when they cannot be read.
    struct Totals {
        std::int64_t rows = 0;
        std::int64_t tokens = 0;
    };
    static std::optional<Totals> totalsOf(SqlDatabase& db, const char* table);
    // The table's average row length as bm25 works it out: its tokens over its rows, from the
    // totals FTS5 keeps; none when they cannot be read.
    static std::optional<double> averageLengthOf(SqlDatabase& db, const char* table);
    // The table's rows as bm25 counts them, from the same totals.
    static std::optional<std::int64_t> rowsOf(SqlDatabase& db, const char* table);
    // One phrase's share of a row's score, as bm25 works it out: the phrase's inverse document
    // frequency, its weighted frequency in the row, the row's length and the table's average.
    static double share(double idf, double frequency, double length, double averageLength);

    // For the statements until the next call: of a query of `atLeast.size()` phrases, phrase i
    // is known to match at least atLeast[i] rows (-1: not known). Where that is half the table
    // or more, its weight is the floor bm25 gives any phrase that common, and the rows it
    // matches are not counted: for a one-letter prefix that count merges the lists of every
    // word of the letter, as long as the statement itself.
    void knowAtLeast(std::vector<std::int64_t> atLeast) { atLeast_ = std::move(atLeast); }
    // Phrase i's known rows when they settle its weight for a table of `rows` rows.
    std::optional<std::int64_t> settled(int phrases, int i, std::int64_t rows) const;

    // What the latest ranking statement worked out on its first row: each phrase's inverse
    // document frequency and the table's average row length, as bm25 uses them.
    struct Weights {
        std::vector<double> idf;
        double averageLength = 0;
    };
    const std::optional<Weights>& lastWeights() const { return weights_; }
    void forgetWeights() { weights_.reset(); }
    void worked(Weights weights) { weights_ = std::move(weights); }

private:
    void hold();
    // Reads these rows' lengths again; false on a failure.
    bool reread(const std::vector<std::int64_t>& rows);

    SqlDatabase* db_ = nullptr;
    const char* table_ = "";
    std::vector<std::int32_t> lengths_; // by row id
    bool held_ = false;
    std::int64_t looked_ = 0; // rows ranked without held lengths
    std::pair<std::int64_t, std::int64_t> revision_{-1, -1};
    std::vector<std::int64_t> atLeast_;
    std::optional<Weights> weights_;
};
