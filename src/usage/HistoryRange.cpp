/*
 * Resolves a range, either relative to now or fixed by two day keys, into calendar days. dayBounds
 * is the one place that turns a kind into a first and a last day, both inclusive; the day counts,
 * key sets, date labels and command arguments are derived from it. rememberedKey and
 * rememberedDates share one memo for the current day and zone, while spendDates has its own cache.
 * Each store has its own mutex, which is held for lookups and inserts but not while a result is
 * computed.
 */
#include "usage/HistoryRange.h"

#include <algorithm>
#include <mutex>

namespace {

using Case = HistoryRange::Kind::Case;

HistoryRange make(Case which, int count = 0, QString first = {}, QString last = {}) {
    return HistoryRange(HistoryRange::Kind{which, count, std::move(first), std::move(last)});
}

// Per-day memo of key() and dates(): the token is the local day key and time-zone id, so a new
// day or a new zone drops everything remembered.
struct Memo {
    QString day;
    QHash<HistoryRange::Kind, std::int64_t> keys;
    QHash<HistoryRange::Kind, QSet<QString>> dates;
};

// Guards memo; hold it for every read and write of the maps.
std::mutex memoLock;
Memo memo;

QString memoToken(const QDateTime& now, const Calendar& calendar) {
    return HistoryRange::day(now, calendar) + u' ' + QString::fromUtf8(calendar.zoneId());
}

// Carries both the local and the UTC day because the result can change at either midnight, and the
// zone because equal ranges may resolve differently elsewhere.
struct SpendDatesKey {
    HistoryRange range;
    QString today;
    QString utcToday;
    QByteArray zone;
    bool operator==(const SpendDatesKey&) const = default;
};

size_t qHash(const SpendDatesKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.range, key.today, key.utcToday, key.zone);
}

std::mutex spendDatesLock;
QHash<SpendDatesKey, QSet<QString>> spendDatesCache;

// Escapes quotes and backslashes, so that the end of one key inside a custom id cannot be mistaken
// for the start of the next.
QString quoted(const QString& text) {
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == u'"' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out + u'"';
}

} // namespace

size_t qHash(const HistoryRange::Kind& kind, size_t seed) {
    return qHashMulti(seed, static_cast<int>(kind.which), kind.count, kind.first, kind.last);
}

size_t qHash(const HistoryRange& range, size_t seed) {
    return qHash(range.kind, seed);
}

HistoryRange HistoryRange::today() {
    return make(Case::today);
}
HistoryRange HistoryRange::week() {
    return make(Case::week);
}
HistoryRange HistoryRange::month() {
    return make(Case::month);
}
HistoryRange HistoryRange::recent(int days) {
    return make(Case::recent, days);
}
HistoryRange HistoryRange::recentMonths(int months) {
    return make(Case::recentMonths, months);
}
HistoryRange HistoryRange::lastMonth() {
    return make(Case::lastMonth);
}
HistoryRange HistoryRange::customKeys(const QString& first, const QString& last) {
    return make(Case::custom, 0, first, last);
}
HistoryRange HistoryRange::customSlot() {
    return customKeys({}, {});
}

// Accepts the two instants in either order and keeps only their days in the given calendar; the
// time of day is lost.
HistoryRange HistoryRange::custom(const QDateTime& a, const QDateTime& b,
                                  const Calendar& calendar) {
    const bool inOrder = a <= b;
    return customKeys(day(inOrder ? a : b, calendar), day(inOrder ? b : a, calendar));
}

const std::vector<HistoryRange>& HistoryRange::presets() {
    static const std::vector<HistoryRange> ranges{today(), week(), month()};
    return ranges;
}

const std::vector<HistoryRange>& HistoryRange::shortcuts() {
    static const std::vector<HistoryRange> ranges{recent(3), recent(14), recent(30),
                                                  recentMonths(3)};
    return ranges;
}

QString HistoryRange::day(const QDateTime& instant, const Calendar& calendar) {
    return DayKey::write(calendar.dayOf(instant));
}

std::optional<QDateTime> HistoryRange::date(const QString& key, const Calendar& calendar) {
    const auto parsed = DayKey::read(key);
    if (!parsed)
        return std::nullopt;
    return calendar.startOfDay(*parsed);
}

