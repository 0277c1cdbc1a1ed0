#include "index/SessionIndex.h"

#include "index/FullTextSnippet.h"
#include "index/Graphemes.h"
#include "index/IndexSchema.h"
#include "index/SessionRows.h"
#include "index/StoredSession.h"
#include "index/UnsyncedBuild.h"
#include "platform/PrivateFiles.h"
#include "platform/SqlStatement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>
#include <sqlite3.h>

namespace {

double seconds(const QDateTime& date) {
    return date.isValid() ? static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0 : 0;
}

QDateTime fromSeconds(double value) {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(value * 1000)), Qt::UTC);
}

} // namespace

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

namespace {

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
    : path_(path), clock_(clock), queue_(SerialQueue::named("session-index")),
      refreshQueue_(SerialQueue::named("session-index.refresh")) {
    for (int i = 1; i <= readers; ++i)
        readers_.push_back(std::make_unique<IndexReader>(i));
    onQueue([this] { open(); });
}

SessionIndex::~SessionIndex() {
    stopRefreshing();
    waitForRefresh();
    queue_.sync([this] { close(); });
}

SessionIndex& SessionIndex::shared() {
    static SessionIndex* index = new SessionIndex(defaultPath());
    return *index;
}

QString SessionIndex::defaultPath() {
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + "/.local/share";
    return data + "/Pelm/Corvane/sessions.db";
}

void SessionIndex::removeStore(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + "-wal");
    QFile::remove(path + "-shm");
}

bool SessionIndex::isOpen() const {
    return open_.load();
}

bool SessionIndex::connect() {
    // Only files of our own are opened: a link at a path is never followed out of the folder
    // (its target keeps its mode and content), and a FIFO or a folder there would never hold
    // an index. Either is set aside as a damaged file is.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (PrivateFiles::entryAt(path_ + suffix) == PrivateFiles::Entry::other) {
            setAside();
            break;
        }
    }
    // Created owner-only, so the copied prompts are never readable by others, not even briefly;
    // the log files take the database file's mode.
    if (PrivateFiles::entryAt(path_) == PrivateFiles::Entry::absent)
        PrivateFiles::createExclusive(path_);
    PrivateFiles::restrictMode(path_);
    if (db_.open(QFile::encodeName(path_), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE |
                                               SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW) !=
        SQLITE_OK)
        return false;
    open_ = true;
    db_.setBusyTimeout(2000);
    rank_.install(db_, "sessions_fts");
    FullTextSnippet::install(db_);
    // The first statement reads the schema: a file that is not a database, or whose schema is
    // malformed, is found damaged here.
    SqlStatement::exec(db_, "PRAGMA journal_mode = WAL");
    // With a write-ahead log this stays safe from corruption and spares one flush to disk per
    // stored batch; a crash can only lose the last sessions, which the next refresh reads again.
    SqlStatement::exec(db_, "PRAGMA synchronous = NORMAL");
    return true;
}

void SessionIndex::open() {
    PrivateFiles::createDirectory(QFileInfo(path_).absolutePath());
    forgetStamps();
    vocabularyTable_ = false;
    if (!connect() || db_.damaged())
        return;
    const auto version = IndexSchema::versionOf(db_);
    bool empty = false;
    {
        SqlStatement tables(db_, "SELECT count(*) FROM sqlite_schema");
        empty = tables.step() && tables.integer(0) == 0;
    }
    const bool torn = version == IndexSchema::version && UnsyncedBuild::interrupted(db_);
    if ((version != IndexSchema::version && !empty && !db_.damaged()) || torn) {
        // Another version, or a build cut short by the computer's stop while its writes were
        // not flushed: a new file, so that the space of the old tables goes too.
        const auto kept = IndexSchema::keeps(version) || torn ? IndexSchema::keptFrom(db_)
                                                              : std::vector<IndexSchema::Kept>{};
        close();
        removeStore(path_);
        if (!connect())
            return;
        IndexSchema::create(db_);
        IndexSchema::startOver(db_, kept);
    } else {
        IndexSchema::create(db_);
        UnsyncedBuild::settle(db_, path_);
        if (empty)
            IndexSchema::startOver(db_, {});
    }
}

