#pragma once
#include "companion/CompanionWatch.h"
#include "usage/HistoryRange.h"
#include "usage/UsageHistory.h"

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

class Companion;
Q_MOC_INCLUDE("companion/Companion.h")

// The history chart of one agent for the range and metric the usage section shows: its
// availability, chart model and failure come from the companion, which loads the agents'
// usage itself; "Retry" asks it to read this agent's usage for the range again.
class HarnessUsageChartModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Companion* companion READ companion WRITE setCompanion NOTIFY companionChanged)
    Q_PROPERTY(QString client READ client WRITE setClient NOTIFY clientChanged)
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(HistoryRange range READ range NOTIFY changed)
    Q_PROPERTY(QString metric READ metric NOTIFY changed)
    Q_PROPERTY(UsageHistory history READ history NOTIFY changed)
    // Whether `history` holds the chart's model yet.
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)

public:
    explicit HarnessUsageChartModel(QObject* parent = nullptr);

    Companion* companion() const;
    void setCompanion(Companion* companion);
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
    void companionChanged();
    void clientChanged();
    // Any of what it shows, after its companion or its inputs changed.
    void changed();

private:
    CompanionWatch watch_{this};
    QString client_;
};
