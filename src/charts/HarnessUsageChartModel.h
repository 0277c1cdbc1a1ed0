#pragma once
#include "companion/CompanionViewModel.h"
#include "usage/HistoryRange.h"
#include "usage/UsageHistory.h"

#include <QtQmlIntegration/qqmlintegration.h>

// The history chart of one agent for the range and metric the usage section shows: its
// availability, chart model and failure come from the companion, which loads the agents'
// usage itself; "Retry" asks it to read this agent's usage for the range again.
class HarnessUsageChartModel : public CompanionViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString client READ client WRITE setClient NOTIFY clientChanged)
    Q_PROPERTY(bool available READ available NOTIFY viewChanged)
    Q_PROPERTY(HistoryRange range READ range NOTIFY viewChanged)
    Q_PROPERTY(QString metric READ metric NOTIFY viewChanged)
    Q_PROPERTY(UsageHistory history READ history NOTIFY viewChanged)
    // Whether `history` holds the chart's model yet.
    Q_PROPERTY(bool loaded READ loaded NOTIFY viewChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY viewChanged)

public:
    using CompanionViewModel::CompanionViewModel;

    QString client() const { return client_; }
    void setClient(const QString& client);
    bool available() const;
    HistoryRange range() const;
    QString metric() const;
    UsageHistory history() const;
    bool loaded() const;
    bool failed() const;

    Q_INVOKABLE void retry();

signals:
    void clientChanged();

protected:
    // What it shows is read from the model when asked.
    void rebuild(const CompanionWatch*) override {}

private:
    QString client_;
};
