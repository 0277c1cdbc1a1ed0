#pragma once

#include "companion/SpendState.h"
#include "usage/AISpend.h"
#include "usage/Calendar.h"
#include "usage/ChartSpend.h"
#include "usage/HistoryRange.h"
#include "usage/Usage.h"

#include <QDateTime>
#include <optional>

// What the onboarding's preview model is given in place of the CLI's reads: the sample account
// stands for every range. It answers where a live model would read, or wait for a read.
class PreviewSource {
public:
    // A range's usage, made from the sample for the range's days; none if it does not decode.
    std::optional<Usage> rangeUsage(const HistoryRange& range, const QDateTime& now,
                                    const Calendar& calendar) const;

    // An agent's figures over a range are its figures of the day, scaled by the range's spend
    // over the day's; there is no scale where the day spent nothing or the range has no spend.
    struct Scale {
        double range = 0;
        double day = 1;
        double of(double figure) const { return figure * range / day; }
    };
    std::optional<Scale> rangeScale(const std::optional<Usage>& day, const Usage* range) const;

    // The sample's AI spend is the spend of every range: always complete, and a chart draws
    // from the read the spend rules choose for the range, whatever days it covers.
    SpendState::Coverage spendCoverage() const { return SpendState::Coverage::complete; }
    ChartSpend chartSpend(const std::optional<AISpend>& read) const;
};
