#pragma once

#include "charts/ChartValues.h"
#include "charts/LegendGroups.h"
#include "companion/CompanionViewModel.h"
#include "ui/Flag.h"
#include "ui/Follow.h"
#include "ui/KeyedListModel.h"

#include <QtQmlIntegration/qqmlintegration.h>
#include <set>

// The one-row legend under the line chart: an entry per group with its swatch, short name and
// amount for the range. A click hides or shows the group's line (in the chart's own `hidden`
// box when it has one, else in the companion's hidden groups); resting on an entry focuses its
// line and dims the other entries. Main thread only.
class HistoryLegendModel : public CompanionViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LegendGroups groups READ groups WRITE setGroups NOTIFY groupsChanged)
    Q_PROPERTY(QString metric READ metricName WRITE setMetricName NOTIFY metricChanged)
    Q_PROPERTY(Flag* focus READ focus WRITE setFocus NOTIFY focusChanged)
    Q_PROPERTY(Flag* hidden READ hidden WRITE setHidden NOTIFY hiddenChanged)
    Q_PROPERTY(KeyedListModel* entries READ entries CONSTANT)

public:
    // An entry's opacity: 0.42 hidden, else 1 unless another line is focused (0.55).
    static double opacity(bool hidden, const std::optional<QString>& focus, const QString& id);

    explicit HistoryLegendModel(QObject* parent = nullptr);

    LegendGroups groups() const { return {groups_}; }
    void setGroups(const LegendGroups& groups) { setGroups(groups.groups); }
    void setGroups(std::vector<UsageHistory::Group> groups);
    QString metricName() const { return HistoryMetrics::rawValue(metric_); }
    void setMetricName(const QString& name);
    Flag* focus() const { return focus_; }
    void setFocus(Flag* flag);
    Flag* hidden() const { return hidden_; }
    void setHidden(Flag* flag);
    KeyedListModel* entries() { return &entries_; }

    Q_INVOKABLE void entered(const QString& id);
    Q_INVOKABLE void left(const QString& id);
    Q_INVOKABLE void toggle(const QString& id);

signals:
    void groupsChanged();
    void metricChanged();
    void focusChanged();
    void hiddenChanged();

protected:
    void rebuild(const CompanionWatch* companion) override;
    bool announced(const CompanionChanges& changes) override;

private:
    std::set<QString> hiddenIDs() const;
    std::optional<QString> focused() const;

    std::vector<UsageHistory::Group> groups_;
    HistoryMetric metric_ = HistoryMetric::cost;
    Follow<Flag> focus_{this};
    Follow<Flag> hidden_{this};
    KeyedListModel entries_;
};
