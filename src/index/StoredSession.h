#pragma once

#include "index/SessionDocument.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// What the index keeps of one document, with every text already cut to its limit: the row's
// fields, the full-text columns and the kept turns. It is made on a reading thread, so that
// the index's writer only binds values.
struct StoredSession {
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
    QString prompts;            // the user turns for the full-text tables
    QString replies;            // every other turn
    std::vector<SessionDocument::Turn> turns; // the first 600, texts cut to 4000 characters

    static StoredSession of(const SessionDocument& document);
};
