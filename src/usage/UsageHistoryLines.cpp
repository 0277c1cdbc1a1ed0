/*
 * Builds a spend-only history from ready-made lines, plus an optional "Other models" line, in the
 * order given. Each line becomes a group whose total is the sum of its cleaned days, and the
 * totals per day are then added up across the groups.
 */
#include "usage/UsageHistory.h"

#include <algorithm>
#include <cmath>

namespace {

// Negative and non-finite days become 0 but keep their place: {2, -1, 3} is stored as {2, 0, 3}
// with a spend of 5. Tokens are zeros of the same length.
UsageHistory::Group group(const QString& id, const QString& label, int rank, bool isOther,
                          const std::vector<double>& values) {
    UsageHistory::Group g;
    g.id = id;
    g.label = label;
    g.rank = rank;
    g.isOther = isOther;
    g.spendByDay.reserve(values.size());
    for (double v : values) {
        double clean = std::isfinite(v) && v > 0 ? v : 0;
        g.spendByDay.push_back(clean);
        g.spend += clean;
    }
    g.tokensByDay.assign(values.size(), 0);
    return g;
}

} // namespace

UsageHistory::UsageHistory(const std::vector<Line>& lines,
                           const std::optional<std::vector<double>>& other,
                           const std::vector<QString>& days, bool singleDay) {
    dates = days;
    for (const Line& line : lines)
        groups.push_back(group(line.id, line.label, int(groups.size()), false, line.byDay));
    if (other)
        groups.push_back(group(QStringLiteral("other"), QStringLiteral("Other models"),
                               int(groups.size()), true, *other));

    // Per-day totals only when every line has a value for each date.
    const std::size_t n = dates.size();
    // Checking the lengths first is what allows the loop below to index each group by date. With
    // no groups the check passes and the totals are all zero.
    const bool perDay = n >= 2 && std::all_of(groups.begin(), groups.end(), [n](const Group& g) {
                            return g.spendByDay.size() == n;
                        });
    if (perDay) {
        spendByDay.assign(n, 0);
        tokensByDay.assign(n, 0);
        for (const Group& g : groups)
            for (std::size_t i = 0; i < n; ++i)
                spendByDay[i] += g.spendByDay[i];
    }
    settleMode(
        std::any_of(groups.begin(), groups.end(), [](const Group& g) { return g.spend != 0; }),
        singleDay);
}
