/*
 * Decides which AI spend read feeds a chart window, and when a read is old enough to be fetched
 * again.
 */
#include "usage/ChartSpend.h"

ChartSpend ChartSpend::choose(const QSet<QString>& spendDates,
                              const std::optional<AISpend>& aiSpend,
                              const std::optional<AISpend>& windowSpend, bool aiSpendFailed,
                              bool windowFailed) {
    if (aiSpend && aiSpend->covers(spendDates)) {
        // A null result means the base read stays in use.
        const AISpend* fresher = aiSpend->yields(windowSpend ? &*windowSpend : nullptr);
        return use(fresher ? *fresher : *aiSpend);
    }
    if (windowSpend)
        return use(*windowSpend);
    if (!aiSpend)
        return (aiSpendFailed || windowFailed) ? failed() : loading();
    // The base read does not cover the window; when it is unavailable it carries the reason.
    if (!aiSpend->isAvailable())
        return use(*aiSpend);
    // The base read is present but too narrow, so only the window's own read decides between
    // failed and loading.
    return windowFailed ? failed() : loading();
}

bool spendVariantDue(bool have, bool failed, double age, bool endsToday, bool force, double current,
                     double ended) {
    if (!have || force)
        return true;
    // A read exactly as old as its threshold is not yet due.
    return age > ((failed || endsToday) ? current : ended);
}
