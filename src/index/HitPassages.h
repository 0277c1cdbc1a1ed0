#pragma once

#include "index/IndexedSession.h"
#include "index/SessionHit.h"
#include "index/SideBySide.h"
#include "index/TopRows.h"

#include <QString>
#include <optional>
#include <vector>

class SearchPasses;
class SessionStore;

// The rows a search shows, each with its marked title and the passage that matched, read side
// by side on the store's connections for the rows the statements did not hold them for.
namespace HitPassages {

// A session ranked by a statement, and where its passage is found.
struct Ranked {
    IndexedSession session;
    double score = 0;
    QString table;
    QString match;
    bool lookUp = false;                 // its rows are found one by one cheaply
    std::optional<TopRows::Ask> outside; // its passages are found outside the table
};

// The hits of the ranked rows, in their order; what was read is kept in `passes`. Runs on the
// store's queue.
std::vector<SessionHit> of(SessionStore& store, SearchPasses& passes,
                           const SideBySide::Overtaken* overtaken,
                           const std::vector<Ranked>& ranked);

} // namespace HitPassages