// A custom range long enough to cover the month, week and 30-day windows. On 10 April it starts on
// 12 March, from the 30 days; on 31 March it starts on 1 March, as the 30 days reach back only to
// 2 March.
HistoryRange HistoryRange::spendBase(const QDateTime& now, const Calendar& calendar) {
    QDateTime earliest = now;
    bool found = false;
    for (const HistoryRange& range : {month(), week(), recent(30)}) {
        const QDateTime first = range.bounds(now, calendar).first;
        if (!found || first < earliest)
            earliest = first;
        found = true;
    }
    return custom(earliest, now, calendar);
}

// The week spans seven days, so it needs a history of more than six.
HistoryRange HistoryRange::initial(int historyDays) {
    return historyDays > 6 ? week() : today();
}

QString HistoryRange::id() const {
    switch (kind.which) {
    case Case::today:
        return QStringLiteral("today");
    case Case::week:
        return QStringLiteral("week");
    case Case::month:
        return QStringLiteral("month");
    case Case::recent:
        return QStringLiteral("recent(days: %1)").arg(kind.count);
    case Case::recentMonths:
        return QStringLiteral("recentMonths(%1)").arg(kind.count);
    case Case::lastMonth:
        return QStringLiteral("lastMonth");
    case Case::custom:
        return QStringLiteral("custom(first: %1, last: %2)")
            .arg(quoted(kind.first), quoted(kind.last));
    }
    return {};
}

HistoryRange::DayBounds HistoryRange::dayBounds(const QDateTime& now,
                                                const Calendar& calendar) const {
    const QDate today = calendar.dayOf(now);
    const QDate monthStart(today.year(), today.month(), 1);
    switch (kind.which) {
    case Case::today:
        return {today, today};
    case Case::week:
        return {today.addDays(-6), today};
    case Case::month:
        return {monthStart, today};
    case Case::recent:
        // Today is one of the counted days, hence 1 - count: recent(3) on 10 March runs from 8 to
        // 10 March.
        return {today.addDays(1 - kind.count), today};
    // On 15 May three months run from 16 February. On 31 May the step back lands on the last day
    // of February, and the added day makes it 1 March.
    case Case::recentMonths:
        // addMonths keeps the day of the month and clamps it to a shorter month's last day.
        return {today.addMonths(-kind.count).addDays(1), today};
    case Case::lastMonth:
        // Both ends are reckoned from the first of this month, which also works in January: 1
        // December to 31 December of the year before.
        return {monthStart.addMonths(-1), monthStart.addDays(-1)};
    case Case::custom:
        // Each key that cannot be read falls back to today on its own. The order of the two keys
        // is not checked here.
        return {DayKey::read(kind.first).value_or(today), DayKey::read(kind.last).value_or(today)};
    }
    return {today, today};
}

// Adds one because both ends count, so a single day gives 1. A last day before the first gives
// zero or less, as customKeys takes its keys in the order given.
int HistoryRange::dayCount(const DayBounds& bounds) const {
    if (!bounds.first.isValid() || !bounds.last.isValid())
        return 1;
    return static_cast<int>(bounds.first.daysTo(bounds.last)) + 1;
}

// The second instant is the start of the last day, not its end.
HistoryRange::Bounds HistoryRange::bounds(const QDateTime& now, const Calendar& calendar) const {
    const DayBounds days = dayBounds(now, calendar);
    return {calendar.startOfDay(days.first), calendar.startOfDay(days.last)};
}

int HistoryRange::days(const QDateTime& now, const Calendar& calendar) const {
    return dayCount(dayBounds(now, calendar));
}

bool HistoryRange::endsToday(const QDateTime& now, const Calendar& calendar) const {
    return dayBounds(now, calendar).last == calendar.dayOf(now);
}

// Packs the window into one number. A window ending today is its positive day count, so week and
// recent(7) share the key 7. Any other window is negative and includes its last day: the 29 days
// ending on 29 February 2024 give -20240229029, with a count below 1000 filling the last three
// digits. The result needs 64 bits.
std::int64_t HistoryRange::key(const QDateTime& now, const Calendar& calendar) const {
    const DayBounds days = dayBounds(now, calendar);
    const std::int64_t count = dayCount(days);
    if (days.last == calendar.dayOf(now))
        return count;
    const std::int64_t stamp =
        std::int64_t(days.last.year()) * 10000 + days.last.month() * 100 + days.last.day();
    return -(stamp * 1000 + count);
}

