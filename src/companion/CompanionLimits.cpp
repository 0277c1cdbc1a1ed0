#include "companion/Companion.h"
#include "usage/BudgetFigure.h"
#include "usage/RefreshSchedule.h"

#include <cmath>

// Which reads answer for a range, the spend limit with the spend still to sync, and the
// budget pace of the chart, remembered per day.

namespace {

double positiveOrZero(double value) {
    return value > 0 ? value : 0;
}

std::optional<double> finitePositive(const std::optional<Amount>& amount) {
    auto value = valueOf(amount);
    if (!value || !std::isfinite(*value) || *value <= 0)
        return std::nullopt;
    return value;
}

Calendar withZone(Calendar calendar, const QTimeZone& zone) {
    calendar.timeZone = zone;
    return calendar;
}

} // namespace

const Usage* Companion::usage(const HistoryRange& range) const {
    const Key key = keyOf(range);
    if (key == 1)
        return usage_ ? &*usage_ : nullptr;
    auto it = rangeUsage_.find(key);
    return it == rangeUsage_.end() ? nullptr : &it->second;
}

std::optional<AISpend> Companion::spendData(const HistoryRange& range) const {
    return spendData(range, aiSpend_, rangeSpend_, now(), calendar());
}

std::optional<AISpend> Companion::spendData(const HistoryRange& range,
                                            const std::optional<AISpend>& base,
                                            const std::map<Key, AISpend>& reads,
                                            const QDateTime& now, const Calendar& calendar) {
    const Key key = range.key(now, calendar);
    auto own = reads.find(key);
    const AISpend* ownRead = own == reads.end() ? nullptr : &own->second;
    if (base && base->covers(range.spendDates(now, calendar))) {
        if (const AISpend* chosen = base->yields(ownRead))
            return *chosen;
        return base;
    }
    if (ownRead)
        return *ownRead;
    if (key >= 1)
        return base;
    return std::nullopt;
}

double Companion::pendingCorvaneSync(const HistoryRange& range) const {
    const Usage* u = usage(range);
    return pendingCorvaneSync(range, u ? std::optional<Usage>(*u) : std::nullopt, aiSpend_, now(),
                              calendar());
}

double Companion::pendingCorvaneSync(const HistoryRange& range, const std::optional<Usage>& usage,
                                     const std::optional<AISpend>& baseSpend, const QDateTime& now,
                                     const Calendar& calendar) {
    if (!baseSpend)
        return 0;
    auto limit = baseSpend->limit();
    if (!limit || !limit->unit())
        return 0;
    if (!usage || !baseSpend->isAvailable() || !range.endsToday(now, calendar))
        return 0;
    Calendar local = calendar;
    local.firstDayOfWeek = Qt::Monday;
    Calendar utc = withZone(local, QTimeZone::utc());
    auto localPeriod = LimitPeriod::containing(*limit->unit(), now, local);
    auto utcPeriod = LimitPeriod::containing(*limit->unit(), now, utc);
    if (!localPeriod || !utcPeriod)
        return 0;
    if (range.bounds(now, local).first != localPeriod->start)
        return 0;
    if (localPeriod->start < utcPeriod->start)
        return 0;
    if (HistoryRange::day(localPeriod->start, local) != HistoryRange::day(utcPeriod->start, utc))
        return 0;
    QSet<QString> dates = range.spendDates(now, local);
    if (!baseSpend->covers(dates))
        return 0;
    auto service = finitePositive(usage->summary.spendUsd);
    if (!service)
        return 0;
    double gap = positiveOrZero(*service - baseSpend->corvaneTotal(dates));
    double pending = gap;
    if (usage->series && !usage->series->empty()) {
        double recent = 0;
        std::size_t n = usage->series->size();
        for (std::size_t i = n >= 2 ? n - 2 : 0; i < n; ++i) {
            auto value = valueOf((*usage->series)[i].spendUsd);
            if (value && std::isfinite(*value) && *value > 0)
                recent += *value;
        }
        pending = std::min(recent, gap);
    }
    return pending >= 1 ? pending : 0;
}

double Companion::effectiveLimitPendingSync() const {
    return effectiveLimitPendingSync(usage_, rangeUsage_, aiSpend_, now(), calendar());
}

