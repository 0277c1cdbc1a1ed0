/*
 * Builds a history from grouped lines by keeping a few as groups of their own and folding the rest
 * into one "Other" group. The constructor cleans the day values, drops lines without usage, sorts
 * what is left, marks the named lines and then makes a single pass that fills the groups, the
 * members behind "Other" and the totals per day. The marks are indexed by sorted position, so
 * sorting has to come before naming.
 */
#include "usage/UsageHistory.h"

#include <algorithm>
#include <cmath>

namespace {

// Negative, NaN and infinite values become 0, so one bad day cannot spoil a sum.
double clean(double value) {
    return std::isfinite(value) && value > 0 ? value : 0.0;
}

// Spend, then tokens, descending, then label ascending; a NaN total never moves a line ahead.
bool before(const GroupedLine& a, const GroupedLine& b) {
    if (std::isnan(a.spend) || std::isnan(b.spend))
        return false;
    if (a.spend != b.spend)
        return a.spend > b.spend;
    if (std::isnan(a.tokens) || std::isnan(b.tokens))
        return false;
    if (a.tokens != b.tokens)
        return a.tokens > b.tokens;
    return a.label < b.label;
}

// Returns one of its arguments by reference, so both must outlive the result. Day values that do
// not match the chart's dates in number are replaced by zeros, since they could not be matched to
// days.
const std::vector<double>& sized(const std::vector<double>& values, std::size_t n,
                                 const std::vector<double>& zeros) {
    return values.size() == n ? values : zeros;
}

void addInto(std::vector<double>& sum, const std::vector<double>& values) {
    const std::size_t n = std::min(sum.size(), values.size());
    for (std::size_t i = 0; i < n; ++i)
        sum[i] += values[i];
}

} // namespace

UsageHistory::UsageHistory(std::vector<GroupedLine> lines, const std::vector<QString>& chartDates,
                           bool singleDay, const QString& otherID) {
    std::vector<GroupedLine> kept;
    kept.reserve(lines.size());
    for (GroupedLine& line : lines) {
        bool anyDay = false;
        for (double& v : line.spendByDay) {
            v = clean(v);
            anyDay = anyDay || v > 0;
        }
        for (double& v : line.tokensByDay) {
            v = clean(v);
            anyDay = anyDay || v > 0;
        }
        // A line whose totals are not positive still stays if one of its days has usage.
        if (line.spend > 0 || line.tokens > 0 || anyDay)
            kept.push_back(std::move(line));
    }
    std::stable_sort(kept.begin(), kept.end(), before);

    // Which sorted lines are named.
    std::vector<bool> named(kept.size(), false);
    std::size_t listed = 0;
    bool anyAlwaysOther = false;
    for (const GroupedLine& line : kept) {
        if (line.alwaysOther)
            anyAlwaysOther = true;
        else
            ++listed;
    }
    // The chart gets at most five groups. Without an alwaysOther line five can be named; with one,
    // "Other" takes the fifth place and four remain. Six ordinary lines therefore give four names
    // and an "Other" of two.
    if ((!anyAlwaysOther && listed <= 5) || (anyAlwaysOther && listed <= 4)) {
        for (std::size_t i = 0; i < kept.size(); ++i)
            named[i] = !kept[i].alwaysOther;
    } else {
        std::size_t chosen = 0;
        for (std::size_t i = 0; i < kept.size() && chosen < 4; ++i)
            if (!kept[i].alwaysOther && kept[i].pinned) {
                named[i] = true;
                ++chosen;
            }
        for (std::size_t i = 0; i < kept.size() && chosen < 4; ++i)
            if (!kept[i].alwaysOther && !kept[i].pinned) {
                named[i] = true;
                ++chosen;
            }
    }

    // Fewer than two dates make no day series: dates and the arrays per day stay empty, while the
    // totals are still filled.
    const std::size_t n = chartDates.size() >= 2 ? chartDates.size() : 0;
    if (n > 0)
        dates = chartDates;
    const std::vector<double> zeros(n, 0.0);
    spendByDay.assign(n, 0.0);
    tokensByDay.assign(n, 0.0);

    Group other;
    other.id = otherID;
    other.label = QStringLiteral("Other");
    other.isOther = true;
    other.spendByDay.assign(n, 0.0);
    other.tokensByDay.assign(n, 0.0);
    bool folded = false;
    double spendSum = 0, tokenSum = 0;

    for (std::size_t i = 0; i < kept.size(); ++i) {
        const GroupedLine& line = kept[i];
        const std::vector<double>& spendDays = sized(line.spendByDay, n, zeros);
        const std::vector<double>& tokenDays = sized(line.tokensByDay, n, zeros);
        addInto(spendByDay, spendDays);
        addInto(tokensByDay, tokenDays);
        spendSum += line.spend;
        tokenSum += line.tokens;
        if (named[i]) {
            Group group;
            group.id = line.id;
            group.label = line.label;
            // The size before the push is the zero-based rank; "Other" gets its rank after the
            // loop and so comes last.
            group.rank = static_cast<int>(groups.size());
            group.spend = line.spend;
            group.tokens = line.tokens;
            group.spendByDay = spendDays;
            group.tokensByDay = tokenDays;
            group.colorHex = line.colorHex;
            groups.push_back(std::move(group));
        } else {
            folded = true;
            other.spend += line.spend;
            other.tokens += line.tokens;
            addInto(other.spendByDay, spendDays);
            addInto(other.tokensByDay, tokenDays);
            members.push_back(Member{line.id, line.label, line.spend, line.tokens});
        }
    }
    if (folded) {
        other.rank = static_cast<int>(groups.size());
        groups.push_back(std::move(other));
    }

    settleMode(!kept.empty() && !(spendSum == 0 && tokenSum == 0), singleDay);
}
