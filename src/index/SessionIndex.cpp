/*
 * Gives the rest of the program its access to the stored sessions. Reads and writes of the
 * database run as functions handed to the store's queue, while refresh and search work through
 * parts built on the same store. The text helpers at the end touch no database: they cut queries
 * into terms, quote them for FTS5, measure edits and shorten text to a line.
 */
#include "index/SessionIndex.h"

#include "index/Graphemes.h"
#include "index/SessionRows.h"
#include "index/StoredSession.h"
#include "platform/SqlStatement.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QRegularExpression>
#include <cmath>

namespace {

double seconds(const QDateTime& date) {
    // An invalid date becomes 0; 1500 milliseconds become 1.5.
    return date.isValid() ? static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0 : 0;
}

// The sessions a condition on `sessions s` selects, with its ordering and limit; bound values only.
std::vector<IndexedSession> sessionsWhere(SqlDatabase& db, const char* condition,
                                          const std::vector<SqlStatement::Value>& values) {
    std::vector<IndexedSession> out;
    SqlStatement q(db, QString("SELECT %1 FROM sessions s WHERE %2").arg(sessionColumns, condition),
                   values);
    while (q.step())
        out.push_back(readSession(q));
    return out;
}

std::optional<IndexedSession> first(std::vector<IndexedSession> sessions) {
    if (sessions.empty())
        return std::nullopt;
    return std::move(sessions.front());
}

} // namespace

SessionIndex::SessionIndex(const QString& path, const Clock& clock, int readers)
    : store_(path, clock, readers), refresh_(store_, onProgress), search_(store_) {}

SessionIndex::~SessionIndex() = default;

SessionIndex& SessionIndex::shared() {
    // Built on the first call and never deleted, so no destructor runs at exit while something may
    // still use it.
    static SessionIndex* index = new SessionIndex(defaultPath());
    return *index;
}

void SessionIndex::erase() {
    // The refresh writes to the same store, so it is stopped before the contents go.
    refresh_.stop();
    store_.erase();
}

int SessionIndex::count() {
    return store_.onQueue([this] { return store_.storedCount(); });
}

std::vector<IndexedSession> SessionIndex::recent(int limit) {
    return store_.onQueue([this, limit] {
        return sessionsWhere(store_.db(), "s.turns > 0 ORDER BY s.updated DESC LIMIT ?",
                             {std::int64_t(limit)});
    });
}

// A turn either carries its own text or is a range of the session's packed prompts or replies. An
// unknown key gives an empty list.
std::vector<SessionDocument::Turn> SessionIndex::turns(const QString& key, int limit) {
    return store_.onQueue([this, key, limit] {
        std::vector<SessionDocument::Turn> out;
        // This statement stays on its row while the turns are read, because column fetches the
        // packed bytes from it later.
        SqlStatement session(store_.db(),
                             "SELECT s.id, x.prompts, x.replies FROM sessions s LEFT JOIN "
                             "session_texts x ON x.id = s.id WHERE s.key = ?",
                             {key});
        if (!session.step())
            return out;
        const std::int64_t id = session.integer(0);
        // Each column is unpacked when a turn first points into it.
        std::optional<QByteArray> prompts, replies;
        auto column = [&](std::optional<QByteArray>& unpacked, int at) -> const QByteArray& {
            if (!unpacked)
                unpacked = StoredSession::unpack(session.bytes(at));
            return *unpacked;
        };
        SqlStatement q(store_.db(),
                       "SELECT role, at, length, text FROM turns WHERE session = ? ORDER BY n "
                       "LIMIT ?",
                       {id, std::int64_t(limit)});
        while (q.step()) {
            const QString role = q.text(0);
            if (!q.isNull(3)) {
                out.push_back({role, q.text(3)});
                continue;
            }
            const bool user = role == "user";
            const QByteArray& text = column(user ? prompts : replies, user ? 1 : 2);
            // The range counts UTF-8 bytes, so it is cut before decoding; counted in QString units
            // it would slip after the first character outside ASCII.
            out.push_back({role, QString::fromUtf8(text.mid(q.integer(1), q.integer(2)))});
        }
        return out;
    });
}

QStringList SessionIndex::folders() {
    return store_.onQueue([this] {
        QStringList out;
        SqlStatement q(store_.db(),
                       "SELECT cwd FROM sessions WHERE cwd IS NOT NULL AND cwd != '' GROUP BY "
                       "cwd ORDER BY max(updated) DESC");
        while (q.step())
            out << q.text(0);
        return out;
    });
}

std::optional<IndexedSession> SessionIndex::session(const QString& key) {
    return store_.onQueue([this, key] {
        return first(sessionsWhere(store_.db(), "s.key = ? AND s.turns > 0", {key}));
    });
}

std::optional<IndexedSession> SessionIndex::session(qint64 ref) {
    return store_.onQueue([this, ref] {
        return first(sessionsWhere(store_.db(), "s.id = ? AND s.turns > 0", {std::int64_t(ref)}));
    });
}

std::vector<IndexedSession> SessionIndex::unsummarized(int limit) {
    return store_.onQueue([this, limit] {
        // A summary made at 10 turns is due again above 10 * 2 + 6 = 26, so long sessions are
        // summarized anew less and less often.
        return sessionsWhere(store_.db(),
                             "s.turns > 0 AND (s.summary IS NULL OR s.turns > s.summary_turns * "
                             "2 + 6)\nORDER BY s.updated DESC LIMIT ?",
                             {std::int64_t(limit)});
    });
}

