#pragma once

#include "companion/CLIGateway.h"
#include "companion/ReadScope.h"
#include "platform/ValueOrError.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <qcorotask.h>
#include <set>
#include <vector>

// The reply of one keyed read, handed to its owner on the main thread.
struct ReadReply {
    ValueOrError<QByteArray> output;
    // The account, and where the read asked for it the revision of the harness changes, are
    // still the ones it started with.
    bool current = false;
    // Its reader was cancelled (sign-out, shutdown, a range given up).
    bool cancelled = false;

    const QByteArray* bytes() const { return output.get(); }
    const std::exception_ptr& error() const { return output.error(); }
    // The reply decoded as T, or the run's or the decoding's failure.
    template <typename T> ValueOrError<T> decode() const {
        if (!output.ok())
            return output.error();
        return ValueOrError<T>::of([&] { return CLIGateway::decodeReply<T>(output.value()); });
    }
};

// How one keyed read runs.
struct ReadRun {
    // After a failure, a second command whose reply, reshaped, stands for the first's.
    struct Retry {
        QStringList arguments;
        std::function<QByteArray(const QByteArray&)> reshape;
    };

    QStringList arguments;
    // Waits for a place among the three background runs.
    bool background = false;
    double timeout = 55;
    // The key is stamped as read when the read starts; else its reply decides (say, on success).
    bool stamped = true;
    // The reply is current only while the harness changes' revision is still the one it
    // started with.
    bool sameRevision = false;
    // The account the reply must belong to; unset: the one signed in when the read starts.
    std::optional<std::optional<QString>> account;
    // Runs once the key is marked and stamped, before the command.
    std::function<void()> starting;
    std::function<std::optional<Retry>(const std::exception_ptr&)> retry;
};

namespace KeyedReads {
// One read on a new reader named `reader`: its reply goes to `land` while the owner lives, then
// `finish` runs and the reader ends; nothing runs once the owner is gone.
QCoro::Task<void> run(QPointer<QObject> owner, const ReadScope* scope, QString reader, ReadRun run,
                      std::function<void(const ReadReply&)> land, std::function<void()> finish);
} // namespace KeyedReads

// A family of keyed reads of the account through the CLI (the harness totals of each range, the
// usage of each harness, ...): a key's read starts only while none of that key runs, is marked
// loading and stamped as it starts, runs on a reader of its own named after the key, lands its
// reply on the main thread while its owner lives, and then leaves the loading set. The
// bookkeeping stays in the owner's value state, where its rules also read and write it.
template <typename Key> class KeyedRead {
public:
    // Where a family's bookkeeping lives.
    struct Book {
        std::function<bool(const Key&)> running;
        // Marks the keys as loading, or no longer; each call is one published change.
        std::function<void(const std::vector<Key>&, bool loading)> mark;
        // When each key was last read, on the steady clock; none where the family keeps no stamps.
        std::map<Key, SteadyTime>* last = nullptr;

        // A loading set held as a plain set, announced through `announce` where it is published.
        static Book of(std::set<Key>& loading, std::map<Key, SteadyTime>* last,
                       std::function<void()> announce = {}) {
            Book book;
            book.running = [&loading](const Key& key) {
                return loading.count(key) > 0;
            };
            book.mark = [&loading, announce](const std::vector<Key>& keys, bool on) {
                for (const Key& key : keys)
                    on ? void(loading.insert(key)) : void(loading.erase(key));
                if (announce)
                    announce();
            };
            book.last = last;
            return book;
        }
    };
    using Land = std::function<void(const ReadReply&)>;

    KeyedRead(const ReadScope* scope, std::function<QString(const Key&)> reader, Book book)
        : scope_(scope), reader_(std::move(reader)), book_(std::move(book)) {}

    bool running(const Key& key) const { return book_.running(key); }
    // Seconds since the key was last read; the distant past when it never was or the family
    // keeps no stamps.
    double age(const Key& key) const {
        return book_.last ? scope_->ageOf(*book_.last, key) : scope_->secondsSince(std::nullopt);
    }
    bool stamped(const Key& key) const { return book_.last && book_.last->count(key) > 0; }
    void stamp(const Key& key) {
        if (book_.last)
            (*book_.last)[key] = scope_->steady();
    }
    void forget(const Key& key) {
        if (book_.last)
            book_.last->erase(key);
    }
    void mark(const std::vector<Key>& keys) { book_.mark(keys, true); }
    void unmark(const std::vector<Key>& keys) { book_.mark(keys, false); }
    QString reader(const Key& key) const { return reader_(key); }

    // Starts the key's read unless one runs; `then` follows once the reader has ended.
    bool start(QObject* owner, const Key& key, ReadRun run, Land land,
               std::function<void()> then = {}) {
        if (running(key))
            return false;
        mark({key});
        if (run.stamped)
            stamp(key);
        if (run.starting)
            run.starting();
        KeyedReads::run(owner, scope_, reader_(key), std::move(run), std::move(land),
                        [this, key, then = std::move(then)] {
                            unmark({key});
                            if (then)
                                then();
                        });
        return true;
    }

    // The read of a key marked already (a batch marks its keys together before it runs them).
    QCoro::Task<void> read(QObject* owner, const Key& key, ReadRun run, Land land) {
        if (run.stamped)
            stamp(key);
        return KeyedReads::run(owner, scope_, reader_(key), std::move(run), std::move(land),
                               [this, key] { unmark({key}); });
    }

private:
    const ReadScope* scope_;
    std::function<QString(const Key&)> reader_;
    Book book_;
};
