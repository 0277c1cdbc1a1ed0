#pragma once

#include <iterator>
#include <vector>

// The index's two full-text tables as a search asks them: the exact words, and their stems at a
// lower weight.
namespace SearchTables {

struct Table {
    const char* name;
    double weight;
};
constexpr Table tables[] = {{"sessions_fts", 1.0}, {"sessions_stem", 0.85}};
constexpr int count = static_cast<int>(std::size(tables));

inline int numberOf(const Table& table) {
    return static_cast<int>(&table - tables);
}

// The column weights of the statements' bm25: title, prompts, folder, replies.
inline const std::vector<double> columnWeights{10.0, 4.0, 3.0, 1.0};

} // namespace SearchTables
