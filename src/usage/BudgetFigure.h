#pragma once

#include "usage/Calendar.h"
#include "usage/HistoryRange.h"
#include "usage/SpendProgress.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

// A spend limit against the selected window: the whole limit when the window is exactly one of
// its periods, else the limit spread evenly by day over the period times the window's days.
struct BudgetFigure {
    // "42%", or an em dash when the share is not positive.
    QString value;
    // "$580 left", "$12.50 under", "$3 over", or "$1,000 limit".
    QString detail;
    bool enforced = false;
    double share = 0;
    // Not clamped.
    double used = 0;
    // Only for the current limit period, else 0.
    double pendingSync = 0;

    bool over() const { return share >= 0 && used > share; }

    // None when the limit cannot be related to the window.
    static std::optional<BudgetFigure> make(const SpendProgress& limit, const HistoryRange& range,
                                            double spent, double pendingSync,
                                            const QDateTime& now = HistoryRange::currentMoment(),
                                            const Calendar& calendar = Calendar::local(),
                                            const QLocale& locale = QLocale());

    // The window ends today and starts with the limit's current UTC period, so the limit's own
    // spend (and what is still syncing) is the window's. Not in the hours where the local and
    // the UTC calendar are in different periods: there the window's own spend counts.
    static bool inLimitPeriod(const SpendProgress& limit, const HistoryRange& range,
                              const QDateTime& now, const Calendar& calendar);

    bool operator==(const BudgetFigure&) const = default;
};

// US dollars, without cents from $1,000 up or for whole amounts.
QString budgetDollars(double amount, const QLocale& locale = QLocale());
