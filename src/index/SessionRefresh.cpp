#include "index/SessionRefresh.h"

#include "index/LetterCounts.h"
#include "index/PendingLoads.h"
#include "index/SessionStore.h"
#include "index/UnsyncedBuild.h"
#include "platform/FreedMemory.h"
#include "platform/SerialQueue.h"
#include "platform/SqlStatement.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>

namespace {

// A listing this long is worth a pass over the heaps once it is freed.
constexpr std::size_t manyListed = 10'000;

// How far the reading threads may run ahead of the writer, in transcripts: a whole batch, so
// that a visit ends at the batch's limits and not at what happens to be loaded (smaller batches
// mean more commits, each flushing and merging the full-text tables).
constexpr int readAhead = SessionRefresh::batchSessions;

} // namespace

qsizetype SessionRefresh::bytesOf(const std::optional<StoredSession>& session) {
    if (!session)
        return 0;
    return session->prompts.size() + session->replies.size() + session->storedPrompts.size() +
           session->storedReplies.size();
}

SessionRefresh::SessionRefresh(SessionStore& store, const std::function<void(Progress)>& onProgress)
    : store_(store), onProgress_(onProgress), queue_(SerialQueue::named("session-index.refresh")) {
    // Refilled from the latest sources, at once or after the read that runs.
    store_.onSetAside = [this] {
        std::optional<Sources> sources;
        {
            std::lock_guard guard(lock_);
            sources = last_;
        }
        if (sources)
            start(std::move(*sources));
    };
}

SessionRefresh::~SessionRefresh() {
    stop();
    waitForRefresh();
    store_.onSetAside = nullptr;
}

void SessionRefresh::stop() {
    std::lock_guard guard(lock_);
    stopped_ = true;
    again_.reset();
}

SessionRefresh::Sources SessionRefresh::defaultSources() {
    return [] {
        return SessionSources::all(QDir::homePath(), SessionSources::shellEnvironment());
    };
}

bool SessionRefresh::isRefreshing() const {
    std::lock_guard guard(lock_);
    return refreshing_;
}

void SessionRefresh::waitForRefresh() {
    std::unique_lock guard(lock_);
    idle_.wait(guard, [this] { return !refreshing_; });
}

bool SessionRefresh::waitForRefresh(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock guard(lock_);
    return idle_.wait_until(guard, deadline, [this] { return !refreshing_; });
}

bool SessionRefresh::stopRequested() {
    std::lock_guard guard(lock_);
    return stopped_;
}

void SessionRefresh::refresh(Sources sources) {
    if (!store_.isOpen())
        return;
    start(std::move(sources));
}

void SessionRefresh::start(Sources sources) {
    {
        std::lock_guard guard(lock_);
        const bool running = refreshing_;
        refreshing_ = true;
        stopped_ = false;
        last_ = sources;
        if (running) {
            // A change that lands during a long read is not lost: one more read follows.
            again_ = std::move(sources);
            return;
        }
    }
    queue_.post([this, sources = std::move(sources)]() mutable {
        for (;;) {
            // The listing and its loaders go with the statement; a large one leaves many small
            // pieces of the heap free but resident until they are given back.
            if (read(sources()) >= manyListed)
                FreedMemory::giveBack();
            std::lock_guard guard(lock_);
            if (!again_ || stopped_) {
                again_.reset();
                refreshing_ = false;
                idle_.notify_all();
                return;
            }
            sources = std::move(*again_);
            again_.reset();
        }
    });
}

void SessionRefresh::report(Progress progress) {
    if (!onProgress_ || !QCoreApplication::instance())
        return;
    auto callback = onProgress_;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [callback, progress] { callback(progress); },
        Qt::QueuedConnection);
}

