#pragma once

#include "index/IndexedSession.h"
#include "index/SessionDocument.h"
#include "index/SessionHit.h"
#include "index/SessionRefresh.h"
#include "index/SessionSearch.h"
#include "index/SessionStore.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// The local full-text index of past agent sessions: its file (SessionStore), kept up with the
// transcripts (SessionRefresh) and searched (SessionSearch). The public operations wait for the
// index's queue, so they may be called from any thread but never from work already on that
// queue. Database failures are never reported: reads give what they read, writes do nothing. A
// damaged file is set aside and rebuilt empty; the next refresh fills it again.
class SessionIndex {
public:
    using Progress = SessionRefresh::Progress;
    using Sources = SessionRefresh::Sources;
    using Corrections = SessionSearch::Corrections;
    using Overtaken = SessionSearch::Overtaken;

    struct Summary {
        QString key;
        qint64 turns = 0;
        QString text;
        static Summary of(const IndexedSession& session, const QString& text) {
            return {session.key, session.turns, text};
        }
    };

    // `readers`: the further connections a search runs its statements on side by side; a process
    // that asks one question pays more to open them than they save.
    explicit SessionIndex(const QString& path, const Clock& clock = Clock::system(),
                          int readers = 3);
    ~SessionIndex();
    SessionIndex(const SessionIndex&) = delete;
    SessionIndex& operator=(const SessionIndex&) = delete;

    // The application's index at the default path.
    static SessionIndex& shared();
    // sessions.db in the application's support folder ($XDG_DATA_HOME/Pelm/Corvane).
    static QString defaultPath() { return SessionStore::defaultPath(); }
    // Removes the file and its "-wal" and "-shm" companions; failures are ignored.
    static void removeStore(const QString& path) { SessionStore::removeStore(path); }

    const QString& path() const { return store_.path(); }
    // The time source of picks, rankings and names of set-aside files.
    const Clock& clock() const { return store_.clock(); }
    // Answered without waiting for the queue, which a build may hold for seconds.
    bool isOpen() const { return store_.isOpen(); }
    void reopen() { store_.reopen(); }
    void erase();
    void stopRefreshing() { refresh_.stop(); }

    // ---- Reads (sessions with at least one turn) ----
    int count();
    std::vector<IndexedSession> recent(int limit = 30);
    std::vector<SessionDocument::Turn> turns(const QString& key, int limit = 600);
    QStringList folders();
    std::optional<IndexedSession> session(const QString& key);
    std::optional<IndexedSession> session(qint64 ref);
    std::vector<IndexedSession> unsummarized(int limit);
    std::map<QString, QString> knownStamps(const QString& harness) {
        return refresh_.knownStamps(harness);
    }

    // ---- Writes ----
    void recordPick(const QString& key);
    void setSummaries(const std::vector<Summary>& summaries);

    // ---- Refresh ----
    void refresh(Sources sources = defaultSources()) { refresh_.refresh(std::move(sources)); }
    static Sources defaultSources() { return SessionRefresh::defaultSources(); }
    bool apply(const QString& harness, const std::optional<QSet<QString>>& presentIDs,
               const std::vector<std::pair<SessionDocument, QString>>& documents) {
        return refresh_.apply(harness, presentIDs, documents);
    }
    // Called on the main thread; set before the first refresh.
    std::function<void(Progress)> onProgress;
    std::function<void()> onSummaries;
    // True until no refresh runs (tests, shutdown).
    bool isRefreshing() const { return refresh_.isRefreshing(); }
    // Waits until no refresh runs.
    void waitForRefresh() { refresh_.waitForRefresh(); }
    bool waitForRefresh(std::chrono::steady_clock::time_point deadline) {
        return refresh_.waitForRefresh(deadline);
    }
    // Waits for the reads a search started ahead of the next key: at the quit.
    void waitForReads() { store_.waitForReaders(); }

    // ---- Search ----
    std::vector<SessionHit> search(const QString& query, int limit = 40);
    std::vector<SessionHit> search(const QString& query, int limit, const QDateTime& now,
                                   Corrections corrections = Corrections::Held,
                                   const Overtaken& overtaken = {}) {
        return search_.search(query, limit, now, corrections, overtaken);
    }

    // ---- Text rules ----
    static QStringList terms(const QString& text);
    static QStringList searchTerms(const QString& query);
    static const QSet<QString>& stopWords();
    static QString oneLine(const QString& text, qsizetype limit);
    static int edits(const QString& a, const QString& b, int atMost);
    // The FTS5 prefix phrase of a word: the only way query text enters a MATCH expression.
    static QString phrase(const QString& term);
    // The longest word, in characters, that a search corrects.
    static constexpr int longestCorrected = 64;

private:
    SessionStore store_;
    SessionRefresh refresh_;
    SessionSearch search_;
};
