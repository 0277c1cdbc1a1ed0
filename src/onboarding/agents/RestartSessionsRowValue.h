#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// One session of "Restart your sessions" as its row reads it: the agent, where it runs, its
// folder, and the control its state allows.
struct RestartSessionsRowValue {
    Q_GADGET
    QML_VALUE_TYPE(restartSessionsRowValue)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString harness MEMBER harness)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString title MEMBER title)
    // Empty for none.
    Q_PROPERTY(QString folder MEMBER folder)
    Q_PROPERTY(QString folderTip MEMBER folderTip)
    // "restarting", "copy", "working", "restart" or "none".
    Q_PROPERTY(QString control MEMBER control)
    Q_PROPERTY(QString controlTitle MEMBER controlTitle)
    Q_PROPERTY(bool confirming MEMBER confirming)
    Q_PROPERTY(QString tooltip MEMBER tooltip)

public:
    QString id, harness, name, title, folder, folderTip;
    QString control = QStringLiteral("none");
    QString controlTitle;
    bool confirming = false;
    QString tooltip;
    bool operator==(const RestartSessionsRowValue&) const = default;
};
