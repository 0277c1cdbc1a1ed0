/*
 * Builds a history from a decoded usage reply and counts how many days of it hold usage. Model
 * rows first become sorted members. If the reply brings its own groups, those are taken in their
 * order with their day slices; otherwise the leading members become groups and the rest fold into
 * "Other". In both cases the members left at the end are the detail behind "Other", and the totals
 * per day come from the series itself.
 */
#include "usage/Usage.h"

#include "usage/SpendPalette.h"
#include "usage/UsageHistory.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Stands in where a row has neither an id nor a label.
const QString unknownModel = QStringLiteral("Unknown model");

// Matches the whole text without regard to case, so "OTHER" counts but "Other tools" does not.
bool isOtherName(const QString& text) {
    const QString lower = text.toLower();
    return lower == QLatin1String("other") || lower == QLatin1String("other models");
}

// The cost of one row by the chosen basis, as its positive part.
struct Coster {
    UsageHistory::CostBasis basis;
    bool preferBilled;

    template <typename Row> double operator()(const Row& row) const {
        if (basis.kind == UsageHistory::CostBasis::Kind::estimated)
            return positiveOr0(UsageCost::estimatedCostUsd(row));
        return positiveOr0(UsageCost::costUsd(row, preferBilled));
    }
};

// Callers swap the arguments to get an id that falls back to the label, or a label that falls back
// to the id. An optional that is set wins even if its text is empty.
QString firstOf(const std::optional<QString>& a, const std::optional<QString>& b) {
    if (a)
        return *a;
    if (b)
        return *b;
    return unknownModel;
}

} // namespace

