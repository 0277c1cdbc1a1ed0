#pragma once

#include "index/FullTextRank.h"
#include "index/IndexReader.h"
#include "index/IndexedSession.h"
#include "index/SearchPasses.h"
#include "index/SessionDocument.h"
#include "index/SessionHit.h"
#include "index/SessionSources.h"
#include "index/SessionVocabulary.h"
#include "index/StoredSession.h"
#include "platform/Clock.h"
#include "platform/SerialQueue.h"
#include "platform/SqlDatabase.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The local full-text index of past agent sessions: one SQLite file (write-ahead log, owner
// only) with sessions, their text stored once and two full-text tables over it (IndexSchema).
// Every database access runs on the serial queue "com.pelm.corvane.session-index"; the public
// operations wait for it, so they may be called from any thread but never from work already on
// that queue. Database failures are never reported: reads give what they read, writes do
// nothing. A damaged file (malformed database, or not a database) is set aside under a name with
// the time and rebuilt empty; the next refresh fills it again.
class SessionIndex {
public:
    struct Progress {
        int done = 0;
        int total = 0;
        bool indexing = false;
        // Sessions in the index (with a turn) when the report was made, counted on the index's
        // queue, so that the main thread never waits on that queue for it.
        int stored = 0;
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
    static QString defaultPath();
    // Removes the file and its "-wal" and "-shm" companions; failures are ignored.
    static void removeStore(const QString& path);

    const QString& path() const { return path_; }
    // The time source of picks, rankings and names of set-aside files.
    const Clock& clock() const { return clock_; }
    // Answered without waiting for the queue, which a build may hold for seconds.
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
    // How corrections find their words: from the vocabulary held in memory for the index's
    // revision, or by the vocabulary table's queries alone (the reference the first must match).
    enum class Corrections { Held, Queried };
    // Whether a later search has made this one pointless (a person typed on): asked before the
    // search starts and while its statements run, which then stop; such a search gives no rows
    // and leaves nothing held. Called on the index's threads.
    using Overtaken = std::function<bool()>;
    std::vector<SessionHit> search(const QString& query, int limit = 40);
    std::vector<SessionHit> search(const QString& query, int limit, const QDateTime& now,
                                   Corrections corrections = Corrections::Held,
                                   const Overtaken& overtaken = {});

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
    // Opens the file as the index runs it; false when it cannot be opened.
    bool connect();
    void open();
    void close();
    // One write of a refresh or an apply: a session to store, or none for a transcript that
    // could not be read, which leaves a placeholder row with its stamp.
    struct Write {
        QString harness;
        QString sessionID;
        QString stamp;
        std::optional<StoredSession> session;
    };
    // On the queue only.
    int storedCount();
    // On the queue only; the callers hold the transaction.
    bool store(const StoredSession& session, const QString& key, const QString& stamp);
    bool remove(const QString& key);
    bool write(const Write& write);
    // All in one transaction; when that fails, each in its own, so that one write that cannot
    // be made costs only its own session (which keeps no stamp and is read again).
    void writeAll(const std::vector<Write>& writes);
    std::map<QString, QString> stamps(const QString& harness);
    // The stored stamps by harness and key: read once, then kept up with this connection's own
    // writes; a commit by another connection (the file's data version moves) or a transaction
    // that rolled back has them read again.
    using Stamps = QHash<QString, QHash<QString, QString>>;
    const Stamps& storedStamps();
    void forgetStamps() { stamps_.reset(); }
    // Runs `work` on the queue and waits for it; a file found damaged meanwhile is then set
    // aside (after the work, whose statements may still use the connection).
    template <typename F> auto onQueue(F work) -> decltype(work()) {
        return queue_.sync([this, &work]() -> decltype(work()) {
            struct Settle {
                SessionIndex* index;
                ~Settle() { index->setAsideIfDamaged(); }
            } settle{this};
            return work();
        });
    }
    void setAsideIfDamaged();
    // Moves the file and its two log files out of the way under the current time.
    void setAside();
    void read(const SessionSources::Listings& listings);
    void report(Progress progress);
    bool stopRequested();
    // Starts a read of `sources` on the refresh queue, or queues one after the running read.
    void startRefresh(Sources sources);

    struct Ranked;
    // One statement of a search on each full-text table: its words, match and weight.
    struct Pass {
        QStringList terms;
        QString match;
        double weight = 1;
    };
    void rank(std::map<QString, Ranked>& ranked, const std::vector<Pass>& passes, int limit,
              const QDateTime& now);
    // The best rows of a table for a match, best first; none when the statement fails.
    static std::optional<std::vector<SearchPasses::Row>> rowsOf(SqlDatabase& db, int table,
                                                                const QString& match, int limit);
    std::optional<qint64> sessionsHardlyHaving(const QString& term, Corrections corrections);
    QStringList corrected(const QString& term, Corrections corrections);
    std::vector<SessionHit> passages(const std::vector<Ranked>& ranked);
    // The marked titles and passages of these rows of a table for a match.
    // None when the statement fails or is stopped.
    static std::optional<std::map<qint64, SearchPasses::Passage>>
    passagesOf(SqlDatabase& db, const QString& table, const QString& match, bool lookUp,
               const QStringList& refs);
    // Runs work(i, db, rank) for each i below `count`, on the reader readerOf(i) names beside
    // this connection, or on this connection where it names none or the reader cannot open the
    // file; the results come in the order of i.
    template <typename Where, typename F>
    auto sideBySide(std::size_t count, Where readerOf, F work);
    bool ensureVocabularyTable();

    QString path_;
    const Clock& clock_;
    SerialQueue& queue_;
    SerialQueue& refreshQueue_;
    SqlDatabase db_;
    std::atomic<bool> open_{false}; // db_ is open; written on the queue
    bool vocabularyTable_ = false;
    // Counts this connection's writes; with the file's data version it names the index's
    // revision, for which the held vocabulary is valid.
    std::int64_t writes_ = 0;
    SessionVocabulary vocabulary_;
    FullTextRank rank_;
    SearchPasses passes_;
    // The revision of the search that runs, for the readers' held lengths.
    std::pair<std::int64_t, std::int64_t> revision_{-1, -1};
    // The running search's; its statements on every connection stop once it answers true.
    const Overtaken* overtaken_ = nullptr;
    // Run a search's further statements beside this connection's.
    std::vector<std::unique_ptr<IndexReader>> readers_;
    std::optional<Stamps> stamps_;
    std::int64_t stampsVersion_ = -1;

    mutable std::mutex lock_;
    std::condition_variable idle_;
    bool refreshing_ = false;
    bool stopped_ = false;
    std::optional<Sources> again_;
    std::optional<Sources> last_; // the sources of the latest refresh, to rebuild a damaged file
};
