#pragma once

#include "index/IndexedSession.h"

#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

// The rows and passages of the latest ranking statements, held for one revision of the index. A
// statement's rows come best first with ties in row order, so the rows of a smaller limit are
// the first of a larger one's: a search that repeats a statement with no more rows asked (the
// session tool asks a one-word question twice, for 30 rows and for 20) reads it from here.
// Only the index's queue uses it.
class SearchPasses {
public:
    struct Row {
        IndexedSession session;
        std::int64_t picks = 0;
        double rank = 0; // the statement's bm25, lower is better
    };
    struct Passage {
        std::optional<QString> snippet;
        std::optional<QString> title;
    };

    // Forgets everything when the index has changed since it was held.
    void follow(const std::pair<std::int64_t, std::int64_t>& revision);

    // The first `limit` rows of the statement of a table and match, when they are held.
    std::optional<std::vector<Row>> rows(int table, const QString& match, int limit) const;
    void keep(int table, const QString& match, int limit, const std::vector<Row>& rows);

    const Passage* passage(const QString& table, const QString& match, std::int64_t ref) const;
    void keep(const QString& table, const QString& match, std::int64_t ref, Passage passage);

private:
    struct Held {
        int limit = 0;
        std::vector<Row> rows;
    };
    std::pair<std::int64_t, std::int64_t> revision_{-1, -1};
    std::map<std::pair<int, QString>, Held> statements_;
    std::map<std::tuple<QString, QString, std::int64_t>, Passage> passages_;
};
