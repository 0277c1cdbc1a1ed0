/*
 * Chooses the spend read that answers for a range, and estimates the service spend that a limit's
 * own figure does not hold yet. effectiveLimit asks effectiveLimitPendingSync for that amount,
 * which goes by the limit's unit and either hands over to pendingCorvaneSync or takes today's gap
 * alone. Everything comes from the arguments, and where data is missing or periods do not line up
 * the pending amount is 0, leaving the limit as read.
 */
#include "usage/SpendLimits.h"

#include <cmath>

namespace {

// NaN gives 0 too, because it fails the comparison.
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

// The service spend still to sync counts toward the limit from a dollar up.
AISpend::Progress withPending(AISpend::Progress limit, double pending) {
    if (pending >= 1)
        limit.spent += pending;
    return limit;
}

} // namespace

namespace SpendLimits {

// A base read covering all the range's dates comes first, unless its yields() returns a read to
// use instead. Otherwise the range's own read is taken. Without one, the base is still returned
// for keys from 1 up, though it does not cover the dates; lower keys get nothing.
std::optional<AISpend> spendData(const HistoryRange& range, const std::optional<AISpend>& base,
                                 const std::map<Key, AISpend>& reads, const QDateTime& now,
                                 const Calendar& calendar) {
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

// Estimates the pending amount as service spend minus what the base read already holds for the
// same dates. The guards give 0 unless the range ends today and starts with the limit's current
// period.
double pendingCorvaneSync(const HistoryRange& range, const std::optional<Usage>& usage,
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
    // Weeks start on Monday in both calendars whatever the caller's setting, so a weekly period is
    // cut alike in local time and UTC.
    local.firstDayOfWeek = Qt::Monday;
    Calendar utc = withZone(local, QTimeZone::utc());
    auto localPeriod = LimitPeriod::containing(*limit->unit(), now, local);
    auto utcPeriod = LimitPeriod::containing(*limit->unit(), now, utc);
    if (!localPeriod || !utcPeriod)
        return 0;
    if (range.bounds(now, local).first != localPeriod->start)
        return 0;
    // The local period may not begin before the UTC one, as it does in zones ahead of UTC while
    // both share a date.
    if (localPeriod->start < utcPeriod->start)
        return 0;
    // Around midnight the two zones can be on different dates and so in different periods; the
    // figures are then not compared.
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
        // Only the last two entries count, or the single one there is. With service spend 12, a
        // synced total of 9 and last entries of 1 and 1.5, the gap is 3 and the pending amount
        // 2.5. Without a series the gap stands uncapped.
        for (std::size_t i = n >= 2 ? n - 2 : 0; i < n; ++i) {
            auto value = valueOf((*usage->series)[i].spendUsd);
            if (value && std::isfinite(*value) && *value > 0)
                recent += *value;
        }
        pending = std::min(recent, gap);
    }
    return pending >= 1 ? pending : 0;
}

double effectiveLimitPendingSync(const std::optional<Usage>& usage,
                                 const std::map<Key, Usage>& rangeUsage,
                                 const std::optional<AISpend>& aiSpend, const QDateTime& now,
                                 const Calendar& calendar) {
    if (!aiSpend)
        return 0;
    auto limit = aiSpend->limit();
    if (!limit)
        return 0;
    auto unit = limit->unit();
    if (unit == LimitUnit::month) {
        // When no month usage has been read, control falls through to today's gap at the end.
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
    // The same zone rule as for whole periods, applied to today.
    if (calendar.startOfDay(now) < utc.startOfDay(now))
        return 0;
    QSet<QString> dates = HistoryRange::today().spendDates(now, calendar);
    double gap = 0;
    // Dates the read does not cover leave the gap at 0, so that unread spend is not mistaken for
    // unsynced spend.
    if (aiSpend->covers(dates))
        gap = positiveOrZero(*service - aiSpend->corvaneTotal(dates));
    return gap >= 1 ? gap : 0;
}

std::optional<AISpend::Progress> effectiveLimit(const std::optional<Usage>& usage,
                                                const std::map<Key, Usage>& rangeUsage,
                                                const std::optional<AISpend>& aiSpend,
                                                const QDateTime& now, const Calendar& calendar) {
    const auto own = aiSpend ? aiSpend->limit() : std::nullopt;
    if (!own)
        return std::nullopt;
    // With 40 spent and 2.5 pending the result shows 42.5. The change is made on a copy, so
    // aiSpend keeps its own figure.
    return withPending(*own, effectiveLimitPendingSync(usage, rangeUsage, aiSpend, now, calendar));
}

} // namespace SpendLimits
