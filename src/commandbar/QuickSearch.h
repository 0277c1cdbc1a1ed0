#pragma once

#include "commandbar/CommandBarRow.h"
#include "index/SessionIndex.h"
#include "share/SharedChatOffer.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <vector>

// The rows of a quick search. With words: the offers whose title and sender match every word,
// then at most 40 hits in rank order. Without: the first three offers, then the running
// sessions among the 40 most recent, then the other recent ones. Reads the index synchronously;
// a search overtaken by a later keystroke stops and gives no hits.
namespace QuickSearch {

inline constexpr int limit = 40;
inline constexpr int offersWithoutWords = 3;

std::vector<CommandBarRow> rows(SessionIndex& index, const QString& query,
                                const QSet<QString>& running,
                                const std::vector<SharedChatOffer>& offers, const QDateTime& now,
                                const SessionIndex::Overtaken& overtaken = {});

// Every word is the start of a word of the offer's title or sender.
bool matches(const SharedChatOffer& offer, const QStringList& terms);

} // namespace QuickSearch
