#pragma once

#include "index/LetterCounts.h"
#include "index/StemPrefix.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class SessionStore;

// What one revision of the index tells of prefixes of one letter or two, which begin words in
// nearly every row: how many rows hold them, and each row's counts of a letter; and of longer
// prefixes, whether the stem table matches them as the exact table does. Read once in the
// revision, on the store's own connection; runs on its queue.
class ShortPrefixes {
public:
    explicit ShortPrefixes(SessionStore& store) : store_(store) {}

    // Forgets everything when the index has changed since it was read.
    void follow(const std::pair<std::int64_t, std::int64_t>& revision);
    // A prefix's rows and each row's counts of it: a letter's from complete counts, none while
    // incomplete; two letters' from the exact table's list of them in its prefix index, none
    // when it cannot be read.
    std::optional<LetterCounts::Spread> spreadOf(const QString& prefix);
    // Whether a prefix of three letters or more matches the same tokens on the stem table as on
    // the exact one: stemming leaves it as it is, and no word's stem begins with it unless the
    // word does (StemPrefix). An answer found while `stopped` says so is not kept.
    bool sameOnStems(const QString& prefix, const std::function<bool()>& stopped);
    // A lower bound of the rows in which a word begins with this prefix of one letter or two:
    // half the table or more, or -1 when a few quick counts do not show that much. An answer
    // found while `stopped` says so is not kept.
    std::int64_t rowsAtLeast(const QString& prefix, const std::function<bool()>& stopped);

private:
    std::optional<LetterCounts::Spread> pairOf(const QString& pair);

    SessionStore& store_;
    std::pair<std::int64_t, std::int64_t> revision_{-1, -1};
    // rowsAtLeast's answers.
    std::map<QString, std::int64_t> rows_;
    // sameOnStems's answers, and the latest words it stemmed.
    std::map<QString, bool> same_;
    std::vector<StemPrefix::Stemmed> stemmed_;
    // Every row's letter counts, and the latest letter's spread from them, for every statement
    // and the rows' least count alike.
    std::optional<LetterCounts::Records> letters_;
    std::optional<std::pair<char, LetterCounts::Spread>> spread_;
    // The latest two-letter prefixes' spreads, the latest last: typing goes back to a few.
    std::vector<std::pair<QString, LetterCounts::Spread>> pairs_;
};
