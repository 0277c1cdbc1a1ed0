/*
 * Keeps ranking rows and passages in two maps that follow empties whenever the revision differs,
 * so it has to be called before reading or keeping anything for a new revision. Each map is also
 * emptied whole when it is full, which makes room without tracking age.
 */
#include "index/SearchPasses.h"

namespace {

// A few searches' worth: typing moves on to new statements, so older ones are dropped together.
constexpr std::size_t heldStatements = 16;
constexpr std::size_t heldPassages = 400;

} // namespace

void SearchPasses::follow(const std::pair<std::int64_t, std::int64_t>& revision) {
    if (revision == revision_)
        return;
    revision_ = revision;
    statements_.clear();
    passages_.clear();
}

std::optional<std::vector<SearchPasses::Row>> SearchPasses::rows(int table, const QString& match,
                                                                 int limit) const {
    auto found = statements_.find({table, match});
    if (found == statements_.end())
        return std::nullopt;
    const Held& held = found->second;
    // Rows held for a limit of 30 answer a request for 20, but not one for 40, even if fewer than
    // 30 were found.
    if (limit > held.limit)
        return std::nullopt;
    const auto n = std::min(held.rows.size(), static_cast<std::size_t>(std::max(limit, 0)));
    return std::vector<Row>(held.rows.begin(), held.rows.begin() + static_cast<std::ptrdiff_t>(n));
}

void SearchPasses::keep(int table, const QString& match, int limit, const std::vector<Row>& rows) {
    if (statements_.size() >= heldStatements)
        statements_.clear();
    statements_[{table, match}] = Held{limit, rows};
}

// The pointer is into the map: a later keep of a passage or a follow may end its life.
const SearchPasses::Passage* SearchPasses::passage(const QString& table, const QString& match,
                                                   std::int64_t ref) const {
    auto found = passages_.find({table, match, ref});
    return found == passages_.end() ? nullptr : &found->second;
}

void SearchPasses::keep(const QString& table, const QString& match, std::int64_t ref,
                        Passage passage) {
    if (passages_.size() >= heldPassages)
        passages_.clear();
    passages_[{table, match, ref}] = std::move(passage);
}
