/*
 * Picks the chart's state and height from a history that counts only once the loaded flag is set.
 * The setters behind that choice emit their own signal and then the shared state signal, on which
 * readers fetch state and height anew.
 */
#include "charts/UsageHistoryChartModel.h"

UsageHistoryChartModel::UsageHistoryChartModel(QObject* parent) : QObject(parent) {}

UsageHistoryChartModel::Choice
UsageHistoryChartModel::choose(const std::optional<UsageHistory>& history, bool failed,
                               bool singleDay) {
    return choose(history ? std::optional(history->mode) : std::nullopt, failed, singleDay);
}

UsageHistoryChartModel::Choice
UsageHistoryChartModel::choose(std::optional<UsageHistory::Mode> mode, bool failed,
                               bool singleDay) {
    if (mode) {
        switch (*mode) {
        case UsageHistory::Mode::line:
            return {State::Line, 162};
        case UsageHistory::Mode::empty:
            return {State::Empty, 132};
        case UsageHistory::Mode::single:
            return {State::Donut, 132};
        }
    }
    // A failure shows only without a mode: a loaded line history with the failed flag set still
    // gives Line at 162.
    if (failed)
        return {State::Failed, singleDay ? 132.0 : 162.0};
    return {State::Spinner, 72};
}

UsageHistoryChartModel::Choice UsageHistoryChartModel::choice() const {
    // The history member always exists, so the flag decides whether its mode is passed on. Handing
    // over the mode alone also avoids copying the history.
    return choose(loaded_ ? std::optional(history_.mode) : std::nullopt, failed_,
                  range_.isSingleDay());
}

void UsageHistoryChartModel::setHistory(const UsageHistory& history) {
    if (history == history_)
        return;
    history_ = history;
    emit historyChanged();
    // Sent even if the mode is unchanged or nothing is loaded yet, so listeners may read the same
    // state again.
    emit stateChanged();
}

void UsageHistoryChartModel::setLoaded(bool loaded) {
    if (loaded == loaded_)
        return;
    loaded_ = loaded;
    emit loadedChanged();
    emit stateChanged();
}

void UsageHistoryChartModel::setFailed(bool failed) {
    if (failed == failed_)
        return;
    failed_ = failed;
    emit failedChanged();
    emit stateChanged();
}

void UsageHistoryChartModel::setRange(const HistoryRange& range) {
    if (rangeSet_ == range)
        return;
    // A new range forgets the hidden lines; the first one only sets the frame up.
    if (rangeSet_) {
        // The flags are cleared before the range signals go out, so their listeners already find
        // them reset.
        other_.setValue(false);
        reveal_.setValue(false);
        hidden_.setValue(QStringList());
    }
    rangeSet_ = range;
    range_ = range;
    emit rangeChanged();
    emit stateChanged();
}

void UsageHistoryChartModel::setMetric(const QString& metric) {
    if (metric == metric_)
        return;
    metric_ = metric;
    // The state does not depend on the metric, so no state signal follows.
    other_.setValue(false);
    emit metricChanged();
}

void UsageHistoryChartModel::spinnerShown() {
    reveal_.setValue(true);
}

void UsageHistoryChartModel::leftScreen() {
    other_.setValue(false);
    reveal_.setValue(false);
}
