#pragma once

#include "charts/ChartValues.h"
#include "ui/Flag.h"

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

// The frame every per-agent and per-product history chart sits in: it shows exactly one of the
// line chart, the empty state, the donut, the failed state with "Retry" or the spinner, from
// the chart model it is handed once `loaded` (a present model always wins over a failure). It owns
// the chart's hidden lines, its reveal request and its open Other card, and resets them when the
// range or the metric changes or it leaves the screen. It loads nothing itself.
class UsageHistoryChartModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(UsageHistory history READ history WRITE setHistory NOTIFY historyChanged)
    // Whether `history` holds the chart's model yet.
    Q_PROPERTY(bool loaded READ loaded WRITE setLoaded NOTIFY loadedChanged)
    Q_PROPERTY(bool failed READ failed WRITE setFailed NOTIFY failedChanged)
    Q_PROPERTY(HistoryRange range READ range WRITE setRange NOTIFY rangeChanged)
    Q_PROPERTY(QString metric READ metric WRITE setMetric NOTIFY metricChanged)
    Q_PROPERTY(Flag* other READ other CONSTANT)
    Q_PROPERTY(Flag* reveal READ reveal CONSTANT)
    Q_PROPERTY(Flag* hidden READ hidden CONSTANT)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(double height READ height NOTIFY stateChanged)

public:
    enum class State { Line, Empty, Donut, Failed, Spinner };
    Q_ENUM(State)
    struct Choice {
        State state = State::Spinner;
        double height = 72; // fixed, except the donut's, which is a least height
        bool operator==(const Choice&) const = default;
    };
    static Choice choose(const std::optional<UsageHistory>& history, bool failed, bool singleDay);
    // The same by the model's mode alone (none: not there yet).
    static Choice choose(std::optional<UsageHistory::Mode> mode, bool failed, bool singleDay);

    explicit UsageHistoryChartModel(QObject* parent = nullptr);

    const UsageHistory& history() const { return history_; }
    void setHistory(const UsageHistory& history);
    bool loaded() const { return loaded_; }
    void setLoaded(bool loaded);
    bool failed() const { return failed_; }
    void setFailed(bool failed);
    const HistoryRange& range() const { return range_; }
    void setRange(const HistoryRange& range);
    QString metric() const { return metric_; }
    void setMetric(const QString& metric);
    Flag* other() { return &other_; }
    Flag* reveal() { return &reveal_; }
    Flag* hidden() { return &hidden_; }

    Choice choice() const;
    State state() const { return choice().state; }
    double height() const { return choice().height; }

    // The spinner came on screen: the chart that arrives later draws itself in.
    Q_INVOKABLE void spinnerShown();
    Q_INVOKABLE void leftScreen();

signals:
    void historyChanged();
    void loadedChanged();
    void failedChanged();
    void rangeChanged();
    // The state or its height, after any of the above.
    void stateChanged();
    void metricChanged();

private:
    UsageHistory history_;
    bool loaded_ = false;
    bool failed_ = false;
    std::optional<HistoryRange> rangeSet_;
    HistoryRange range_;
    QString metric_ = QStringLiteral("cost");
    Flag other_{false};
    Flag reveal_{false};
    Flag hidden_{QStringList()};
};
