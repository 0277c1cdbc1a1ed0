#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// One labelled day under a history plot: its x in the axis and its label.
struct HistoryAxisTick {
    Q_GADGET
    QML_VALUE_TYPE(historyAxisTick)
    Q_PROPERTY(double x MEMBER x)
    Q_PROPERTY(QString label MEMBER label)

public:
    double x = 0;
    QString label;
    bool operator==(const HistoryAxisTick&) const = default;
};
