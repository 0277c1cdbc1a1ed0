#include "index/SessionIndex.h"
#include "index/SqlStatement.h"
#include "platform/SerialQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>
#include <set>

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
    {
        std::lock_guard guard(lock_);
        const bool running = refreshing_;
        refreshing_ = true;
        stopped_ = false;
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
    std::vector<const SessionSourceItem*> pending;
    for (const auto& [harness, items] : listings) {
        if (!items)
            continue;
        const auto stored = queue_.sync([this, harness = harness] { return stamps(harness); });
        // A transcript listed twice under one key (the same file name in two folders) counts
        // as current when any copy matches what is stored; otherwise the first copy is read.
        std::map<QString, std::vector<const SessionSourceItem*>> byKey;
        std::vector<QString> order;
        for (const SessionSourceItem& item : *items) {
            const QString key = item.harness + ":" + item.sessionID;
            auto& copies = byKey[key];
            if (copies.empty())
                order.push_back(key);
            copies.push_back(&item);
        }
        QStringList vanished;
        for (const auto& [key, stamp] : stored) {
            if (!byKey.count(key))
                vanished << key;
        }
        if (!vanished.isEmpty()) {
            queue_.sync([this, &vanished] {
                for (const QString& key : vanished)
                    remove(key);
            });
        }
        for (const QString& key : order) {
            const auto& copies = byKey[key];
            auto known = stored.find(key);
            bool current = false;
            if (known != stored.end()) {
                for (const SessionSourceItem* copy : copies)
                    current = current || copy->stamp == known->second;
            }
            if (!current)
                pending.push_back(copies.front());
        }
    }
    const int total = static_cast<int>(pending.size());
    report({0, total, total > 0});
    int done = 0;
    for (int i = 0; i < total; ++i) {
        if (stopRequested())
            break;
        const SessionSourceItem& item = *pending[i];
        const QString key = item.harness + ":" + item.sessionID;
        std::optional<SessionDocument> document = item.load ? item.load() : std::nullopt;
        queue_.sync([&] {
            if (document) {
                store(*document, key, item.stamp);
                return;
            }
            // Not read again until its stamp changes.
            remove(key);
            SqlStatement::exec(db_,
                               "INSERT INTO sessions(key, harness, sid, title, started, updated, "
                               "turns, opening, stamp) VALUES(?, ?, ?, '', 0, 0, 0, '', ?)",
                               {key, item.harness, item.sessionID, item.stamp});
        });
        done = i + 1;
        if (done % 8 == 0)
            report({done, total, true});
    }
    report({done, total, false});
}

bool SessionIndex::apply(const QString& harness, const std::optional<QSet<QString>>& presentIDs,
                         const std::vector<std::pair<SessionDocument, QString>>& documents) {
    return queue_.sync([&] {
        bool changed = false;
        if (presentIDs) {
            QSet<QString> present;
            for (const QString& id : *presentIDs)
                present.insert(harness + ":" + id);
            for (const auto& [key, stamp] : stamps(harness)) {
                if (!present.contains(key)) {
                    remove(key);
                    changed = true;
                }
            }
        }
        for (const auto& [document, stamp] : documents) {
            store(document, harness + ":" + document.sessionID, stamp);
            changed = true;
        }
        return changed;
    });
}
