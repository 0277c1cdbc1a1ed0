#pragma once

#include "platform/Clock.h"
#include "usage/AISpend.h"
#include "usage/Calendar.h"
#include "usage/SpendProgress.h"

#include <QDateTime>
#include <QString>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// What is left of a spend limit spread over the days left in its period: the daily allowance
// that keeps the user on pace, for the budget card and the chart's budget line. The period is
// the UTC one; days are counted in the caller's calendar.
struct BudgetPace {
    LimitPeriod::Interval period;
    double amount = 0;
    double spentInPeriod = 0;
    // Spend per day key, the largest of the reads for a day (overlapping reads are not added).
    std::map<QString, double> daily;
    // The day spans the reads cover, lowest and highest key.
    std::vector<std::pair<QString, QString>> covered;
    std::optional<QString> interval;
    bool includesWeekends = true;
    // Start of the current day in `calendar`.
    QDateTime today;
    // The caller's calendar with Monday as first weekday.
    Calendar calendar;

    // None for a limit without a known unit or a period the calendar cannot compute.
    static std::optional<BudgetPace> make(const SpendProgress& limit,
                                          const std::vector<AISpend>& reads, bool includesWeekends,
                                          const QDateTime& now = Clock::system().now(),
                                          const Calendar& calendar = Calendar::local());

    bool countsDay(const QDateTime& date) const;
    // Counted days from that day to the end of the period.
    int countedDays(const QDateTime& from) const;
    // The period's reported spend less everything recorded from that day through the day after
    // today; none when the reads miss an earlier day on the way.
    std::optional<double> spent(const QDateTime& before) const;
    std::optional<double> allowance(const QDateTime& on) const;
    std::vector<std::optional<double>> allowances(const std::vector<QString>& dayKeys) const;
    // "Per day, 12 days left this month".
    QString explanation(const QDateTime& on) const;

private:
    bool isWeekend(QDate day) const;
    bool isCovered(const QString& key) const;
    double recorded(const QString& key) const;
};