void SessionIndex::close() {
    for (auto& reader : readers_)
        reader->close();
    db_.close();
    open_ = false;
    forgetStamps();
}

void SessionIndex::setAsideIfDamaged() {
    if (!db_.damaged())
        return;
    close();
    setAside();
    ++writes_;
    open();
    std::optional<Sources> sources;
    {
        std::lock_guard guard(lock_);
        sources = last_;
    }
    // Rebuilt by a refresh of the latest sources, at once or after the one that runs.
    if (sources)
        startRefresh(std::move(*sources));
}

void SessionIndex::setAside() {
    // Kept under its time, not deleted: what it still holds may matter to someone. Each entry
    // moves as it is, a link as a link, never copied through.
    const QString aside =
        path_ + ".damaged-" + clock_.now().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const QString from = path_ + suffix;
        if (PrivateFiles::entryAt(from) != PrivateFiles::Entry::absent &&
            !PrivateFiles::moveAside(from, aside + suffix))
            QFile::remove(from);
    }
}

void SessionIndex::reopen() {
    onQueue([this] {
        if (!db_.isOpen())
            open();
    });
}

void SessionIndex::erase() {
    stopRefreshing();
    queue_.sync([this] {
        close();
        removeStore(path_);
    });
}

void SessionIndex::stopRefreshing() {
    std::lock_guard guard(lock_);
    stopped_ = true;
    again_.reset();
}

int SessionIndex::count() {
    return onQueue([this] { return storedCount(); });
}

int SessionIndex::storedCount() {
    SqlStatement q(db_, "SELECT count(*) FROM sessions WHERE turns > 0");
    return q.step() ? static_cast<int>(q.integer(0)) : 0;
}

std::vector<IndexedSession> SessionIndex::recent(int limit) {
    return onQueue([this, limit] {
        return sessionsWhere(db_, "s.turns > 0 ORDER BY s.updated DESC LIMIT ?",
                             {std::int64_t(limit)});
    });
}

std::vector<SessionDocument::Turn> SessionIndex::turns(const QString& key, int limit) {
    return onQueue([this, key, limit] {
        std::vector<SessionDocument::Turn> out;
        SqlStatement session(db_,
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
        SqlStatement q(db_,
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
            out.push_back({role, QString::fromUtf8(text.mid(q.integer(1), q.integer(2)))});
        }
        return out;
    });
}

QStringList SessionIndex::folders() {
    return onQueue([this] {
        QStringList out;
        SqlStatement q(db_, "SELECT cwd FROM sessions WHERE cwd IS NOT NULL AND cwd != '' GROUP BY "
                            "cwd ORDER BY max(updated) DESC");
        while (q.step())
            out << q.text(0);
        return out;
    });
}

std::optional<IndexedSession> SessionIndex::session(const QString& key) {
    return onQueue(
        [this, key] { return first(sessionsWhere(db_, "s.key = ? AND s.turns > 0", {key})); });
}

std::optional<IndexedSession> SessionIndex::session(qint64 ref) {
    return onQueue([this, ref] {
        return first(sessionsWhere(db_, "s.id = ? AND s.turns > 0", {std::int64_t(ref)}));
    });
}

std::vector<IndexedSession> SessionIndex::unsummarized(int limit) {
    return onQueue([this, limit] {
        return sessionsWhere(db_,
                             "s.turns > 0 AND (s.summary IS NULL OR s.turns > s.summary_turns * "
                             "2 + 6)\nORDER BY s.updated DESC LIMIT ?",
                             {std::int64_t(limit)});
    });
}

std::map<QString, QString> SessionIndex::stamps(const QString& harness) {
    std::map<QString, QString> out;
    const auto stored = storedStamps().value(harness);
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
        out[it.key()] = it.value();
    return out;
}

const SessionIndex::Stamps& SessionIndex::storedStamps() {
    SqlStatement version(db_, SqlStatement::kept, "PRAGMA data_version");
    const std::int64_t current = version.step() ? version.integer(0) : -1;
    if (!stamps_ || current != stampsVersion_) {
        Stamps read;
        // One pass over the table for every harness.
        SqlStatement q(db_, SqlStatement::kept, "SELECT harness, key, stamp FROM sessions");
        while (q.step())
            read[q.text(0)].insert(q.text(1), q.text(2));
        stamps_ = q.failed() ? std::optional<Stamps>() : std::optional<Stamps>(std::move(read));
        stampsVersion_ = current;
    }
    static const Stamps none;
    return stamps_ ? *stamps_ : none;
}

std::map<QString, QString> SessionIndex::knownStamps(const QString& harness) {
    return onQueue([this, harness] { return stamps(harness); });
}

void SessionIndex::recordPick(const QString& key) {
    const double now = seconds(clock_.now());
    queue_.post([this, key, now] {
        SqlStatement::exec(db_, "UPDATE sessions SET picks = picks + 1, picked = ? WHERE key = ?",
                           {now, key});
        setAsideIfDamaged();
    });
}

void SessionIndex::setSummaries(const std::vector<Summary>& summaries) {
    onQueue([this, &summaries] {
        SqlStatement::exec(db_, "BEGIN");
        for (const Summary& s : summaries)
            SqlStatement::exec(db_,
                               "UPDATE sessions SET summary = ?, summary_turns = ? WHERE key = ?",
                               {s.text, std::int64_t(s.turns), s.key});
        SqlStatement::exec(db_, "COMMIT");
    });
    if (onSummaries && QCoreApplication::instance()) {
        auto callback = onSummaries;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [callback] { callback(); }, Qt::QueuedConnection);
    }
}

