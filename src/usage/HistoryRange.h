#pragma once

#include "platform/Clock.h"
#include "usage/Calendar.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

// The date window of the usage header, the history chart, the harness cards and the budget card.
// Usage is counted in the caller's calendar days; AI spend in UTC days, widened or clamped at the
// current UTC day. Every operation may run on any thread. A gadget, so the views can name its
// type.
class HistoryRange {
    Q_GADGET

public:
    struct Kind {
        enum class Case { today, week, month, recent, recentMonths, lastMonth, custom };
        Case which = Case::today;
        // Days of `recent`, months of `recentMonths` (at least 1).
        int count = 0;
        // Day keys of `custom`.
        QString first;
        QString last;

        bool operator==(const Kind&) const = default;
    };

    struct Bounds {
        QDateTime first; // start of the first day
        QDateTime last;  // start of the last day
    };

    HistoryRange() = default;
    explicit HistoryRange(Kind kind) : kind(std::move(kind)) {}

    Kind kind;

    static HistoryRange today();
    static HistoryRange week();
    static HistoryRange month();
    static HistoryRange recent(int days);
    static HistoryRange recentMonths(int months);
    static HistoryRange lastMonth();
    // The range of two day keys as given (not reordered).
    static HistoryRange customKeys(const QString& first, const QString& last);
    // The range of the days of two instants in either order, the earlier first.
    static HistoryRange custom(const QDateTime& a, const QDateTime& b,
                               const Calendar& calendar = Calendar::local());

    // [today, week, month]: the choices of the header's range pill.
    static const std::vector<HistoryRange>& presets();
    // [3 days, 14 days, 30 days, 3 months]: the suggestions of the range picker.
    static const std::vector<HistoryRange>& shortcuts();
    // A custom range of two empty keys: the placeholder of the custom pill (it stands for today).
    static HistoryRange customSlot();

    static QDateTime currentMoment() { return Clock::system().now(); }

    // The day key of an instant; the start of the day of a key (none when it is not a key).
    static QString day(const QDateTime& instant, const Calendar& calendar);
    static std::optional<QDateTime> date(const QString& key, const Calendar& calendar);

    // The one range whose AI-spend read also serves today, week, month and 30 days.
    static HistoryRange spendBase(const QDateTime& now = currentMoment(),
                                  const Calendar& calendar = Calendar::local());
    // The week once more than six days have usage, else today.
    static HistoryRange initial(int historyDays);

    // The kind as text: today, recent(days: 3), recentMonths(3),
    // custom(first: "2025-01-01", last: "2025-01-05").
    QString id() const;
    bool operator==(const HistoryRange&) const = default;

    Bounds bounds(const QDateTime& now = currentMoment(),
                  const Calendar& calendar = Calendar::local()) const;
    int days(const QDateTime& now = currentMoment(),
             const Calendar& calendar = Calendar::local()) const;
    bool isSingleDay() const { return days() == 1; }
    bool endsToday(const QDateTime& now = currentMoment(),
                   const Calendar& calendar = Calendar::local()) const;

    // The cache key other parts file reads and layouts under: the day count for a range that ends
    // today, else -((yyyymmdd of the last day) * 1000 + days).
    std::int64_t key(const QDateTime& now, const Calendar& calendar) const;
    // key(now, calendar) for the current moment and local calendar, remembered for the day.
    std::int64_t key() const { return rememberedKey(currentMoment(), Calendar::local()); }

    QSet<QString> dates(const QDateTime& now, const Calendar& calendar) const;
    QSet<QString> dates() const { return rememberedDates(currentMoment(), Calendar::local()); }

    // The memo behind key() and dates(), with the moment and calendar given: emptied whenever
    // the day or the time zone of the calendar changes.
    std::int64_t rememberedKey(const QDateTime& now, const Calendar& calendar) const;
    QSet<QString> rememberedDates(const QDateTime& now, const Calendar& calendar) const;

    // Not one of the presets: every shortcut, last month and every custom range.
    bool isCustom() const;

    std::optional<QString> name() const;
    QString shortcutLabel(const QDateTime& now = currentMoment(),
                          const Calendar& calendar = Calendar::local()) const;
    QString shortLabel(const QDateTime& now = currentMoment(),
                       const Calendar& calendar = Calendar::local()) const;
    QString windowLabel(const QDateTime& now = currentMoment(),
                        const Calendar& calendar = Calendar::local()) const;
    QString spentLabel(const QDateTime& now = currentMoment(),
                       const Calendar& calendar = Calendar::local()) const;
    QString tokensLabel(const QDateTime& now = currentMoment(),
                        const Calendar& calendar = Calendar::local()) const;
    QString windowPhrase(const QDateTime& now = currentMoment(),
                         const Calendar& calendar = Calendar::local()) const;
    // 1/5 or 1/5–1/12; with `named` Jan 5–Jan 12 (month names of the calendar's locale).
    QString dateLabel(bool named = false, const QDateTime& now = currentMoment(),
                      const Calendar& calendar = Calendar::local()) const;

    // --days N, then --end <last day> unless the range ends today.
    QStringList usageArguments(const QDateTime& now = currentMoment(),
                               const Calendar& calendar = Calendar::local()) const;
    // The UTC day keys whose AI spend belongs to the range.
    QSet<QString> spendDates(const QDateTime& now = currentMoment(),
                             const Calendar& calendar = Calendar::local()) const;
    // --start and --end UTC day keys: never past the current UTC day, at most 365 days.
    QStringList spendArguments(const QDateTime& now = currentMoment(),
                               const Calendar& calendar = Calendar::local()) const;

private:
    struct DayBounds {
        QDate first;
        QDate last;
    };
    DayBounds dayBounds(const QDateTime& now, const Calendar& calendar) const;
    int dayCount(const DayBounds& bounds) const;
    QString labelPrefix(const char* custom, const char* other, const QDateTime& now,
                        const Calendar& calendar) const;
};

size_t qHash(const HistoryRange::Kind& kind, size_t seed = 0);
size_t qHash(const HistoryRange& range, size_t seed = 0);
