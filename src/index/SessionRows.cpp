/*
 * Turns a sessions row into an IndexedSession; the column list and the reader match by position
 * alone, so they must change together.
 */
#include "index/SessionRows.h"

#include "platform/SqlStatement.h"

#include <QTimeZone>
#include <cmath>

namespace {

QDateTime fromSeconds(double value) {
    // Rounded, not cut off: 2.0006 s gives 2001 ms.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(value * 1000)), Qt::UTC);
}

} // namespace

// SessionSearch selects its own columns after these and reads them from index 13, so one added
// here shifts them.
const char* const sessionColumns =
    "s.key, s.harness, s.sid, s.cwd, s.title, s.branch, s.origin, s.started, s.updated, s.turns, "
    "s.opening, s.id, s.summary";

IndexedSession readSession(const SqlStatement& row) {
    IndexedSession s;
    s.key = row.text(0);
    s.harness = row.text(1);
    s.sessionID = row.text(2);
    s.cwd = row.optionalText(3);
    s.title = row.text(4);
    s.branch = row.optionalText(5);
    s.origin = row.optionalText(6);
    s.started = fromSeconds(row.real(7));
    s.updated = fromSeconds(row.real(8));
    s.turns = row.integer(9);
    s.opening = row.text(10);
    s.ref = row.integer(11);
    s.summary = row.optionalText(12);
    return s;
}