bool SessionIndex::store(const StoredSession& session, const QString& key, const QString& stamp) {
    if (!db_.isOpen())
        return false;
    ++writes_;
    std::int64_t picks = 0, summaryTurns = 0;
    SqlStatement::Value picked, summary;
    {
        SqlStatement q(db_, SqlStatement::kept,
                       "SELECT picks, picked, summary, summary_turns FROM sessions WHERE key = ?",
                       {key});
        if (q.step()) {
            picks = q.integer(0);
            if (!q.isNull(1))
                picked = q.real(1);
            if (!q.isNull(2))
                summary = q.text(2);
            summaryTurns = q.integer(3);
        }
    }

    bool ok = remove(key);
    ok =
        ok && SqlStatement(db_, SqlStatement::kept,
                           "INSERT INTO sessions(key, harness, sid, cwd, title, branch, origin, "
                           "started, updated, turns, opening, stamp, picks, picked,\nsummary, "
                           "summary_turns)\nVALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           {key, session.harness, session.sessionID, sqlOptional(session.cwd),
                            session.title, sqlOptional(session.branch), sqlOptional(session.origin),
                            session.started, session.updated, session.turnCount, session.opening,
                            stamp, picks, picked, summary, summaryTurns})
                  .run();
    const std::int64_t row = db_.lastInsertRow();
    ok = ok && SqlStatement(db_, SqlStatement::kept,
                            "INSERT INTO session_texts(id, prompts, replies) VALUES(?, ?, ?)",
                            {row, SqlStatement::Blob{session.storedPrompts},
                             SqlStatement::Blob{session.storedReplies}})
                   .run();
    const QString folder = session.cwd.value_or(QString());
    for (const char* sql : {"INSERT INTO sessions_fts(rowid, title, prompts, folder, replies) "
                            "VALUES(?, ?, ?, ?, ?)",
                            "INSERT INTO sessions_stem(rowid, title, prompts, folder, replies) "
                            "VALUES(?, ?, ?, ?, ?)"})
        ok = ok && SqlStatement(db_, SqlStatement::kept, sql,
                                {row, session.title, SqlStatement::Utf8{session.prompts}, folder,
                                 SqlStatement::Utf8{session.replies}})
                       .run();
    if (ok) {
        SqlStatement insert(
            db_, SqlStatement::kept,
            "INSERT INTO turns(session, n, role, at, length, text) VALUES(?, ?, ?, ?, ?, ?)");
        for (std::size_t i = 0; i < session.turns.size() && ok; ++i) {
            const StoredSession::Turn& turn = session.turns[i];
            ok = insert.runWith({row, std::int64_t(i), turn.role, std::int64_t(turn.at),
                                 std::int64_t(turn.length), sqlOptional(turn.text)});
        }
    }
    if (ok && stamps_)
        (*stamps_)[session.harness].insert(key, stamp);
    return ok;
}

