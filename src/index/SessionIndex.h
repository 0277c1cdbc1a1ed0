#pragma once

#include "index/IndexedSession.h"
#include "index/SessionDocument.h"
#include "index/SessionHit.h"
#include "index/SessionSources.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

class SerialQueue;
struct sqlite3;

// The local full-text index of past agent sessions: one SQLite file (write-ahead log, owner
// only) with sessions, their turns and two full-text tables. Every database access runs on the
// serial queue "com.pelm.corvane.session-index"; the public operations wait for it, so they may
// be called from any thread but never from work already on that queue. Database failures are
// never reported: reads give what they read, writes do nothing.
class SessionIndex {
public:
    struct Progress {
        int done = 0;
        int total = 0;
        bool indexing = false;
        bool operator==(const Progress&) const = default;
    };

    struct Summary {
        QString key;
        qint64 turns = 0;
        QString text;
        static Summary of(const IndexedSession& session, const QString& text) {
            return {session.key, session.turns, text};
        }
    };

    using Sources = std::function<SessionSources::Listings()>;

    explicit SessionIndex(const QString& path);
    ~SessionIndex();
    SessionIndex(const SessionIndex&) = delete;
    SessionIndex& operator=(const SessionIndex&) = delete;

    // The application's index at the default path.
    static SessionIndex& shared();
    // sessions.db in the application's support folder ($XDG_DATA_HOME/Pelm/Corvane).
    static QString defaultPath();
    // Removes the file and its "-wal" and "-shm" companions; failures are ignored.
    static void removeStore(const QString& path);

    const QString& path() const { return path_; }
    bool isOpen() const;
    void reopen();
    void erase();
    void stopRefreshing();

    // ---- Reads (sessions with at least one turn) ----
    int count();
    std::vector<IndexedSession> recent(int limit = 30);
    std::vector<SessionDocument::Turn> turns(const QString& key, int limit = 600);
    QStringList folders();
    std::optional<IndexedSession> session(const QString& key);
    std::optional<IndexedSession> session(qint64 ref);
    std::vector<IndexedSession> unsummarized(int limit);
    std::map<QString, QString> knownStamps(const QString& harness);

    // ---- Writes ----
    void recordPick(const QString& key);
    void setSummaries(const std::vector<Summary>& summaries);

    // ---- Refresh ----
    // Re-reads new and changed transcripts on the refresh queue and returns at once. A call
    // while a refresh runs is remembered: one more read follows with the latest sources.
    void refresh(Sources sources = defaultSources());
    static Sources defaultSources();
    bool apply(const QString& harness, const std::optional<QSet<QString>>& presentIDs,
               const std::vector<std::pair<SessionDocument, QString>>& documents);
    // Called on the main thread; set before the first refresh.
    std::function<void(Progress)> onProgress;
    std::function<void()> onSummaries;
    // True until no refresh runs (tests, shutdown).
    bool isRefreshing() const;
    // Waits until no refresh runs.
    void waitForRefresh();

    // ---- Search ----
    std::vector<SessionHit> search(const QString& query, int limit = 40,
                                   const QDateTime& now = QDateTime::currentDateTimeUtc());

    // ---- Text rules ----
    static QStringList terms(const QString& text);
    static QStringList searchTerms(const QString& query);
    static const QSet<QString>& stopWords();
    static QString oneLine(const QString& text, qsizetype limit);
    static int edits(const QString& a, const QString& b, int atMost);
    // The FTS5 prefix phrase of a word: the only way query text enters a MATCH expression.
    static QString phrase(const QString& term);

private:
    void open();
    void close();
    // On the queue only.
    bool store(const SessionDocument& document, const QString& key, const QString& stamp);
    bool remove(const QString& key);
    std::map<QString, QString> stamps(const QString& harness);
    void read(const SessionSources::Listings& listings);
    void report(Progress progress);
    bool stopRequested();

    struct Ranked;
    void rank(std::map<QString, Ranked>& ranked, const QString& match, int limit, double weight,
              const QDateTime& now);
    std::optional<qint64> sessionsHardlyHaving(const QString& term);
    QStringList corrected(const QString& term);
    std::vector<SessionHit> passages(const std::vector<Ranked>& ranked);

    QString path_;
    SerialQueue& queue_;
    SerialQueue& refreshQueue_;
    sqlite3* db_ = nullptr;
    bool vocabulary_ = false;

    mutable std::mutex lock_;
    std::condition_variable idle_;
    bool refreshing_ = false;
    bool stopped_ = false;
    std::optional<Sources> again_;
};