void SessionIndex::recordPick(const QString& key) {
    // Read here rather than in the posted function, so the time is that of the pick and not of the
    // queue's turn.
    const double now = seconds(clock().now());
    store_.post([this, key, now] {
        SqlStatement::exec(store_.db(),
                           "UPDATE sessions SET picks = picks + 1, picked = ? WHERE key = ?",
                           {now, key});
    });
}

void SessionIndex::setSummaries(const std::vector<Summary>& summaries) {
    // Capturing by reference relies on onQueue returning only after the function has run, unlike
    // the posted update above, which copies what it needs.
    store_.onQueue([this, &summaries] {
        // One transaction covers the whole batch, so readers do not see half of it and SQLite
        // commits once.
        SqlStatement::exec(store_.db(), "BEGIN IMMEDIATE");
        for (const Summary& s : summaries)
            SqlStatement::exec(store_.db(),
                               "UPDATE sessions SET summary = ?, summary_turns = ? WHERE key = ?",
                               {s.text, std::int64_t(s.turns), s.key});
        SqlStatement::exec(store_.db(), "COMMIT");
    });
    if (onSummaries && QCoreApplication::instance()) {
        // The queued call runs later on the application's thread, so it holds its own copy of the
        // callback.
        auto callback = onSummaries;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [callback] { callback(); }, Qt::QueuedConnection);
    }
}

std::vector<SessionHit> SessionIndex::search(const QString& query, int limit) {
    return search(query, limit, clock().now());
}

// FTS5 reads a doubled quote inside a string as one quote, so the term cannot end the string early
// and its operators stay plain text. The star makes the last token a prefix: a"b becomes "a""b"*.
QString SessionIndex::phrase(const QString& term) {
    QString quoted = term;
    quoted.replace('"', "\"\"");
    return "\"" + quoted + "\"*";
}

const QSet<QString>& SessionIndex::stopWords() {
    static const QSet<QString> words{
        "a",       "an",       "the",  "and",   "or",   "of",  "to",  "in",  "on",   "for",  "with",
        "where",   "when",     "what", "which", "who",  "how", "why", "did", "do",   "does", "was",
        "were",    "is",       "are",  "i",     "my",   "me",  "we",  "our", "that", "this", "it",
        "session", "sessions", "one",  "about", "from", "at",  "by",  "be",  "been", "had",  "have",
        "has",     "find",     "show", "there", "so",   "as",  "if",  "then"};
    return words;
}

QStringList SessionIndex::terms(const QString& text) {
    QStringList out;
    QString word;
    // Kept in a variable because the characters below are views into it.
    const QString lower = text.toLower();
    for (QStringView character : Graphemes::split(lower)) {
        if (Graphemes::isLetterOrNumber(character)) {
            word += character;
        } else if (!word.isEmpty()) {
            out << word;
            word.clear();
        }
    }
    // The last word has no separator after it.
    if (!word.isEmpty())
        out << word;
    return out;
}

// Drops stop words, except a last one still being typed, which may be the start of a longer word.
// "find the" keeps "the"; "find the " has nothing left and so falls back to both words.
QStringList SessionIndex::searchTerms(const QString& query) {
    const QStringList all = terms(query);
    const auto characters = Graphemes::split(query);
    const bool typing = !characters.empty() && Graphemes::isLetterOrNumber(characters.back());
    QStringList kept;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (!stopWords().contains(all[i]) || (typing && i == all.size() - 1))
            kept << all[i];
    }
    return kept.isEmpty() ? all : kept;
}

// Counts inserted, deleted, replaced and swapped neighbouring characters, so "teh" is one edit
// from "the". The result may exceed atMost, and callers should only compare it with that limit.
int SessionIndex::edits(const QString& a, const QString& b, int atMost) {
    const auto x = Graphemes::split(a), y = Graphemes::split(b);
    const int n = static_cast<int>(x.size()), m = static_cast<int>(y.size());
    // Each edit changes the length by at most one, so a larger difference in length settles it
    // without the table.
    if (std::abs(n - m) > atMost)
        return atMost + 1;
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1, 0));
    // The first row and column are the cost of building a prefix from nothing.
    for (int i = 0; i <= n; ++i)
        d[i][0] = i;
    for (int j = 0; j <= m; ++j)
        d[0][j] = j;
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= m; ++j) {
            const int cost = x[i - 1] == y[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // A swap extends the result from before both characters, hence the step back of two
            // and the guard on i and j.
            if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[n][m];
}

QString SessionIndex::oneLine(const QString& text, qsizetype limit) {
    static const QRegularExpression breaks("[\n\v\f\r\u0085\u2028\u2029]");
    QString line;
    // Only the first piece that is not empty is used, so leading blank lines are passed over.
    for (const QString& piece : text.split(breaks, Qt::SkipEmptyParts)) {
        line = piece;
        break;
    }
    for (QChar& c : line) {
        // Box-drawing and block characters become spaces before the split below, which then folds
        // each run into one space.
        if (c.unicode() >= 0x2500 && c.unicode() <= 0x259F)
            c = ' ';
    }
    line = line.split(' ', Qt::SkipEmptyParts).join(' ');
    // The limit counts whole characters and includes the ellipsis: with a limit of 10, a longer
    // line keeps 9.
    if (Graphemes::count(line) > limit)
        return Graphemes::left(line, std::max<qsizetype>(limit - 1, 0)) + QChar(0x2026);
    return line;
}
