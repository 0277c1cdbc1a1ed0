/*
 * Answers what is known of a range's usage, spend limit and budget pace by handing the held reads,
 * the clock and the calendar to the shared calculations. The limits and the spend still to sync
 * are worked out at each call, while paces and allowances are kept in memos_. Allowances are built
 * from the pace, so without a pace there are none.
 */
#include "companion/Companion.h"
#include "usage/RefreshSchedule.h"
#include "usage/SpendLimits.h"

// Which reads answer for a range, the spend limit with the spend still to sync, and the
// budget pace of the chart, remembered per day.

const Usage* Companion::usage(const HistoryRange& range) const {
    return usage_.of(keyOf(range));
}

std::optional<AISpend> Companion::spendData(const HistoryRange& range) const {
    return SpendLimits::spendData(range, spend_.aiSpend, spend_.rangeSpend, now(), calendar());
}

double Companion::pendingCorvaneSync(const HistoryRange& range) const {
    const Usage* u = usage(range);
    return SpendLimits::pendingCorvaneSync(range, u ? std::optional<Usage>(*u) : std::nullopt,
                                           spend_.aiSpend, now(), calendar());
}

double Companion::effectiveLimitPendingSync() const {
    return SpendLimits::effectiveLimitPendingSync(usage_.usage, usage_.rangeUsage, spend_.aiSpend,
                                                  now(), calendar());
}

std::optional<AISpend::Progress> Companion::effectiveLimit() const {
    return SpendLimits::effectiveLimit(usage_.usage, usage_.rangeUsage, spend_.aiSpend, now(),
                                       calendar());
}

std::optional<AISpend::Progress> Companion::rangeLimit() const {
    return SpendLimits::rangeLimit(selection_->historyRange(), usage_.usage, usage_.rangeUsage,
                                   spend_.aiSpend, spend_.rangeSpend, now(), calendar());
}

// The start of the day is part of the key, so a pace remembered yesterday is not found today, when
// it has to be made anew.
QString Companion::paceKey(const HistoryRange& range) const {
    return QString::number(keyOf(range)) + QLatin1Char(' ') +
           calendar().startOfDay(now()).toUTC().toString(Qt::ISODate);
}

std::optional<BudgetPace> Companion::budgetPace(const HistoryRange& range) {
    if (!spend_.aiSpend)
        return std::nullopt;
    auto limit = spend_.aiSpend->limit();
    // This and the missing-read case return before the memo is touched, so a pace asked for too
    // early is tried again at the next call rather than remembered as absent.
    if (!limit || spendLoading(range))
        return std::nullopt;
    const QString key = paceKey(range);
    if (auto it = memos_.paces.find(key); it != memos_.paces.end())
        return it->second;
    // The base read goes in first, then the range's own read if one has arrived. Neither is part
    // of the memo's key, so a newer read counts once memos_.paces has been cleared.
    std::vector<AISpend> reads{*spend_.aiSpend};
    if (auto own = spend_.rangeSpend.find(keyOf(range)); own != spend_.rangeSpend.end())
        reads.push_back(own->second);
    auto pace = BudgetPace::make(*limit, reads, true, now(), calendar());
    memos_.paces[key] = pace;
    return pace;
}

std::vector<std::optional<double>> Companion::budgetAllowances(const HistoryRange& range,
                                                               const std::vector<QString>& dates) {
    auto pace = budgetPace(range);
    if (!pace)
        return {};
    // A list of dates is told apart by its first entry and its length: seven dates starting with D
    // give a key ending in "D 7". Two lists alike in both share an entry, so the dates passed
    // should be a run of consecutive days.
    const QString key = paceKey(range) + QLatin1Char(' ') +
                        (dates.empty() ? QString() : dates.front()) + QLatin1Char(' ') +
                        QString::number(dates.size());
    if (auto it = memos_.allowances.find(key); it != memos_.allowances.end())
        return it->second;
    auto values = pace->allowances(dates);
    memos_.allowances[key] = values;
    return values;
}
