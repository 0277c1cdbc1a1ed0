#pragma once

#include "index/SessionDocument.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// What the index keeps of one document, with every text already cut to its limit: the row's
// fields, the full-text columns and the kept turns. It is made on a reading thread, so that
// the index's writer only binds values.
struct StoredSession {
    // A kept turn: its text is a range of its column's bytes (the prompts for a user turn, the
    // replies for any other), or its own when the column had no more room.
    struct Turn {
        QString role;
        qint64 at = 0; // byte offset in the column
        qint64 length = 0;
        std::optional<QString> text;
    };

    QString harness;
    QString sessionID;
    std::optional<QString> cwd;
    std::optional<QString> branch;
    std::optional<QString> origin;
    double started = 0; // seconds since 1970
    double updated = 0;
    std::int64_t turnCount = 0; // every turn of the transcript
    QString title;              // one line, at most 120 characters
    QString opening;            // the first prompt on one line, at most 240 characters
    // The user turns and every other turn, joined for the full-text tables (UTF-8), and the
    // same compressed: the one copy of the text the index stores.
    QByteArray prompts;
    QByteArray replies;
    QByteArray storedPrompts;
    QByteArray storedReplies;
    std::vector<Turn> turns; // the first 600, texts cut to 4000 characters

    static StoredSession of(const SessionDocument& document);

    // The stored form of a column, and back; a stored form that does not read gives nothing.
    static QByteArray pack(const QByteArray& column);
    static QByteArray unpack(const QByteArray& stored);
};
