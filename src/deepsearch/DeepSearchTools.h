#pragma once

#include "index/SessionHit.h"

#include <QString>
#include <QStringList>
#include <vector>

class Json;
class SessionIndex;

// The three reads through which every Deep Search path uses the session index. They keep no
// state and may be called from any thread.
namespace DeepSearchTools {

// One turn of an excerpt: its number from 1, "person" or "agent", and the passage.
struct Entry {
    QString n;
    QString who;
    QString text;
    bool operator==(const Entry&) const = default;
    Json toJson() const;
};

QStringList keywords(const QString& text);
// One search for all keywords fused with one per keyword (reciprocal ranks), best first.
std::vector<SessionHit> candidates(const QString& question, SessionIndex& index, int limit);
// The last two turns, then the first three, then the turns around keyword matches, as far as
// their passages fit the budget (in characters), in turn order.
std::vector<Entry> excerpt(const QString& key, const QString& words, SessionIndex& index,
                           int budget = 7000);

} // namespace DeepSearchTools
