/*
 * Serves the preview's charts from generated usage and from the figures handed in, keeping nothing
 * between calls.
 */
#include "companion/PreviewSource.h"

#include "companion/CLIGateway.h"
#include "companion/PreviewFixture.h"

std::optional<Usage> PreviewSource::rangeUsage(const HistoryRange& range, const QDateTime& now,
                                               const Calendar& calendar) const {
    // Day count and last day come from the same now and calendar, so they agree.
    const HistoryRange::Bounds bounds = range.bounds(now, calendar);
    try {
        return CLIGateway::decodeReply<Usage>(
            PreviewFixture::rangeUsage(range.days(now, calendar), calendar.dayOf(bounds.last)));
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<PreviewSource::Scale> PreviewSource::rangeScale(const std::optional<Usage>& day,
                                                              const Usage* range) const {
    const std::optional<double> daySpend = day ? day->spend() : std::nullopt;
    const std::optional<double> rangeSpend = range ? range->spend() : std::nullopt;
    // The negated test also turns away NaN. A day of 4 and a range of 28 give Scale{28, 4}; a day
    // of 0 gives none.
    if (!daySpend || !(*daySpend > 0) || !rangeSpend)
        return std::nullopt;
    return Scale{*rangeSpend, *daySpend};
}

ChartSpend PreviewSource::chartSpend(const std::optional<AISpend>& read) const {
    return read ? ChartSpend::use(*read) : ChartSpend::loading();
}
