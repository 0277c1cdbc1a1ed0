#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// The other words' rows read for a letter typed after common words, kept for the letters typed
// after them: every row of the other words, with their score or their places bounded, costs more
// than the letter itself, and a person types one letter after another on the same words ("value
// t", "value to", back to "value r"). A read under way is waited for rather than read again, so
// that one started as the words end (a space typed after them) serves the letter that follows.
// Held for one revision of the index; used from the index's threads.
class OtherWordRows {
public:
    struct Row {
        std::int64_t row = 0;
        int length = 0;     // the row's tokens, every column together
        double score = 0;   // with all the words: bm25 of the other words
        qsizetype from = 0; // near each other: where its places lie in `packed`
        qsizetype size = 0;
    };
    struct Read {
        double averageLength = 0;
        // Near each other: the distance within which a place of each other word keeps a place,
        // and for each row and column, each word's places kept and the offsets within reach of
        // the first word's (-1: the column lacks a word), `stride` values a row.
        int reach = 0;
        std::size_t stride = 0;
        std::vector<Row> rows; // in row order; near each other, those that may hold them all
        std::vector<std::int32_t> bounds;
        QByteArray packed; // the rows' places of the other words, as the table packs them
    };
    using Held = std::shared_ptr<const Read>;
    struct Key {
        QString table, match;
        bool near = false;
        std::pair<std::int64_t, std::int64_t> revision;
        bool operator==(const Key&) const = default;
    };

    // Forgets every read of another revision.
    void follow(const std::pair<std::int64_t, std::int64_t>& revision);
    // The read of `key`: held, or waited for while another thread reads it, or read by `read`
    // and kept; none when it fails or `stop` said to stop.
    Held of(const Key& key, const std::function<Held()>& read, const std::function<bool()>& stop);

private:
    std::mutex mutex_;
    std::pair<std::int64_t, std::int64_t> revision_{-1, -1};
    // The latest reads, the latest last: one set of words' two statements on both tables, some
    // 10 MB at 50,000 sessions (a letter's next letters keep to its words).
    static constexpr std::size_t kept = 4;
    struct Entry {
        Key key;
        std::shared_future<Held> read;
        std::uint64_t serial = 0;
    };
    std::vector<Entry> held_;
    std::uint64_t serial_ = 0;
};