UsageHistory::UsageHistory(const Usage& usage, bool singleDay, CostBasis costBasis) {
    // The caller's billing preference wins over the summary's own; the estimated basis ignores
    // both.
    const Coster cost{costBasis, costBasis.preferBilled.value_or(usage.summary.prefersBilled())};

    if (usage.models) {
        for (const Usage::ModelSpend& row : *usage.models) {
            const double spend = cost(row);
            const double tokens = positiveOr0(row.totalTokens);
            if (spend == 0 && tokens == 0)
                continue;
            members.push_back(
                Member{firstOf(row.id, row.label), firstOf(row.label, row.id), spend, tokens});
        }
    }
    // Higher spend comes first, then more tokens. The stable sort leaves full ties in the order of
    // the reply, and the split into named models and "Other" below relies on this order.
    std::stable_sort(members.begin(), members.end(), [](const Member& a, const Member& b) {
        if (a.spend != b.spend)
            return a.spend > b.spend;
        return a.tokens > b.tokens;
    });

    const std::vector<Usage::Day>& series = usage.days();

    if (usage.groups && !usage.groups->empty()) {
        const std::size_t n = series.size();
        for (std::size_t i = 0; i < usage.groups->size(); ++i) {
            const Usage::GroupSpend& row = (*usage.groups)[i];
            Group group;
            group.id = firstOf(row.id, row.label);
            group.label = firstOf(row.label, row.id);
            // Either field can mark the group as "Other". Only the label is made uniform; the id
            // stays as sent because the day slices are looked up by it.
            group.isOther = isOtherName(group.id) || isOtherName(group.label);
            if (group.isOther)
                group.label = QStringLiteral("Other");
            group.rank = static_cast<int>(i);
            group.spend = cost(row);
            group.tokens = positiveOr0(row.totalTokens);
            group.inputTokens = positiveOr0(row.inputTokens);
            group.cachedInputTokens = positiveOr0(row.cachedInputTokens);
            // Starting from zeros keeps index d on series[d] even when a day has no slices or none
            // for this group.
            group.spendByDay.assign(n, 0.0);
            group.tokensByDay.assign(n, 0.0);
            group.inputTokensByDay.assign(n, 0.0);
            group.cachedInputTokensByDay.assign(n, 0.0);
            // The lookup of Usage::Day::slice with the id converted once, not once per day.
            const QString converted = Wire::snakeCased(group.id);
            for (std::size_t d = 0; d < n; ++d) {
                const auto& slices = series[d].groups;
                if (!slices)
                    continue;
                auto found = slices->find(group.id);
                // The id as sent is tried first, and its converted form only if it differs, which
                // saves a second search that would fail the same way.
                if (found == slices->end() && converted != group.id)
                    found = slices->find(converted);
                if (found == slices->end())
                    continue;
                const Usage::Day::Slice& slice = found->second;
                group.spendByDay[d] = cost(slice);
                group.tokensByDay[d] = positiveOr0(slice.totalTokens);
                group.inputTokensByDay[d] = positiveOr0(slice.inputTokens);
                group.cachedInputTokensByDay[d] = positiveOr0(slice.cachedInputTokens);
            }
            groups.push_back(std::move(group));
        }
        const bool hasOther =
            std::any_of(groups.begin(), groups.end(), [](const Group& g) { return g.isOther; });
        // Members explain what "Other" contains, so without such a group there is nothing to list.
        // With one, models that already have a group under the same id are removed.
        if (!hasOther) {
            members.clear();
        } else {
            QSet<QString> named;
            for (const Group& g : groups)
                if (!g.isOther)
                    named.insert(g.id);
            std::erase_if(members, [&](const Member& m) { return named.contains(m.id); });
        }
    } else {
        // Up to five models are lines of their own; more give four and "Other".
        const std::size_t named = members.size() < 6 ? members.size() : 4;
        // Six members give four groups and two left over, while five give five groups and none
        // left over. These groups get totals but no values per day.
        for (std::size_t i = 0; i < named; ++i) {
            Group group;
            group.id = members[i].id;
            group.label = members[i].label;
            group.rank = static_cast<int>(i);
            group.spend = members[i].spend;
            group.tokens = members[i].tokens;
            groups.push_back(std::move(group));
        }
        // The named members have to go before "Other" is summed, or their usage would count twice.
        members.erase(members.begin(), members.begin() + std::ptrdiff_t(named));
        if (!members.empty()) {
            Group other;
            other.id = QStringLiteral("other");
            other.label = QStringLiteral("Other");
            // Members are left over only when exactly four were named, so ranks 0 to 3 are taken.
            other.rank = 4;
            other.isOther = true;
            for (const Member& m : members) {
                other.spend += m.spend;
                other.tokens += m.tokens;
            }
            groups.push_back(std::move(other));
        }
    }

    bool allDated = true;
    for (const Usage::Day& day : series) {
        if (day.date)
            dates.push_back(*day.date);
        else
            allDated = false;
    }
    // One undated day would leave dates shorter than the series and shift the values against them,
    // so the totals per day are then left out, as they are for a series of fewer than two days.
    const bool perDay = series.size() >= 2 && allDated;
    if (perDay) {
        spendByDay.reserve(series.size());
        tokensByDay.reserve(series.size());
        for (const Usage::Day& day : series) {
            spendByDay.push_back(cost(day));
            tokensByDay.push_back(positiveOr0(day.totalTokens));
        }
    }

    const double summarySpend = costBasis.kind == CostBasis::Kind::estimated
                                    ? positiveOr0(UsageCost::estimatedCostUsd(usage.summary))
                                    : positiveOr0(usage.summary.costUsd());
    double lineSpend = 0, lineTokens = 0;
    for (const Group& g : groups) {
        lineSpend += g.spend;
        lineTokens += g.tokens;
    }
    // The larger of the summary's figure and the sum of the groups counts, so usage present in
    // just one of them still makes the history non-empty.
    const double totalSpend = std::max(summarySpend, lineSpend);
    const double totalTokens = std::max(positiveOr0(usage.summary.totalTokens), lineTokens);

    settleMode(totalSpend > 0 || totalTokens > 0, singleDay);
}

// Counts from the first day with spend or tokens through the end of the series, including idle
// days in between. With 30 entries and the first usage at index 10 the result is 20; without a
// series or without usage it is 0.
int UsageHistory::historyDays(const Usage& usage) {
    if (!usage.series)
        return 0;
    const bool preferBilled = usage.summary.prefersBilled();
    const auto& series = *usage.series;
    for (std::size_t i = 0; i < series.size(); ++i) {
        if (isPositive(UsageCost::costUsd(series[i], preferBilled)) ||
            isPositive(series[i].totalTokens))
            return static_cast<int>(series.size() - i);
    }
    return 0;
}
