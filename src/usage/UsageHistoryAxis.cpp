/*
 * Places the date labels under a usage chart and tells whether a move between two days crosses one
 * that snaps. axisTicks tries growing steps until the labels fit the span. When days lie closer
 * together than the caller's gap, snapDays turns those same ticks into a set of days, and snaps
 * tests a move against it. The sets are kept in a process-wide cache behind one mutex.
 */
#include "usage/Calendar.h"
#include "usage/UsageHistory.h"

#include <QHash>
#include <QLocale>
#include <mutex>

namespace {

struct SnapDaysKey {
    std::vector<QString> dates;
    double span;
    bool operator==(const SnapDaysKey&) const = default;
};

size_t qHash(const SnapDaysKey& key, size_t seed = 0) {
    seed = qHashMulti(seed, key.dates.size());
    for (const QString& date : key.dates)
        seed = qHashMulti(seed, date);
    // 0 and -0 compare equal, so they must hash alike.
    return qHashMulti(seed, key.span == 0 ? 0.0 : key.span);
}

// Held while a missing entry is computed, so concurrent layouts wait instead of repeating it.
std::mutex snapDaysLock;
QHash<SnapDaysKey, QSet<int>> snapDaysCache;

constexpr int labelSteps[] = {1, 2, 3, 4, 5, 7, 10, 14, 15, 21, 30, 45, 60, 90};

// Reads the last two characters, so "2024-03-07" gives 7 without its leading zero; a shorter key
// or a non-digit there gives 0.
int dayOfMonth(const QString& key) {
    if (key.size() < 2)
        return 0;
    const QChar tens = key[key.size() - 2];
    const QChar ones = key[key.size() - 1];
    if (tens < u'0' || tens > u'9' || ones < u'0' || ones > u'9')
        return 0;
    return (tens.unicode() - u'0') * 10 + (ones.unicode() - u'0');
}

// The first label and the first label of each new month carry the month; the others the day.
std::vector<UsageHistory::AxisTick> labelled(const std::vector<QString>& dates,
                                             const std::vector<int>& positions) {
    std::vector<UsageHistory::AxisTick> ticks;
    ticks.reserve(positions.size());
    QString previousMonth;
    for (int position : positions) {
        const QString& key = dates[position];
        const QString month = key.left(7);
        if (!ticks.empty() && month == previousMonth)
            ticks.push_back({position, QString::number(dayOfMonth(key))});
        else
            ticks.push_back({position, UsageHistory::dateLabel(key)});
        previousMonth = month;
    }
    return ticks;
}

} // namespace

QString UsageHistory::dateString(const QDateTime& instant) {
    return DayKey::write(Calendar::local().dayOf(instant));
}

QString UsageHistory::dateLabel(const QString& key) {
    const auto day = DayKey::read(key);
    if (!day)
        return key;
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(*day, QStringLiteral("MMM d"));
}

std::vector<UsageHistory::AxisTick> UsageHistory::axisTicks(const std::vector<QString>& dates,
                                                            double span) {
    const int n = static_cast<int>(dates.size());
    if (n == 0)
        return {};
    if (n == 1)
        return {{0, dateLabel(dates[0])}};
    const int last = n - 1;
    const double perDay = span / last;
    // With 30 dates over a span of 290, a day takes 10. Labels with a month contain a space and
    // need 34, so steps 1 to 3 fail and step 4 (40) fits, with ticks at 1, 5, 9 and on to 29.
    for (int step : labelSteps) {
        std::vector<int> positions;
        // Counting back from the end keeps the last day labelled at each step; inserting in front
        // leaves the positions ascending, which labelled needs to notice a new month.
        for (int p = last; p >= 0; p -= step)
            positions.insert(positions.begin(), p);
        std::vector<AxisTick> ticks = labelled(dates, positions);
        bool spaced = false;
        for (const AxisTick& tick : ticks)
            spaced = spaced || tick.label.contains(u' ');
        const double needed = spaced ? 34 : 20;
        if (needed <= step * perDay)
            return ticks;
    }
    return labelled(dates, {last});
}

std::optional<QSet<int>> UsageHistory::snapDays(const std::vector<QString>& dates, double span,
                                                double dayGap) {
    const std::size_t n = dates.size();
    // No set means no restriction: snaps then accepts each change of day. Testing n first keeps
    // the divisor above zero.
    if (n <= 1 || !(dayGap > span / double(n - 1)))
        return std::nullopt;
    std::lock_guard guard(snapDaysLock);
    SnapDaysKey key{dates, span};
    auto found = snapDaysCache.constFind(key);
    if (found != snapDaysCache.constEnd())
        return *found;
    QSet<int> days;
    for (const AxisTick& tick : axisTicks(dates, span))
        days.insert(tick.index);
    // The cache is emptied once it holds 17 entries, so a changing span cannot make it grow
    // without limit.
    if (snapDaysCache.size() > 16)
        snapDaysCache.clear();
    snapDaysCache.insert(std::move(key), days);
    return days;
}

// The day left does not count but the day reached does, in both directions. With days {1, 5},
// moves 4 to 5 and 5 to 1 snap, while 5 to 4 and 1 to 4 do not.
bool UsageHistory::snaps(int from, int to, const std::optional<QSet<int>>& days) {
    if (from == to)
        return false;
    if (!days)
        return true;
    for (int d : *days) {
        if (from < to && from < d && d <= to)
            return true;
        if (from > to && to <= d && d < from)
            return true;
    }
    return false;
}
