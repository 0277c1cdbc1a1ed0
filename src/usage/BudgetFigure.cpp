#include "usage/BudgetFigure.h"

#include "usage/NumberFormat.h"

#include <algorithm>
#include <cmath>

QString budgetDollars(double amount, const QLocale& locale) {
    const bool whole = std::round(amount) == amount;
    return Wire::currency(amount, amount >= 1000 || whole ? 0 : 2, locale);
}

std::optional<BudgetFigure> BudgetFigure::make(const SpendProgress& limit,
                                               const HistoryRange& range, double spent,
                                               double pendingSync, const QDateTime& now,
                                               const Calendar& calendar, const QLocale& locale) {
    const auto line = limit.windowLine(range, spent, now, calendar, locale);
    if (!line)
        return std::nullopt;
    const bool endsToday = range.endsToday(now, calendar);
    BudgetFigure figure;
    figure.enforced = line->enforced;
    figure.share = line->budget;
    if (line->enforced && endsToday) {
        figure.used = limit.spent;
        figure.pendingSync = std::max(pendingSync, 0.0);
    } else {
        figure.used = spent;
    }
    const double b = figure.share;
    if (b > 0) {
        const double counted = std::max(figure.used, 0.0);
        figure.value = Wire::percent(counted / b, locale);
        const double remaining = b - counted;
        figure.detail = remaining >= 0
                            ? budgetDollars(remaining, locale) +
                                  (endsToday ? QStringLiteral(" left") : QStringLiteral(" under"))
                            : budgetDollars(-remaining, locale) + QStringLiteral(" over");
    } else {
        figure.value = QStringLiteral("\u2014");
        figure.detail = budgetDollars(limit.amount, locale) + QStringLiteral(" limit");
    }
    return figure;
}