QSet<QString> HistoryRange::dates(const QDateTime& now, const Calendar& calendar) const {
    const DayBounds days = dayBounds(now, calendar);
    const int count = dayCount(days);
    QSet<QString> keys;
    // The count can be negative for reversed custom keys; then nothing is reserved and the loop
    // adds no day.
    keys.reserve(std::max(count, 0));
    for (int i = 0; i < count; ++i)
        keys.insert(DayKey::write(days.last.addDays(-i)));
    return keys;
}

std::int64_t HistoryRange::rememberedKey(const QDateTime& now, const Calendar& calendar) const {
    const QString token = memoToken(now, calendar);
    {
        std::lock_guard guard(memoLock);
        if (memo.day != token)
            memo = Memo{token, {}, {}};
        auto found = memo.keys.constFind(kind);
        if (found != memo.keys.constEnd())
            return *found;
    }
    // Computed without the lock, so two threads may both do this work; they reach the same value.
    const std::int64_t value = key(now, calendar);
    std::lock_guard guard(memoLock);
    // Another thread may have moved the memo to a new day or zone in the meantime. Storing the
    // value then would file it under the wrong token, so it is only returned.
    if (memo.day == token)
        memo.keys.insert(kind, value);
    return value;
}

// Follows the same steps as rememberedKey. The memo is shared, so a new token seen by either
// method empties both maps.
QSet<QString> HistoryRange::rememberedDates(const QDateTime& now, const Calendar& calendar) const {
    const QString token = memoToken(now, calendar);
    {
        std::lock_guard guard(memoLock);
        if (memo.day != token)
            memo = Memo{token, {}, {}};
        auto found = memo.dates.constFind(kind);
        if (found != memo.dates.constEnd())
            return *found;
    }
    QSet<QString> value = dates(now, calendar);
    std::lock_guard guard(memoLock);
    if (memo.day == token)
        memo.dates.insert(kind, value);
    return value;
}

// True for everything outside the three presets, so recent(14) and lastMonth count as custom here
// although their kind is not Case::custom.
bool HistoryRange::isCustom() const {
    const auto& list = presets();
    return std::find(list.begin(), list.end(), *this) == list.end();
}

// Gives a text only to the kinds that read the same on any day. shortLabel and windowLabel
// dereference the result in their default branch, so a new kind needs a name here or a case of its
// own there.
std::optional<QString> HistoryRange::name() const {
    switch (kind.which) {
    case Case::recent:
        return QStringLiteral("Last %1 days").arg(kind.count);
    case Case::recentMonths:
        return QStringLiteral("Last %1 months").arg(kind.count);
    case Case::lastMonth:
        return QStringLiteral("Last month");
    default:
        return std::nullopt;
    }
}

// Kinds without a name show their dates: on 10 March the week reads 3/4–3/10.
QString HistoryRange::shortcutLabel(const QDateTime& now, const Calendar& calendar) const {
    if (auto named = name())
        return *named;
    return dateLabel(false, now, calendar);
}

QString HistoryRange::shortLabel(const QDateTime& now, const Calendar& calendar) const {
    switch (kind.which) {
    case Case::today:
        return QStringLiteral("Today");
    case Case::week:
        return QStringLiteral("Week");
    case Case::month:
        return QStringLiteral("Month");
    case Case::custom:
        return dateLabel(false, now, calendar);
    default:
        return *name();
    }
}

QString HistoryRange::windowLabel(const QDateTime& now, const Calendar& calendar) const {
    switch (kind.which) {
    case Case::today:
        return QStringLiteral("Today");
    case Case::week:
        return QStringLiteral("Last 7 days");
    case Case::month:
        return QStringLiteral("This month");
    case Case::custom:
        return dateLabel(false, now, calendar);
    default:
        return *name();
    }
}

// Custom ranges append their dates to the first prefix, other kinds append the lowercased window
// label to the second: "Spent · 3/1–3/9" against "Spent last 7 days".
QString HistoryRange::labelPrefix(const char* custom, const char* other, const QDateTime& now,
                                  const Calendar& calendar) const {
    if (kind.which == Case::custom)
        return QString::fromUtf8(custom) + dateLabel(false, now, calendar);
    return QString::fromUtf8(other) + windowLabel(now, calendar).toLower();
}

