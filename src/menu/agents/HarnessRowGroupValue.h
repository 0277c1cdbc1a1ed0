#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// What stands with one agent's row as its view reads it (HarnessRowGroup's values and the
// agent's update note); the default one is that of no agent or of the agents without a row.
struct HarnessRowGroupValue {
    Q_GADGET
    QML_VALUE_TYPE(harnessRowGroupValue)
    // The id of the desktop app whose restart the row offers inline; empty: none.
    Q_PROPERTY(QString inlineApp MEMBER inlineApp)
    Q_PROPERTY(bool pendingUpdate MEMBER pendingUpdate)
    Q_PROPERTY(double rowBottomPadding MEMBER rowBottomPadding)
    // Empty: no update to offer.
    Q_PROPERTY(QString updateNote MEMBER updateNote)
    Q_PROPERTY(bool updating MEMBER updating)

public:
    QString inlineApp;
    bool pendingUpdate = false;
    double rowBottomPadding = 8;
    QString updateNote;
    bool updating = false;
    bool operator==(const HarnessRowGroupValue&) const = default;
};
