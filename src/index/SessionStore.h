#pragma once

#include "index/FullTextRank.h"
#include "index/IndexReader.h"
#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/SerialQueue.h"
#include "platform/SqlDatabase.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The index's file and its connection: one SQLite file (write-ahead log, owner only) with the
// tables of IndexSchema, opened only if it is a file of our own, rebuilt when it is of another
// version or a build was torn. Every database access runs on the serial queue
// "com.pelm.corvane.session-index" (onQueue waits for it, so it is never called from work already
// on that queue). A damaged file (malformed database, or not a database) is set aside under a
// name with the time and opened again empty; whoever refills it hears so through onSetAside.
// Other processes (the session tools) open the same file: only one that holds it alone makes it
// anew or sets it aside, and one that opens it while another creates its tables waits for them.
class SessionStore {
public:
    // `readers`: the further connections a search runs its statements on side by side.
    SessionStore(const QString& path, const Clock& clock, int readers);
    ~SessionStore();
    SessionStore(const SessionStore&) = delete;
    SessionStore& operator=(const SessionStore&) = delete;

    // sessions.db in the application's support folder ($XDG_DATA_HOME/Pelm/Corvane).
    static QString defaultPath();
    // Removes the file and its "-wal" and "-shm" companions; failures are ignored.
    static void removeStore(const QString& path);

    const QString& path() const { return path_; }
    const Clock& clock() const { return clock_; }
    // Answered without waiting for the queue, which a build may hold for seconds.
    bool isOpen() const { return open_.load(); }

    // Runs `work` on the queue and waits for it; a file found damaged meanwhile is then set
    // aside (after the work, whose statements may still use the connection).
    template <typename F> auto onQueue(F work) -> decltype(work()) {
        return queue_.sync([this, &work]() -> decltype(work()) {
            struct Settle {
                SessionStore* store;
                ~Settle() { store->setAsideIfDamaged(); }
            } settle{this};
            return work();
        });
    }
    // Queues `work` without waiting; a damaged file is set aside after it.
    void post(std::function<void()> work);

    // Opens the file again when it is closed.
    void reopen();
    // Closes the connection and removes the file.
    void erase();

    // ---- On the queue only ----
    SqlDatabase& db() { return db_; }
    // The ranking function on the connection.
    FullTextRank& rank() { return rank_; }
    std::vector<std::unique_ptr<IndexReader>>& readers() { return readers_; }
    // Waits for what runs on the readers.
    void waitForReaders();
    // Counts a write of this connection.
    void wrote() { ++writes_; }
    // A row of the full-text tables this write gave, changed or removed.
    void wroteRow(std::int64_t row);
    // The full-text rows this connection wrote since `revision` (one of revision()'s), for
    // what was read then to be brought up to date row by row; none where it cannot tell them
    // all: another connection wrote the file, the file was opened again, or more rows were
    // written than are kept.
    std::optional<std::vector<std::int64_t>>
    rowsWrittenSince(const std::pair<std::int64_t, std::int64_t>& revision);
    // This connection's writes and the file's data version: what held results are valid for.
    std::pair<std::int64_t, std::int64_t> revision();
    // Moves each time the connection opens or closes, so that what was read through an earlier
    // one is never taken for current.
    std::int64_t opening() const { return openings_; }
    // Sessions in the index with a turn.
    int storedCount();
    // The exact table's vocabulary as temp.session_words; false when it cannot be made.
    bool ensureVocabularyTable();

    // Called on the queue once a damaged file has been set aside and the store opened again.
    std::function<void()> onSetAside;

private:
    // Takes the lock on "<file>.lock" that every process with the file open holds: alone
    // (exclusive, never waiting) or shared (waiting for another's opening to end).
    bool hold(bool alone);
    // Opens the file as the index runs it; false when it cannot be opened. Only a process that
    // holds it alone sets aside what is not its own file at its paths.
    bool connect(bool alone);
    // Whether the open file must be made anew: another version, or a torn build.
    bool needsNewFile();
    void open();
    void closeConnections();
    // Closes the connections and gives up the lock.
    void close();
    void setAsideIfDamaged();
    // Moves the file and its two log files out of the way under the current time.
    void setAside();
    QString stampNow() const;

    QString path_;
    const Clock& clock_;
    SerialQueue& queue_;
    FileLock lock_;
    SqlDatabase db_;
    FullTextRank rank_;
    std::atomic<bool> open_{false}; // db_ is open; written on the queue
    bool vocabularyTable_ = false;
    std::int64_t writes_ = 0;
    std::int64_t openings_ = 0;
    // The rows written since the write numbered `writtenFrom_`, each with its write's number.
    static constexpr std::size_t keptRows = 4096;
    std::vector<std::pair<std::int64_t, std::int64_t>> written_;
    std::int64_t writtenFrom_ = 0;
    std::vector<std::unique_ptr<IndexReader>> readers_;
};