QString HistoryRange::spentLabel(const QDateTime& now, const Calendar& calendar) const {
    return labelPrefix("Spent \u00b7 ", "Spent ", now, calendar);
}

QString HistoryRange::tokensLabel(const QDateTime& now, const Calendar& calendar) const {
    return labelPrefix("Tokens \u00b7 ", "Tokens ", now, calendar);
}

QString HistoryRange::windowPhrase(const QDateTime& now, const Calendar& calendar) const {
    return labelPrefix("on ", "", now, calendar);
}

// A one-day range shows a single date. The year is not part of either format.
QString HistoryRange::dateLabel(bool named, const QDateTime& now, const Calendar& calendar) const {
    const DayBounds days = dayBounds(now, calendar);
    const QString format = named ? QStringLiteral("MMM d") : QStringLiteral("M/d");
    QString text = calendar.locale.toString(days.first, format);
    if (days.first != days.last)
        text += u'\u2013' + calendar.locale.toString(days.last, format);
    return text;
}

QStringList HistoryRange::usageArguments(const QDateTime& now, const Calendar& calendar) const {
    const DayBounds days = dayBounds(now, calendar);
    QStringList arguments{QStringLiteral("--days"), QString::number(dayCount(days))};
    // The end day is passed only when it is not today, so a range ending today consists of the day
    // count alone.
    if (days.last != calendar.dayOf(now))
        arguments << QStringLiteral("--end") << DayKey::write(days.last);
    return arguments;
}

QSet<QString> HistoryRange::spendDates(const QDateTime& now, const Calendar& calendar) const {
    const Calendar utc = Calendar::utc();
    const SpendDatesKey cacheKey{*this, day(now, calendar), day(now, utc), calendar.zoneId()};
    {
        std::lock_guard guard(spendDatesLock);
        auto found = spendDatesCache.constFind(cacheKey);
        if (found != spendDatesCache.constEnd())
            return *found;
    }
    QSet<QString> keys = dates(now, calendar);
    // West of UTC late in the day, the current UTC day's spend belongs to the window that ends
    // on the local day.
    const DayBounds days = dayBounds(now, calendar);
    // Compares day keys as text, which relies on their sorting in date order. At 20:00 on 10 March
    // in Los Angeles it is already 11 March in UTC, so that key joins a window ending on 10 March.
    // East of UTC the local day is never behind, and nothing is added.
    if (days.last == calendar.dayOf(now) && DayKey::write(days.last) < cacheKey.utcToday)
        keys.insert(cacheKey.utcToday);
    std::lock_guard guard(spendDatesLock);
    // Every new day, zone or range adds an entry, so the cache is emptied as a whole once it has
    // passed 64.
    if (spendDatesCache.size() > 64)
        spendDatesCache.clear();
    spendDatesCache.insert(cacheKey, keys);
    return keys;
}

// Builds explicit start and end days from the spend dates, limited to days that have begun in UTC
// and to 365 days in all.
QStringList HistoryRange::spendArguments(const QDateTime& now, const Calendar& calendar) const {
    const Calendar utc = Calendar::utc();
    const DayBounds days = dayBounds(now, calendar);
    const QSet<QString> keys = spendDates(now, calendar);
    QString top =
        keys.isEmpty() ? DayKey::write(days.last) : *std::max_element(keys.begin(), keys.end());
    const QString utcToday = day(now, utc);
    // East of UTC the local day can be ahead: at 08:00 on 11 March in Tokyo it is still 10 March
    // in UTC, so the end becomes 10 March.
    const QString end = std::min(top, utcToday);
    const QDate endDay = DayKey::read(end).value_or(utc.dayOf(now));
    // 364 days back plus the end day itself make 365.
    const QString floor = DayKey::write(endDay.addDays(-364));
    QString start = std::max(floor, DayKey::write(days.first));
    // Capping the end can leave it before the start. In the Tokyo case today would start on 11
    // March and end on 10 March, so the start is pulled back to 10 March.
    if (end < start)
        start = end;
    return {QStringLiteral("--start"), start, QStringLiteral("--end"), end};
}
