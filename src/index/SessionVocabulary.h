#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class SqlDatabase;

// The words of the exact full-text table with the number of sessions holding each (its
// vocabulary table, temp.session_words), kept in memory for one revision of the index. The
// words of one first character are read together when a correction first needs them, and held
// bucketed by length; a correction then looks at a few hundred words instead of scanning them
// all. Counting the sessions of each word reads every list of that character, so a slice once
// read is also kept in the file (vocabulary_slices) under the full-text table's own revision:
// another process (a session tool asked one question) reads it from there until the text
// changes. Only the index's queue uses it.
class SessionVocabulary {
public:
    // Forgets every word when the index has changed since they were read.
    void follow(const std::pair<std::int64_t, std::int64_t>& revision);

    // The number of sessions holding exactly this word; none when it is not a word of the table.
    std::optional<std::int64_t> sessionsHaving(SqlDatabase& db, const QString& word);
    // Whether a word of the table begins with `prefix` (the word itself included).
    bool anyBeginning(SqlDatabase& db, const QString& prefix);
    // Whether a longer word of the table begins with `prefix`.
    bool longerBeginning(SqlDatabase& db, const QString& prefix);

    struct Candidate {
        QString word;
        int distance = 0;
        std::int64_t sessions = 0;
    };
    // The word nearest to `term` within `bound` edits whose length is `length` ± `bound` and
    // whose first character is the term's: the fewest edits, then the most sessions, then the
    // first in the table's order. The term itself is not a candidate.
    std::optional<Candidate> nearest(SqlDatabase& db, const QString& term, int length, int bound);

private:
    struct Word {
        QByteArray utf8;
        QString text;
        std::int64_t sessions = 0;
        bool ascii = false;
    };
    struct Slice {
        std::vector<Word> words;                  // in the table's (byte) order
        std::map<int, std::vector<int>> byLength; // code points -> indexes into words
    };
    const Slice& slice(SqlDatabase& db, char32_t first);
    const Slice* loaded(const QString& word) const;
    // The revision of the full-text table as the file records it, the same in every process;
    // empty when it cannot be read.
    const QByteArray& fileRevision(SqlDatabase& db);
    std::optional<std::vector<Word>> keptSlice(SqlDatabase& db, char32_t first);
    void keep(SqlDatabase& db, char32_t first, const std::vector<Word>& words);

    std::pair<std::int64_t, std::int64_t> revision_{-1, -1};
    std::optional<QByteArray> fileRevision_;
    std::map<char32_t, Slice> slices_;
    Slice unheld_;
    std::map<QString, std::optional<std::int64_t>> looked_; // words of slices not read
};
