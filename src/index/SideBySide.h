#pragma once

#include "index/SessionStore.h"
#include "platform/SqlDatabase.h"

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <utility>
#include <vector>

// A search's statements run side by side: on the store's readers beside its own connection,
// each stopped once the search they serve is overtaken (a person typed on).
namespace SideBySide {

// Whether a later search has made this one pointless; asked on the index's threads.
using Overtaken = std::function<bool()>;

// Stops the connection's statements while the search they serve is overtaken; SQLite asks every
// hundred steps of its program.
class StopWhenOvertaken {
public:
    StopWhenOvertaken(SqlDatabase& db, const Overtaken* overtaken) : db_(db) {
        if (overtaken && *overtaken)
            sqlite3_progress_handler(db_.handle(), 100, &StopWhenOvertaken::ask,
                                     const_cast<Overtaken*>(overtaken));
    }
    ~StopWhenOvertaken() { sqlite3_progress_handler(db_.handle(), 0, nullptr, nullptr); }
    StopWhenOvertaken(const StopWhenOvertaken&) = delete;
    StopWhenOvertaken& operator=(const StopWhenOvertaken&) = delete;

private:
    static int ask(void* overtaken) {
        return (*static_cast<const Overtaken*>(overtaken))() ? 1 : 0;
    }
    SqlDatabase& db_;
};

// Runs work(i, db, rank) for each i below `count`, on the reader readerOf(i) names beside the
// store's connection, or on that connection where it names none or the reader cannot open the
// file; the results come in the order of i. Called on the store's queue.
template <typename Where, typename F>
auto run(SessionStore& store, const Overtaken* overtaken, std::size_t count, Where readerOf,
         F work) {
    using R = decltype(work(std::size_t{}, store.db(), store.rank()));
    // One copy for every reader's job, kept until the last of them has run.
    const auto shared = std::make_shared<const F>(std::move(work));
    std::vector<R> out(count);
    std::vector<std::pair<std::size_t, std::future<std::optional<R>>>> aside;
    std::vector<std::size_t> here;
    for (std::size_t i = 0; i < count; ++i) {
        if (const std::optional<std::size_t> reader = readerOf(i))
            aside.emplace_back(
                i, store.readers()[*reader]->start(
                       store.path(), [shared, i, overtaken](SqlDatabase& db, FullTextRank& rank) {
                           const StopWhenOvertaken stop(db, overtaken);
                           return (*shared)(i, db, rank);
                       }));
        else
            here.push_back(i);
    }
    for (std::size_t i : here)
        out[i] = (*shared)(i, store.db(), store.rank());
    for (auto& [i, future] : aside) {
        auto read = future.get();
        out[i] = read ? std::move(*read) : (*shared)(i, store.db(), store.rank());
    }
    return out;
}

} // namespace SideBySide
