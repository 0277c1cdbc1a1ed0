#pragma once

#include "index/IndexedSession.h"

#include <QStringList>

// One result of a keyword search: the session, its title and a passage with the matched words
// between marks, and the score it was ranked by.
struct SessionHit {
    IndexedSession session;
    QString markedTitle;
    QString snippet;
    double score = 0;

    bool operator==(const SessionHit&) const = default;
    const QString& id() const { return session.key; }

    static constexpr QChar markStart = QChar(0x0001);
    static constexpr QChar markEnd = QChar(0x0002);

    // Encloses every word of the text that begins with one of the (lower-case) words in marks.
    static QString mark(const QString& text, const QStringList& words);
};
