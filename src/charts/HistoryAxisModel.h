#pragma once

#include "charts/HistoryAxisTick.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QtQmlIntegration/qqmlintegration.h>

// The day labels under a history plot as wide as the axis: each labelled day (chosen so that
// labels do not collide) with its x, the first day 40 points from the left and the last 2 from
// the right, as the plot puts its days.
class HistoryAxisModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList dates MEMBER dates_ NOTIFY datesChanged)
    Q_PROPERTY(double width MEMBER width_ NOTIFY widthChanged)
    Q_PROPERTY(QList<HistoryAxisTick> ticks READ ticks NOTIFY ticksChanged)

public:
    explicit HistoryAxisModel(QObject* parent = nullptr);

    static QList<HistoryAxisTick> ticks(const QStringList& dates, double width);
    QList<HistoryAxisTick> ticks() const { return ticks(dates_, width_); }

signals:
    void datesChanged();
    void widthChanged();
    // After either of the above.
    void ticksChanged();

private:
    QStringList dates_;
    double width_ = 0;
};
