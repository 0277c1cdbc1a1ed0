#include "companion/Companion.h"

// When the spend rows' layout is remembered: once every listed harness has its figure for the
// range shown, which also ends the hold of a range change.

QString Companion::harnessLayoutKey(Key days) const {
    return HarnessLayouts::key(signedInUser(), days);
}

std::optional<HarnessLayout> Companion::loadingLayout() {
    return layouts_.loading(harnessLayoutKey(keyOf(selection_->historyRange())));
}

void Companion::rememberHarnessLayout() {
    const HistoryRange range = selection_->historyRange();
    const Key key = keyOf(range);
    if (isConnected()) {
        if (spendLoading(range))
            return;
        for (const Harness& h : listedHarnesses()) {
            if (harnessSpend(h.harness))
                continue;
            if (usage_.harnessTotals.count(key))
                continue;
            if (harnessCardError(h.harness))
                continue;
            auto card = harnessCardUsage(h.harness);
            if (!card || keyOf(card->second) != key)
                return;
        }
    }
    layouts_.release();
    if (displayHarnesses().empty())
        return;
    layouts_.remember(harnessLayoutKey(key), spendLayout());
}
