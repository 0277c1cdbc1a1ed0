/*
 * Turns short lists of daily figures into a complete UsageHistory. The date keys fix the number of
 * days; each group is then summed over its own list and into the totals per day, and the chart
 * mode follows from those sums.
 */
#pragma once

#include "support/QtPrinters.h"
#include "usage/UsageHistory.h"

#include <QDate>
#include <QString>
#include <utility>
#include <vector>

// Small chart models for the chart tests: groups by their daily spend, tokens a thousand per
// dollar unless given, totals over every group.
namespace ChartHistories {

// Keys are ISO dates, so they sort as text in date order: days(2) gives "2025-03-01" and
// "2025-03-02".
inline std::vector<QString> days(int n, QDate first = QDate(2025, 3, 1)) {
    std::vector<QString> keys;
    for (int i = 0; i < n; ++i)
        keys.push_back(first.addDays(i).toString(Qt::ISODate));
    return keys;
}

struct GroupSpec {
    QString id;
    std::vector<double> spend;
    bool isOther = false;
    // When given, it needs at least as many entries as spend, whose length drives the summing
    // loop.
    std::vector<double> tokens = {}; // empty: 1000 per dollar
};

inline UsageHistory make(std::vector<QString> dates, const std::vector<GroupSpec>& specs,
                         std::vector<UsageHistory::Member> members = {}) {
    UsageHistory h;
    h.dates = std::move(dates);
    // Read from h.dates, since the parameter has been moved from.
    const std::size_t n = h.dates.size();
    h.spendByDay.assign(n, 0);
    h.tokensByDay.assign(n, 0);
    int rank = 0;
    for (const GroupSpec& spec : specs) {
        UsageHistory::Group g;
        g.id = spec.id;
        g.label = spec.isOther ? QStringLiteral("Other") : QStringLiteral("Model ") + spec.id;
        // Other takes no place in the ranking: a, Other, b get 0, -1, 1.
        g.rank = spec.isOther ? -1 : rank++;
        g.isOther = spec.isOther;
        g.spendByDay = spec.spend;
        g.tokensByDay = spec.tokens;
        if (g.tokensByDay.empty())
            for (double v : spec.spend)
                g.tokensByDay.push_back(v * 1000);
        for (std::size_t i = 0; i < g.spendByDay.size(); ++i) {
            g.spend += g.spendByDay[i];
            g.tokens += g.tokensByDay[i];
            // Spend past the last date counts for the group only: {1, 2, 3} over two dates gives a
            // group total of 6 and day totals of 1 and 2.
            if (i < n) {
                h.spendByDay[i] += g.spendByDay[i];
                h.tokensByDay[i] += g.tokensByDay[i];
            }
        }
        h.groups.push_back(g);
    }
    h.members = std::move(members);
    int active = 0;
    for (std::size_t i = 0; i < n; ++i)
        active += h.spendByDay[i] > 0 ? 1 : 0;
    const bool any = std::any_of(h.groups.begin(), h.groups.end(),
                                 [](const UsageHistory::Group& g) { return g.spend > 0; });
    // Only spend decides: {1, 0, 2} has two active days and gives a line, {0, 5, 0} gives single,
    // and tokens without spend still give empty.
    h.mode = !any          ? UsageHistory::Mode::empty
             : active >= 2 ? UsageHistory::Mode::line
                           : UsageHistory::Mode::single;
    return h;
}

} // namespace ChartHistories