bool SessionIndex::remove(const QString& key) {
    std::int64_t id = 0;
    {
        SqlStatement q(db_, SqlStatement::kept,
                       "SELECT s.id, s.title, coalesce(s.cwd, ''), x.prompts, x.replies FROM "
                       "sessions s LEFT JOIN session_texts x ON x.id = s.id WHERE s.key = ?",
                       {key});
        if (!q.step())
            return !q.failed();
        id = q.integer(0);
        ++writes_;
        // The full-text tables keep no copy: a row leaves them given the very text it was
        // indexed with. A placeholder has none.
        if (!q.isNull(3)) {
            const std::vector<SqlStatement::Value> old{
                id, q.text(1), SqlStatement::Utf8{StoredSession::unpack(q.bytes(3))}, q.text(2),
                SqlStatement::Utf8{StoredSession::unpack(q.bytes(4))}};
            bool ok = true;
            for (const char* sql :
                 {"INSERT INTO sessions_fts(sessions_fts, rowid, title, prompts, folder, "
                  "replies) VALUES('delete', ?, ?, ?, ?, ?)",
                  "INSERT INTO sessions_stem(sessions_stem, rowid, title, prompts, folder, "
                  "replies) VALUES('delete', ?, ?, ?, ?, ?)"})
                ok = SqlStatement(db_, SqlStatement::kept, sql, old).run() && ok;
            if (!ok)
                return false;
        }
    }
    bool ok = true;
    for (const char* sql :
         {"DELETE FROM turns WHERE session = ?", "DELETE FROM session_texts WHERE id = ?",
          "DELETE FROM sessions WHERE id = ?"})
        ok = SqlStatement(db_, SqlStatement::kept, sql, {id}).run() && ok;
    if (stamps_)
        for (auto& keys : *stamps_)
            keys.remove(key);
    return ok;
}

bool SessionIndex::write(const Write& write) {
    const QString key = write.harness + ":" + write.sessionID;
    if (write.session)
        return store(*write.session, key, write.stamp);
    // Not read again until its stamp changes.
    const bool ok =
        remove(key) &&
        SqlStatement(db_, SqlStatement::kept,
                     "INSERT INTO sessions(key, harness, sid, title, started, updated, turns, "
                     "opening, stamp) VALUES(?, ?, ?, '', 0, 0, 0, '', ?)",
                     {key, write.harness, write.sessionID, write.stamp})
            .run();
    if (ok && stamps_)
        (*stamps_)[write.harness].insert(key, write.stamp);
    return ok;
}

void SessionIndex::writeAll(const std::vector<Write>& writes) {
    if (!db_.isOpen() || writes.empty())
        return;
    // All or nothing per transaction: a session half written would carry a stamp that stops it
    // from being read again while it cannot be found. (Savepoints per session would make the
    // full-text tables flush a segment for each one.)
    auto transaction = [this](auto&& body) {
        if (!SqlStatement::exec(db_, "BEGIN"))
            return false;
        if (body() && SqlStatement::exec(db_, "COMMIT"))
            return true;
        SqlStatement::exec(db_, "ROLLBACK");
        forgetStamps(); // they followed writes that are undone
        return false;
    };
    const bool all = transaction([&] {
        for (const Write& w : writes)
            if (!write(w))
                return false;
        return true;
    });
    if (all || writes.size() == 1)
        return;
    for (const Write& w : writes)
        transaction([&] { return write(w); });
}

QString SessionIndex::oneLine(const QString& text, qsizetype limit) {
    static const QRegularExpression breaks("[\n\v\f\r\u0085\u2028\u2029]");
    QString line;
    for (const QString& piece : text.split(breaks, Qt::SkipEmptyParts)) {
        line = piece;
        break;
    }
    for (QChar& c : line) {
        if (c.unicode() >= 0x2500 && c.unicode() <= 0x259F)
            c = ' ';
    }
    line = line.split(' ', Qt::SkipEmptyParts).join(' ');
    if (Graphemes::count(line) > limit)
        return Graphemes::left(line, std::max<qsizetype>(limit - 1, 0)) + QChar(0x2026);
    return line;
}
