#pragma once

#include "index/SessionVocabulary.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <utility>

class SessionStore;

// The words a search tries again when its own find little: a word run together split in two, or
// the nearest word of the vocabulary within an edit or two, where either is in ten times the
// sessions the word is in. Runs on the store's queue.
class SearchCorrections {
public:
    // How they find their words: from the vocabulary held in memory for the index's revision, or
    // by the vocabulary table's queries alone (the reference the first must match).
    enum class From { Held, Queried };

    explicit SearchCorrections(SessionStore& store) : store_(store) {}

    // Forgets the held vocabulary when the index has changed since it was read.
    void follow(const std::pair<std::int64_t, std::int64_t>& revision);
    // The word's correction, or the word itself.
    QStringList corrected(const QString& term, From from);

private:
    // How many sessions hold the word: 0 where no table matches it; none where that is not known
    // or a longer word begins with it.
    std::optional<qint64> sessionsHardlyHaving(const QString& term, From from);

    SessionStore& store_;
    SessionVocabulary vocabulary_;
};
