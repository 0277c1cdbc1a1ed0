#include "index/PendingLoads.h"
#include "index/SessionIndex.h"
#include "index/UnsyncedBuild.h"
#include "platform/SqlStatement.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>

namespace {

// One visit to the index queue stores what is loaded, up to this many sessions or this much
// text, in one transaction: few commits make the build fast, short visits keep searches
// answering, and a batch held for a retry stays small in memory.
constexpr int batchSessions = 256;
constexpr qsizetype batchBytes = 4'000'000;
// How far the reading threads may run ahead of the writer, in transcripts: a whole batch, so
// that a visit ends at the limits above and not at what happens to be loaded (smaller batches
// mean more commits, each flushing and merging the full-text tables).
constexpr int readAhead = batchSessions;

qsizetype bytesOf(const std::optional<StoredSession>& session) {
    if (!session)
        return 0;
    return session->prompts.size() + session->replies.size() + session->storedPrompts.size() +
           session->storedReplies.size();
}

} // namespace

SessionIndex::Sources SessionIndex::defaultSources() {
    return [] {
        return SessionSources::all(QDir::homePath(), SessionSources::shellEnvironment());
    };
}

bool SessionIndex::isRefreshing() const {
    std::lock_guard guard(lock_);
    return refreshing_;
}

void SessionIndex::waitForRefresh() {
    std::unique_lock guard(lock_);
    idle_.wait(guard, [this] { return !refreshing_; });
}

bool SessionIndex::stopRequested() {
    std::lock_guard guard(lock_);
    return stopped_;
}

void SessionIndex::refresh(Sources sources) {
    if (!isOpen())
        return;
    startRefresh(std::move(sources));
}

void SessionIndex::startRefresh(Sources sources) {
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
    refreshQueue_.post([this, sources = std::move(sources)]() mutable {
        for (;;) {
            read(sources());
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

void SessionIndex::report(Progress progress) {
    if (!onProgress || !QCoreApplication::instance())
        return;
    auto callback = onProgress;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [callback, progress] { callback(progress); },
        Qt::QueuedConnection);
}

void SessionIndex::read(const SessionSources::Listings& listings) {
    // What is stored, for every harness (a shared copy of the kept stamps).
    const Stamps storedBy = onQueue([this] { return storedStamps(); });
    std::vector<const SessionSourceItem*> pending;
    for (const auto& [harness, items] : listings) {
        if (!items)
            continue;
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
            onQueue([this, &vanished] {
                SqlStatement::exec(db_, "BEGIN");
                for (const QString& key : vanished)
                    remove(key);
                if (!SqlStatement::exec(db_, "COMMIT")) {
                    SqlStatement::exec(db_, "ROLLBACK");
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
    int stored = onQueue([this] { return storedCount(); });
    report({0, total, total > 0, stored});
    // A build from nothing writes without flushing; a refresh of a few sessions into a full
    // index keeps flushing, so that a power cut never costs it the whole index.
    const bool unsynced = stored == 0 && total > batchSessions &&
                          onQueue([this] { return UnsyncedBuild::begin(db_, path_); });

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
        stored = onQueue([&] {
            writeAll(batch);
            return storedCount();
        });
        for (std::size_t i = 0; i < batch.size(); ++i) {
            ++done;
            if (done % 8 == 0)
                report({done, total, true, stored});
        }
    }
    if (unsynced)
        onQueue([this] { UnsyncedBuild::end(db_, path_); });
    report({done, total, false, stored});
}

bool SessionIndex::apply(const QString& harness, const std::optional<QSet<QString>>& presentIDs,
                         const std::vector<std::pair<SessionDocument, QString>>& documents) {
    std::vector<Write> writes;
    writes.reserve(documents.size());
    for (const auto& [document, stamp] : documents)
        writes.push_back({harness, document.sessionID, stamp, StoredSession::of(document)});
    return onQueue([&] {
        bool changed = false;
        if (presentIDs) {
            QSet<QString> present;
            for (const QString& id : *presentIDs)
                present.insert(harness + ":" + id);
            SqlStatement::exec(db_, "BEGIN");
            for (const auto& [key, stamp] : stamps(harness)) {
                if (!present.contains(key)) {
                    remove(key);
                    changed = true;
                }
            }
            if (!SqlStatement::exec(db_, "COMMIT")) {
                SqlStatement::exec(db_, "ROLLBACK");
                forgetStamps();
            }
        }
        writeAll(writes);
        return changed || !writes.empty();
    });
}
