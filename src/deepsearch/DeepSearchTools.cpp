/*
 * Turns a question into ranked sessions, and a session into a short excerpt, by reading the
 * session index. Both paths reduce their text to keywords first: the ranking searches with them,
 * while the excerpt uses them to pick turns and cut passages. Without keywords the ranking is
 * empty, but an excerpt still has its opening and closing turns.
 */
#include "deepsearch/DeepSearchTools.h"

#include "index/Graphemes.h"
#include "index/SessionIndex.h"
#include "index/SessionText.h"
#include "platform/Json.h"

#include <set>

namespace DeepSearchTools {

Json Entry::toJson() const {
    return Json::object({{"n", Json(n)}, {"who", Json(who)}, {"text", Json(text)}});
}

QStringList keywords(const QString& text) {
    QStringList out;
    for (const QString& term : SessionIndex::terms(text)) {
        // Terms of a single visible character are dropped; the rest keep the order of their first
        // use.
        if (Graphemes::count(term) > 1 && !SessionIndex::stopWords().contains(term) &&
            !out.contains(term))
            out << term;
    }
    return out;
}

std::vector<SessionHit> candidates(const QString& question, SessionIndex& index, int limit) {
    const QStringList words = keywords(question);
    if (words.isEmpty())
        return {};
    struct Fused {
        SessionHit hit;
        double score = 0;
    };
    std::vector<Fused> table;
    auto add = [&table](const std::vector<SessionHit>& hits, double weight) {
        for (std::size_t rank = 0; rank < hits.size(); ++rank) {
            // A hit's share shrinks with its rank, and shares add up per session: first in the
            // joint search (3/10) and third for one word (1/12) makes about 0.38.
            const double share = weight / (static_cast<double>(rank) + 10);
            auto found = std::find_if(table.begin(), table.end(), [&](const Fused& f) {
                return f.hit.id() == hits[rank].id();
            });
            if (found == table.end())
                table.push_back({hits[rank], share});
            else
                found->score += share;
        }
    };
    // One moment for every search of the question, from the index's own clock.
    const QDateTime now = index.clock().now();
    add(index.search(words.join(' '), 30, now), 3);
    // Only the first eight keywords get a search of their own, which bounds the work for a long
    // question.
    for (qsizetype i = 0; i < std::min<qsizetype>(words.size(), 8); ++i)
        add(index.search(words[i], 20, now), 1);
    // Stable, so sessions with equal scores stay in the order found, those of the joint search
    // first.
    std::stable_sort(table.begin(), table.end(),
                     [](const Fused& a, const Fused& b) { return a.score > b.score; });
    std::vector<SessionHit> out;
    for (std::size_t i = 0; i < table.size() && static_cast<int>(i) < limit; ++i)
        out.push_back(table[i].hit);
    return out;
}

std::vector<Entry> excerpt(const QString& key, const QString& words, SessionIndex& index,
                           int budget) {
    const auto turns = index.turns(key, 600);
    const int n = static_cast<int>(turns.size());
    const QStringList wanted = keywords(words);
    std::set<int> picked;
    // In short sessions these overlap or fall outside: with n = 1 only turn 0 passes the check,
    // and the set drops repeats.
    for (int i : {0, 1, 2, n - 2, n - 1}) {
        if (i >= 0 && i < n)
            picked.insert(i);
    }
    if (!wanted.isEmpty()) {
        for (int i = 0; i < n; ++i) {
            const QString lower = turns[i].text.toLower();
            for (const QString& word : wanted) {
                if (lower.contains(word)) {
                    picked.insert(i);
                    // The turn after a match comes along too, even if it holds no keyword.
                    if (i + 1 < n)
                        picked.insert(i + 1);
                    break;
                }
            }
        }
    }
    std::vector<int> priority;
    for (int i : {n - 2, n - 1}) {
        if (picked.count(i))
            priority.push_back(i);
    }
    for (int i : picked) {
        if (i < n - 2)
            priority.push_back(i);
    }
    std::map<int, QString> kept;
    qsizetype total = 0;
    for (int i : priority) {
        const QString passage = SessionText::passage(turns[i].text, wanted, 700);
        const qsizetype length = Graphemes::count(passage);
        // Stops at the first passage that does not fit, even if a later one would; the order of
        // priority decides what is lost.
        if (total + length > budget)
            break;
        total += length;
        kept[i] = passage;
    }
    std::vector<Entry> out;
    // The map is sorted by turn, which undoes the priority order.
    for (const auto& [i, passage] : kept)
        out.push_back(
            {QString::number(i + 1), turns[i].role == "user" ? "person" : "agent", passage});
    return out;
}

} // namespace DeepSearchTools
