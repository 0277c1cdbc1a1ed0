/*
 * Lists sessions with one query and puts off reading their text: each item carries a loader that
 * queries its session's parts when called and builds the document from them. Rows are read by
 * position, so the column order of both queries must match the indexes used here.
 */
#include "index/OpenCodeTranscripts.h"

#include "index/SessionSources.h"
#include "sessions/SessionIDs.h"

#include <QTimeZone>

namespace SessionSources {

namespace {

const QString sessionQuery = QStringLiteral(
    "SELECT id, title, directory, time_created, time_updated FROM session\nWHERE parent_id IS NULL "
    "AND time_archived IS NULL");
// A part whose `synthetic` is false is left out too, as json_extract gives 0 for it, not NULL. The
// id settles the order of parts with equal times.
const QString partQuery = QStringLiteral(
    "SELECT json_extract(m.data, '$.role'), json_extract(p.data, '$.text')\nFROM part p JOIN "
    "message m ON m.id = p.message_id\nWHERE p.session_id = ? AND json_extract(p.data, '$.type') "
    "= 'text'\n  AND json_extract(p.data, '$.synthetic') IS NULL\nORDER BY p.time_created, p.id");

// "1500" gives 1.5 seconds after the epoch; text that is not a number gives the epoch itself.
QDateTime fromMilliseconds(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    return QDateTime::fromMSecsSinceEpoch(ok ? static_cast<qint64>(std::llround(value)) : 0,
                                          Qt::UTC);
}

std::optional<SessionDocument> openCodeDocument(const QString& database, const QStringList& row) {
    auto parts = SessionIDs::rows(database, SessionIDs::Rows{}, partQuery, {row[0]});
    if (!parts)
        return std::nullopt;
    SessionDocument document;
    document.harness = "opencode";
    document.sessionID = row[0];
    document.started = fromMilliseconds(row[3]);
    document.updated = fromMilliseconds(row[4]);
    document.cwd = row[2];
    document.title = row[1];
    bool anyUser = false;
    for (const QStringList& part : *parts) {
        if (part.size() != 2 || part[1].isEmpty())
            continue;
        if (part[0] == "user") {
            if (auto asked = prompt(part[1])) {
                document.turns.push_back({"user", *asked});
                anyUser = true;
            }
        } else {
            // Any role but "user" lands here, a missing one included.
            document.turns.push_back({"assistant", part[1]});
        }
    }
    // A session with no user turn left after `prompt` gives no document, even if it has assistant
    // text.
    if (!anyUser)
        return std::nullopt;
    return document;
}

} // namespace

std::optional<std::vector<SessionSourceItem>> openCode(const QString& home) {
    const QString database = home + "/.local/share/opencode/opencode.db";
    auto rows = SessionIDs::rows(database, SessionIDs::Rows{}, sessionQuery, {});
    if (!rows)
        return std::nullopt;
    std::vector<SessionSourceItem> items;
    for (const QStringList& row : *rows) {
        if (row.size() != 5)
            continue;
        // The loader holds its own copies of the path and row, so it can run after this function
        // has returned.
        items.push_back({"opencode", row[0], row[4], [database, row] {
                             return openCodeDocument(database, row);
                         }});
    }
    return items;
}

} // namespace SessionSources