std::size_t SessionRefresh::read(const SessionSources::Listings& listings) {
    // What is stored, for every harness (a shared copy of the kept stamps).
    const Stamps storedBy = store_.onQueue([this] { return storedStamps(); });
    std::vector<const SessionSourceItem*> pending;
    std::size_t listed = 0;
    for (const auto& [harness, items] : listings) {
        if (!items)
            continue;
        listed += items->size();
        const QHash<QString, QString> stored = storedBy.value(harness);
        // A transcript listed twice under one key (the same file name in two folders) counts
        // as current when any copy matches what is stored; otherwise the first copy is read.
        struct Listed {
            const SessionSourceItem* first = nullptr;
            bool current = false;
        };
        QHash<QString, Listed> listed;
        listed.reserve(static_cast<qsizetype>(items->size()));
        std::vector<QString> order;
        order.reserve(items->size());
        for (const SessionSourceItem& item : *items) {
            const QString key = item.harness + ":" + item.sessionID;
            auto found = listed.find(key);
            if (found == listed.end()) {
                found = listed.insert(key, {&item, false});
                order.push_back(key);
            }
            if (!found->current) {
                auto known = stored.constFind(key);
                found->current = known != stored.constEnd() && *known == item.stamp;
            }
        }
        QStringList vanished;
        for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
            if (!listed.contains(it.key()))
                vanished << it.key();
        }
        if (!vanished.isEmpty()) {
            store_.onQueue([this, &vanished] {
                SqlStatement::exec(store_.db(), "BEGIN IMMEDIATE");
                for (const QString& key : vanished)
                    remove(key);
                if (!LetterCounts::confirm(store_.db()) ||
                    !SqlStatement::exec(store_.db(), "COMMIT")) {
                    SqlStatement::exec(store_.db(), "ROLLBACK");
                    forgetStamps();
                }
            });
        }
        for (const QString& key : order) {
            const Listed& entry = listed[key];
            if (!entry.current)
                pending.push_back(entry.first);
        }
    }
    const int total = static_cast<int>(pending.size());
    int stored = store_.onQueue([this] { return store_.storedCount(); });
    report({0, total, total > 0, stored});
    // A build from nothing writes without flushing; a refresh of a few sessions into a full
    // index keeps flushing, so that a power cut never costs it the whole index.
    const bool unsynced = stored == 0 && total > batchSessions &&
                          store_.onQueue([this] { return UnsyncedBuild::begin(store_.db()); });

    const int threads = PendingLoads::defaultThreads();
    PendingLoads loads(
        pending, [this] { return stopRequested(); }, threads, readAhead);
    int done = 0;
    while (done < total) {
        // Waiting for transcripts happens off the index queue; what is loaded by then goes in.
        std::vector<Write> batch;
        qsizetype bytes = 0;
        while (done + static_cast<int>(batch.size()) < total) {
            const int next = done + static_cast<int>(batch.size());
            if (!batch.empty() && (static_cast<int>(batch.size()) >= batchSessions ||
                                   bytes >= batchBytes || !loads.ready(next)))
                break;
            std::optional<PendingLoads::Loaded> loaded = loads.take(next);
            if (!loaded)
                break; // stopped before its load began
            const SessionSourceItem& item = *pending[next];
            bytes += bytesOf(*loaded);
            batch.push_back({item.harness, item.sessionID, item.stamp, std::move(*loaded)});
        }
        if (batch.empty())
            break;
        stored = store_.onQueue([&] {
            writeAll(batch);
            return store_.storedCount();
        });
        for (std::size_t i = 0; i < batch.size(); ++i) {
            ++done;
            if (done % 8 == 0)
                report({done, total, true, stored});
        }
    }
    if (unsynced)
        store_.onQueue([this] { UnsyncedBuild::end(store_.db()); });
    // A file from before the letter counts were kept gets them, a batch per visit.
    for (std::int64_t after = 0; !stopRequested();)
        if (store_.onQueue([&] { return LetterCounts::fill(store_.db(), batchSessions, after); }) <=
            0)
            break;
    report({done, total, false, stored});
    return listed;
}

bool SessionRefresh::apply(const QString& harness, const std::optional<QSet<QString>>& presentIDs,
                           const std::vector<std::pair<SessionDocument, QString>>& documents) {
    std::vector<Write> writes;
    writes.reserve(documents.size());
    for (const auto& [document, stamp] : documents)
        writes.push_back({harness, document.sessionID, stamp, StoredSession::of(document)});
    return store_.onQueue([&] {
        bool changed = false;
        if (presentIDs) {
            QSet<QString> present;
            for (const QString& id : *presentIDs)
                present.insert(harness + ":" + id);
            SqlStatement::exec(store_.db(), "BEGIN IMMEDIATE");
            for (const auto& [key, stamp] : stamps(harness)) {
                if (!present.contains(key)) {
                    remove(key);
                    changed = true;
                }
            }
            if (!LetterCounts::confirm(store_.db()) || !SqlStatement::exec(store_.db(), "COMMIT")) {
                SqlStatement::exec(store_.db(), "ROLLBACK");
                forgetStamps();
            }
        }
        writeAll(writes);
        return changed || !writes.empty();
    });
}

std::map<QString, QString> SessionRefresh::stamps(const QString& harness) {
    std::map<QString, QString> out;
    const auto stored = storedStamps().value(harness);
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
        out[it.key()] = it.value();
    return out;
}

const SessionRefresh::Stamps& SessionRefresh::storedStamps() {
    SqlStatement version(store_.db(), SqlStatement::kept, "PRAGMA data_version");
    const std::int64_t current = version.step() ? version.integer(0) : -1;
    if (!stamps_ || current != stampsVersion_ || store_.opening() != stampsOpening_) {
        Stamps read;
        // One pass over the table for every harness.
        SqlStatement q(store_.db(), SqlStatement::kept, "SELECT harness, key, stamp FROM sessions");
        while (q.step())
            read[q.text(0)].insert(q.text(1), q.text(2));
        stamps_ = q.failed() ? std::optional<Stamps>() : std::optional<Stamps>(std::move(read));
        stampsVersion_ = current;
        stampsOpening_ = store_.opening();
    }
    static const Stamps none;
    return stamps_ ? *stamps_ : none;
}

