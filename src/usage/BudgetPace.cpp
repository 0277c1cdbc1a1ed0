/*
 * Works out how much may be spent on each remaining day of a limit's current period. make gathers
 * the period, the limit's reported spend and the day totals of the reads; allowance then asks
 * spent for what went before a day and countedDays for the days left, and divides. The period's
 * bounds are UTC instants while days are walked in the caller's calendar, so period, today and
 * calendar belong together and are set together in make.
 */
#include "usage/BudgetPace.h"

#include "usage/HistoryRange.h"

#include <algorithm>

std::optional<BudgetPace> BudgetPace::make(const SpendProgress& limit,
                                           const std::vector<AISpend>& reads, bool includesWeekends,
                                           const QDateTime& now, const Calendar& calendar) {
    Calendar weekCalendar = calendar;
    weekCalendar.firstDayOfWeek = Qt::Monday;
    // Copied after Monday is set, so a weekly period starts on Monday in UTC too.
    Calendar utcCalendar = weekCalendar;
    utcCalendar.timeZone = QTimeZone::utc();

    const auto unit = limit.unit();
    if (!unit)
        return std::nullopt;
    const auto period = LimitPeriod::containing(*unit, now, utcCalendar);
    if (!period)
        return std::nullopt;

    BudgetPace pace;
    pace.period = *period;
    pace.amount = limit.amount;
    pace.spentInPeriod = limit.spent;
    pace.interval = limit.interval;
    pace.includesWeekends = includesWeekends;
    for (const AISpend& read : reads) {
        for (const auto& [key, total] : read.dailyTotals()) {
            auto [entry, inserted] = pace.daily.try_emplace(key, total);
            // Reads may report the same day: totals of 4 and 6 keep 6, since adding them would
            // count the spend twice.
            if (!inserted)
                entry->second = std::max(entry->second, total);
        }
        if (auto span = read.coveredDays())
            pace.covered.push_back(*span);
    }
    pace.today = weekCalendar.startOfDay(now);
    pace.calendar = weekCalendar;
    return pace;
}

bool BudgetPace::isWeekend(QDate day) const {
    // The locale decides which days are weekend, so it need not be Saturday and Sunday.
    return !calendar.locale.weekdays().contains(Qt::DayOfWeek(day.dayOfWeek()));
}

bool BudgetPace::countsDay(const QDateTime& date) const {
    return includesWeekends || !isWeekend(calendar.dayOf(date));
}

int BudgetPace::countedDays(const QDateTime& from) const {
    int count = 0;
    // Stepping by date and not by 24 hours counts a day once even when a clock change makes it
    // shorter or longer. The period's end is exclusive: a day that starts at that instant belongs
    // to the next period.
    for (QDate day = calendar.dayOf(from); day.isValid(); day = day.addDays(1)) {
        const QDateTime start = calendar.startOfDay(day);
        if (!start.isValid() || start >= period.end)
            break;
        if (includesWeekends || !isWeekend(day))
            ++count;
    }
    return count;
}

bool BudgetPace::isCovered(const QString& key) const {
    // Keys have a fixed width with the year first, so comparing them as text orders them by date.
    // Both ends of a span are included.
    return std::any_of(covered.begin(), covered.end(),
                       [&](const auto& span) { return span.first <= key && key <= span.second; });
}

double BudgetPace::recorded(const QString& key) const {
    const auto found = daily.find(key);
    return found == daily.end() ? 0 : found->second;
}

std::optional<double> BudgetPace::spent(const QDateTime& before) const {
    // Works backwards from the reported total. With 100 reported and 10 recorded yesterday, 5
    // today and 1 under tomorrow's key, the spend before yesterday is 100 - 16 = 84. A start after
    // today skips the loop and returns the whole reported spend.
    double total = 0;
    const QDate todayDay = calendar.dayOf(today);
    for (QDate day = calendar.dayOf(before); before <= today && day <= todayDay;) {
        const QString key = DayKey::write(day);
        // A past day missing from the reads would count as 0 and its spend would wrongly stay in
        // the result, so there is no answer. Today is exempt from this check.
        if (day < todayDay && !isCovered(key))
            return std::nullopt;
        total += recorded(key);
        const QDate next = day.addDays(1);
        if (!next.isValid())
            break;
        // Spend the service files under the next day (UTC ahead of the caller) belongs to today.
        if (day == todayDay)
            total += recorded(DayKey::write(next));
        day = next;
    }
    // Recorded days can add up to more than the limit reports, hence the floor at 0.
    return std::max(spentInPeriod - total, 0.0);
}

std::optional<double> BudgetPace::allowance(const QDateTime& on) const {
    const QDate day = calendar.dayOf(on);
    const QDateTime start = calendar.startOfDay(day);
    // Days outside the period, days after today and, when weekends are left out, weekend days have
    // no allowance.
    if (!period.contains(start) || start > today || (!includesWeekends && isWeekend(day)))
        return std::nullopt;
    const auto before = spent(start);
    if (!before)
        return std::nullopt;
    const int left = countedDays(start);
    if (left < 1)
        return std::nullopt;
    // With a limit of 300, 100 spent before the day and 10 days left, the day gets 20. Once the
    // limit is used up the allowance is 0, not negative.
    return std::max(amount - *before, 0.0) / left;
}

std::vector<std::optional<double>> BudgetPace::allowances(const std::vector<QString>& keys) const {
    std::vector<std::optional<double>> result;
    result.reserve(keys.size());
    for (const QString& key : keys) {
        const auto date = HistoryRange::date(key, calendar);
        // An unreadable key still adds an empty entry, so results line up with the keys by index.
        result.push_back(date ? allowance(*date) : std::nullopt);
    }
    return result;
}

QString BudgetPace::explanation(const QDateTime& on) const {
    const int left = countedDays(on);
    const QString unit = includesWeekends
                             ? (left == 1 ? QStringLiteral("day") : QStringLiteral("days"))
                             : (left == 1 ? QStringLiteral("weekday") : QStringLiteral("weekdays"));
    QString text =
        QStringLiteral("Per day, ") + QString::number(left) + u' ' + unit + QStringLiteral(" left");
    static const std::map<QString, QString> words{
        {"weekly", "week"}, {"monthly", "month"}, {"quarterly", "quarter"}, {"yearly", "year"}};
    // An interval missing from the table leaves out the closing words; "monthly" adds "this
    // month".
    if (interval)
        if (const auto word = words.find(*interval); word != words.end())
            text += QStringLiteral(" this ") + word->second;
    return text;
}
