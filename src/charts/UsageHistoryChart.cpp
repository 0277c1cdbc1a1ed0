/*
 * Decides which of five states a history chart shows, and how high it is, from an optional
 * history, a failure flag and the range. The setters ignore equal values and otherwise store and
 * signal; the choice itself is never stored but worked out at each call.
 */
#include "charts/UsageHistoryChart.h"

UsageHistoryChart::UsageHistoryChart(QObject* parent) : QObject(parent) {}

UsageHistoryChart::Choice UsageHistoryChart::choose(const std::optional<UsageHistory>& history,
                                                    bool failed, bool singleDay) {
    if (history) {
        switch (history->mode) {
        case UsageHistory::Mode::line:
            return {State::line, 162};
        case UsageHistory::Mode::empty:
            return {State::empty, 132};
        case UsageHistory::Mode::single:
            return {State::donut, 132};
        }
    }
    // Reached only without a history. The heights match those of the donut (132) and the line
    // chart (162).
    if (failed)
        return {State::failed, singleDay ? 132.0 : 162.0};
    return {State::spinner, 72};
}

QString UsageHistoryChart::name(State state) {
    switch (state) {
    case State::line:
        return QStringLiteral("line");
    case State::empty:
        return QStringLiteral("empty");
    case State::donut:
        return QStringLiteral("donut");
    case State::failed:
        return QStringLiteral("failed");
    // Falls to the last return, which also gives a value outside the enum a name.
    case State::spinner:
        break;
    }
    return QStringLiteral("spinner");
}

UsageHistoryChart::Choice UsageHistoryChart::choice() const {
    return choose(history_, failed_, range_.isSingleDay());
}

QVariant UsageHistoryChart::historyValue() const {
    return history_ ? QVariant::fromValue(*history_) : QVariant();
}

void UsageHistoryChart::setHistoryValue(const QVariant& value) {
    std::optional<UsageHistory> next;
    // The type must match exactly, without conversion; anything else, such as an invalid variant,
    // clears the history.
    if (value.metaType() == QMetaType::fromType<UsageHistory>())
        next = value.value<UsageHistory>();
    if (next == history_)
        return;
    history_ = std::move(next);
    emit stateChanged();
}

void UsageHistoryChart::setFailed(bool failed) {
    if (failed == failed_)
        return;
    failed_ = failed;
    emit stateChanged();
}

void UsageHistoryChart::setRangeValue(const QVariant& value) {
    setRange(value.value<HistoryRange>());
}

void UsageHistoryChart::setRange(const HistoryRange& range) {
    // The optional is empty until the first call, so a first range equal to the default one still
    // gets through and is signalled.
    if (rangeSet_ == range)
        return;
    // A new range forgets the hidden lines; the first one only sets the frame up.
    if (rangeSet_) {
        other_.setValue(false);
        reveal_.setValue(false);
        hidden_.setValue(QStringList());
    }
    rangeSet_ = range;
    range_ = range;
    emit stateChanged();
}

void UsageHistoryChart::setMetric(const QString& metric) {
    if (metric == metric_)
        return;
    metric_ = metric;
    // Only the Other flag is reset here; hidden lines and a pending reveal outlast a change of
    // metric.
    other_.setValue(false);
    emit metricChanged();
}

void UsageHistoryChart::spinnerShown() {
    reveal_.setValue(true);
}

void UsageHistoryChart::leftScreen() {
    // The hidden lines are kept, so they are still hidden when the chart comes back.
    other_.setValue(false);
    reveal_.setValue(false);
}