std::map<QString, QString> SessionRefresh::knownStamps(const QString& harness) {
    return store_.onQueue([this, harness] { return stamps(harness); });
}

bool SessionRefresh::store(const StoredSession& session, const QString& key, const QString& stamp) {
    if (!store_.db().isOpen())
        return false;
    store_.wrote();
    std::int64_t picks = 0, summaryTurns = 0;
    SqlStatement::Value picked, summary;
    {
        SqlStatement q(store_.db(), SqlStatement::kept,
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
        ok && SqlStatement(store_.db(), SqlStatement::kept,
                           "INSERT INTO sessions(key, harness, sid, cwd, title, branch, origin, "
                           "started, updated, turns, opening, stamp, picks, picked,\nsummary, "
                           "summary_turns)\nVALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           {key, session.harness, session.sessionID, sqlOptional(session.cwd),
                            session.title, sqlOptional(session.branch), sqlOptional(session.origin),
                            session.started, session.updated, session.turnCount, session.opening,
                            stamp, picks, picked, summary, summaryTurns})
                  .run();
    const std::int64_t row = store_.db().lastInsertRow();
    store_.wroteRow(row);
    ok = ok && SqlStatement(store_.db(), SqlStatement::kept,
                            "INSERT INTO session_texts(id, prompts, replies) VALUES(?, ?, ?)",
                            {row, SqlStatement::Blob{session.storedPrompts},
                             SqlStatement::Blob{session.storedReplies}})
                   .run();
    const QString folder = session.cwd.value_or(QString());
    for (const char* sql : {"INSERT INTO sessions_fts(rowid, title, prompts, folder, replies) "
                            "VALUES(?, ?, ?, ?, ?)",
                            "INSERT INTO sessions_stem(rowid, title, prompts, folder, replies) "
                            "VALUES(?, ?, ?, ?, ?)"})
        ok = ok && SqlStatement(store_.db(), SqlStatement::kept, sql,
                                {row, session.title, SqlStatement::Utf8{session.prompts}, folder,
                                 SqlStatement::Utf8{session.replies}})
                       .run();
    if (ok) {
        const QByteArray title = session.title.toUtf8(), cwd = folder.toUtf8();
        auto view = [](const QByteArray& bytes) {
            return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        };
        ok = LetterCounts::write(
            store_.db(), row,
            {view(title), view(session.prompts), view(cwd), view(session.replies)});
    }
    if (ok) {
        SqlStatement insert(
            store_.db(), SqlStatement::kept,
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

bool SessionRefresh::remove(const QString& key) {
    std::int64_t id = 0;
    {
        SqlStatement q(store_.db(), SqlStatement::kept,
                       "SELECT s.id, s.title, coalesce(s.cwd, ''), x.prompts, x.replies FROM "
                       "sessions s LEFT JOIN session_texts x ON x.id = s.id WHERE s.key = ?",
                       {key});
        if (!q.step())
            return !q.failed();
        id = q.integer(0);
        store_.wrote();
        store_.wroteRow(id);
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
                ok = SqlStatement(store_.db(), SqlStatement::kept, sql, old).run() && ok;
            if (!ok)
                return false;
        }
    }
    bool ok = LetterCounts::remove(store_.db(), id);
    for (const char* sql :
         {"DELETE FROM turns WHERE session = ?", "DELETE FROM session_texts WHERE id = ?",
          "DELETE FROM sessions WHERE id = ?"})
        ok = SqlStatement(store_.db(), SqlStatement::kept, sql, {id}).run() && ok;
    if (stamps_)
        for (auto& keys : *stamps_)
            keys.remove(key);
    return ok;
}

bool SessionRefresh::write(const Write& write) {
    const QString key = write.harness + ":" + write.sessionID;
    if (write.session)
        return store(*write.session, key, write.stamp);
    // Not read again until its stamp changes.
    const bool ok =
        remove(key) &&
        SqlStatement(store_.db(), SqlStatement::kept,
                     "INSERT INTO sessions(key, harness, sid, title, started, updated, turns, "
                     "opening, stamp) VALUES(?, ?, ?, '', 0, 0, 0, '', ?)",
                     {key, write.harness, write.sessionID, write.stamp})
            .run();
    if (ok && stamps_)
        (*stamps_)[write.harness].insert(key, write.stamp);
    return ok;
}

void SessionRefresh::writeAll(const std::vector<Write>& writes) {
    if (!store_.db().isOpen() || writes.empty())
        return;
    // All or nothing per transaction: a session half written would carry a stamp that stops it
    // from being read again while it cannot be found. (Savepoints per session would make the
    // full-text tables flush a segment for each one.) Each takes the write lock at once, so that
    // a write of another process meanwhile is waited for, not a reason to fail.
    auto transaction = [this](auto&& body) {
        if (!SqlStatement::exec(store_.db(), "BEGIN IMMEDIATE"))
            return false;
        if (body() && LetterCounts::confirm(store_.db()) &&
            SqlStatement::exec(store_.db(), "COMMIT"))
            return true;
        SqlStatement::exec(store_.db(), "ROLLBACK");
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
