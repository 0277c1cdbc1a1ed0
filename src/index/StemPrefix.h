#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class SqlDatabase;

// Whether a prefix of three letters or more matches the same tokens on the stem table as on the
// exact table, told from the exact table's vocabulary. Stemming rewrites only a word's ending, so
// a word begins with the prefix exactly when its stem does, but for a few words whose stem keeps
// fewer letters than the prefix: those beginning with it whose stem does not ("using" to "us"
// for "usi"), and those whose stem gains the prefix's letters ("hoping" to "hope" for "hope",
// "say" to "sai" for "sai"). A stem keeps the word's first two letters and, where it differs
// from the word, goes on with an "e", an "i" (from "y") or an "l" ("biliti" to "ble"); so the
// words of the second kind all begin with the prefix up to its first such letter past its
// second, and a prefix without one has none.
namespace StemPrefix {

struct Words {
    QString prefix;    // as the exact table's tokens: lower case
    QStringList fewer; // begin with the prefix, their stems do not
    QStringList more;  // their stems begin with the prefix, they do not
};

// Where the words of the second kind begin: the prefix up to its first "e", "i" or "l" past its
// second letter, all of it without one; empty where stemming changes the prefix itself as a
// query's or it is not ASCII letters and digits of three or more: such a prefix is not told.
std::string startOf(SqlDatabase& db, const QString& prefix);

// The words of the exact table's vocabulary table (temp.session_words) that begin with `start`,
// each with its stem; the words of every prefix whose start begins with it.
struct Stemmed {
    std::string start;
    std::vector<std::pair<std::string, std::string>> words;
};
std::optional<Stemmed> stemmedFrom(SqlDatabase& db, const std::string& start);

// The prefix's words of both kinds from words stemmed from its start (or one it begins with);
// none where they were not.
std::optional<Words> wordsOf(const QString& prefix, const Stemmed& stemmed);
// Both in one, from the vocabulary table; none where the prefix is not told or on a failure.
std::optional<Words> wordsOf(SqlDatabase& db, const QString& prefix);

} // namespace StemPrefix
