#include "charts/UsageHistoryChartModel.h"

UsageHistoryChartModel::UsageHistoryChartModel(QObject* parent) : QObject(parent) {}

UsageHistoryChartModel::Choice
UsageHistoryChartModel::choose(const std::optional<UsageHistory>& history, bool failed,
                               bool singleDay) {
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
    if (failed)
        return {State::failed, singleDay ? 132.0 : 162.0};
    return {State::spinner, 72};
}

QString UsageHistoryChartModel::name(State state) {
    switch (state) {
    case State::line:
        return QStringLiteral("line");
    case State::empty:
        return QStringLiteral("empty");
    case State::donut:
        return QStringLiteral("donut");
    case State::failed:
        return QStringLiteral("failed");
    case State::spinner:
        break;
    }
    return QStringLiteral("spinner");
}

UsageHistoryChartModel::Choice UsageHistoryChartModel::choice() const {
    return choose(history_, failed_, range_.isSingleDay());
}

QVariant UsageHistoryChartModel::historyValue() const {
    return history_ ? QVariant::fromValue(*history_) : QVariant();
}

void UsageHistoryChartModel::setHistoryValue(const QVariant& value) {
    std::optional<UsageHistory> next;
    if (value.metaType() == QMetaType::fromType<UsageHistory>())
        next = value.value<UsageHistory>();
    if (next == history_)
        return;
    history_ = std::move(next);
    emit stateChanged();
}

void UsageHistoryChartModel::setFailed(bool failed) {
    if (failed == failed_)
        return;
    failed_ = failed;
    emit stateChanged();
}

void UsageHistoryChartModel::setRangeValue(const QVariant& value) {
    setRange(value.value<HistoryRange>());
}

void UsageHistoryChartModel::setRange(const HistoryRange& range) {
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

void UsageHistoryChartModel::setMetric(const QString& metric) {
    if (metric == metric_)
        return;
    metric_ = metric;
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