double Companion::effectiveLimitPendingSync(const std::optional<Usage>& usage,
                                            const std::map<Key, Usage>& rangeUsage,
                                            const std::optional<AISpend>& aiSpend,
                                            const QDateTime& now, const Calendar& calendar) {
    if (!aiSpend)
        return 0;
    auto limit = aiSpend->limit();
    if (!limit)
        return 0;
    auto unit = limit->unit();
    if (unit == LimitUnit::month) {
        auto month = rangeUsage.find(HistoryRange::month().key(now, calendar));
        if (month != rangeUsage.end())
            return pendingCorvaneSync(HistoryRange::month(), month->second, aiSpend, now, calendar);
    }
    if (unit == LimitUnit::day) {
        if (!usage)
            return 0;
        return pendingCorvaneSync(HistoryRange::today(), usage, aiSpend, now, calendar);
    }
    // Today's gap alone, without the bound of the last days.
    if (!usage || !aiSpend->isAvailable())
        return 0;
    auto service = finitePositive(usage->summary.spendUsd);
    if (!service)
        return 0;
    Calendar utc = withZone(calendar, QTimeZone::utc());
    if (calendar.startOfDay(now) < utc.startOfDay(now))
        return 0;
    QSet<QString> dates = HistoryRange::today().spendDates(now, calendar);
    double gap = 0;
    if (aiSpend->covers(dates))
        gap = positiveOrZero(*service - aiSpend->corvaneTotal(dates));
    return gap >= 1 ? gap : 0;
}

std::optional<AISpend::Progress> Companion::effectiveLimit() const {
    if (!aiSpend_)
        return std::nullopt;
    auto limit = aiSpend_->limit();
    if (!limit)
        return std::nullopt;
    double pending = effectiveLimitPendingSync();
    if (pending >= 1)
        limit->spent += pending;
    return limit;
}

std::optional<AISpend::Progress> Companion::rangeLimit() const {
    return rangeLimit(historyRange_, usage_, rangeUsage_, aiSpend_, rangeSpend_, now(), calendar());
}

std::optional<AISpend::Progress>
Companion::rangeLimit(const HistoryRange& range, const std::optional<Usage>& usage,
                      const std::map<Key, Usage>& rangeUsage, const std::optional<AISpend>& aiSpend,
                      const std::map<Key, AISpend>& rangeSpend, const QDateTime& now,
                      const Calendar& calendar) {
    if (!aiSpend)
        return std::nullopt;
    auto limit = aiSpend->limit();
    if (!limit)
        return std::nullopt;
    const Key key = range.key(now, calendar);
    std::optional<Usage> shown = usage;
    if (key != 1) {
        auto it = rangeUsage.find(key);
        shown = it == rangeUsage.end() ? std::nullopt : std::optional<Usage>(it->second);
    }
    double pending = effectiveLimitPendingSync(usage, rangeUsage, aiSpend, now, calendar);
    if (pending >= 1)
        limit->spent += pending;
    double outside = 0;
    QSet<QString> dates = range.spendDates(now, calendar);
    if (auto read = spendData(range, aiSpend, rangeSpend, now, calendar))
        for (const AISpend::Source& source : read->outsideCorvane(dates))
            outside += source.amount;
    if (shown) {
        if (auto spend = shown->spend()) {
            if (auto figure =
                    BudgetFigure::make(*limit, range, outside + *spend, pending, now, calendar);
                figure && figure->share > 0) {
                AISpend::Progress result = *limit;
                result.amount = figure->share;
                result.spent = figure->used;
                return result;
            }
        }
    }
    return limit;
}

QString Companion::paceKey(const HistoryRange& range) const {
    return QString::number(keyOf(range)) + QLatin1Char(' ') +
           calendar().startOfDay(now()).toUTC().toString(Qt::ISODate);
}

std::optional<BudgetPace> Companion::budgetPace(const HistoryRange& range) {
    if (!aiSpend_)
        return std::nullopt;
    auto limit = aiSpend_->limit();
    if (!limit || spendLoading(range))
        return std::nullopt;
    const QString key = paceKey(range);
    if (auto it = paces_.find(key); it != paces_.end())
        return it->second;
    std::vector<AISpend> reads{*aiSpend_};
    if (auto own = rangeSpend_.find(keyOf(range)); own != rangeSpend_.end())
        reads.push_back(own->second);
    auto pace = BudgetPace::make(*limit, reads, true, now(), calendar());
    paces_[key] = pace;
    return pace;
}

std::vector<std::optional<double>> Companion::budgetAllowances(const HistoryRange& range,
                                                               const std::vector<QString>& dates) {
    auto pace = budgetPace(range);
    if (!pace)
        return {};
    const QString key = paceKey(range) + QLatin1Char(' ') +
                        (dates.empty() ? QString() : dates.front()) + QLatin1Char(' ') +
                        QString::number(dates.size());
    if (auto it = allowances_.find(key); it != allowances_.end())
        return it->second;
    auto values = pace->allowances(dates);
    allowances_[key] = values;
    return values;
}
