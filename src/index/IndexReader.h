#pragma once

#include "index/FullTextRank.h"
#include "platform/SerialQueue.h"
#include "platform/SqlDatabase.h"

#include <QString>
#include <future>
#include <optional>

// Another connection to the index's file, on a queue of its own, so that the statements of one
// search run side by side: the log lets readers read beside each other and the writer. It only
// reads, and opens the file when first asked; the index closes it whenever it closes its own.
class IndexReader {
public:
    // The reader's queue is "com.pelm.corvane.session-index.reader-<number>".
    explicit IndexReader(int number);
    ~IndexReader();
    IndexReader(const IndexReader&) = delete;
    IndexReader& operator=(const IndexReader&) = delete;

    // Runs work(db, rank) on the reader's queue with its connection to `path` and the ranking
    // function on it; none when the file cannot be opened.
    template <typename F>
    auto start(const QString& path, F work)
        -> std::future<std::optional<decltype(work(std::declval<SqlDatabase&>(),
                                                   std::declval<FullTextRank&>()))>> {
        using R = decltype(work(std::declval<SqlDatabase&>(), std::declval<FullTextRank&>()));
        return queue_.start([this, path, work = std::move(work)]() -> std::optional<R> {
            if (!connect(path))
                return std::nullopt;
            return work(db_, rank_);
        });
    }
    // Closes the connection, waiting for what runs on it.
    void close();
    // Waits for what runs on it, or waits to.
    void wait();

private:
    bool connect(const QString& path);

    SerialQueue& queue_;
    SqlDatabase db_;
    FullTextRank rank_;
    QString path_;
};
