#pragma once

#include "index/SessionDocument.h"
#include "index/SessionSources.h"
#include "index/StoredSession.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class SerialQueue;
class SessionStore;

// What keeps the index up with the transcripts: the new and changed ones are read on the queue
// "com.pelm.corvane.session-index.refresh" by several threads and written into the store in
// batches, the vanished ones removed. A file the store sets aside is refilled from the latest
// sources.
class SessionRefresh {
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
    using Sources = std::function<SessionSources::Listings()>;

    // One visit to the index queue stores what is loaded, up to this many sessions or this much
    // text (bytesOf), in one transaction: few commits make the build fast, short visits keep
    // searches answering, and a batch held for a retry stays small in memory.
    static constexpr int batchSessions = 256;
    static constexpr qsizetype batchBytes = 4'000'000;
    static qsizetype bytesOf(const std::optional<StoredSession>& session);

    // Progress goes to `onProgress` on the main thread, when it is set.
    SessionRefresh(SessionStore& store, const std::function<void(Progress)>& onProgress);
    // Stops and waits for the read that runs.
    ~SessionRefresh();
    SessionRefresh(const SessionRefresh&) = delete;
    SessionRefresh& operator=(const SessionRefresh&) = delete;

    // The transcripts of the agents in this user's home.
    static Sources defaultSources();
    // Re-reads new and changed transcripts on the refresh queue and returns at once. A call
    // while a refresh runs is remembered: one more read follows with the latest sources.
    void refresh(Sources sources);
    // Stores these documents of a harness and, given the ids present, removes its others.
    bool apply(const QString& harness, const std::optional<QSet<QString>>& presentIDs,
               const std::vector<std::pair<SessionDocument, QString>>& documents);
    std::map<QString, QString> knownStamps(const QString& harness);
    // Drops the read that would follow; the running one stops at its next transcript.
    void stop();
    bool isRefreshing() const;
    void waitForRefresh();
    // The same until the deadline at most; true when no refresh runs.
    bool waitForRefresh(std::chrono::steady_clock::time_point deadline);

private:
    // One write of a refresh or an apply: a session to store, or none for a transcript that
    // could not be read, which leaves a placeholder row with its stamp.
    struct Write {
        QString harness;
        QString sessionID;
        QString stamp;
        std::optional<StoredSession> session;
    };
    // On the queue only; the callers hold the transaction.
    bool store(const StoredSession& session, const QString& key, const QString& stamp);
    bool remove(const QString& key);
    bool write(const Write& write);
    // All in one transaction; when that fails, each in its own, so that one write that cannot
    // be made costs only its own session (which keeps no stamp and is read again).
    void writeAll(const std::vector<Write>& writes);
    std::map<QString, QString> stamps(const QString& harness);
    // The stored stamps by harness and key: read once, then kept up with this connection's own
    // writes; a commit by another connection (the file's data version moves), a transaction
    // that rolled back or another opening of the file has them read again.
    using Stamps = QHash<QString, QHash<QString, QString>>;
    const Stamps& storedStamps();
    void forgetStamps() { stamps_.reset(); }
    // The transcripts listed.
    std::size_t read(const SessionSources::Listings& listings);
    void report(Progress progress);
    bool stopRequested();
    // Starts a read of `sources` on the refresh queue, or queues one after the running read.
    void start(Sources sources);

    SessionStore& store_;
    const std::function<void(Progress)>& onProgress_;
    SerialQueue& queue_;
    std::optional<Stamps> stamps_;
    std::int64_t stampsVersion_ = -1;
    std::int64_t stampsOpening_ = -1;

    mutable std::mutex lock_;
    std::condition_variable idle_;
    bool refreshing_ = false;
    bool stopped_ = false;
    std::optional<Sources> again_;
    std::optional<Sources> last_; // the sources of the latest refresh, to refill a damaged file
};
