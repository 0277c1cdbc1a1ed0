#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration/qqmlintegration.h>

// What a row of the panel's body needs beyond its kind, as its view reads it: the ids to find
// its values by. A field a kind has no use for stays empty.
struct MenuBodyElementInfoValue {
    Q_GADGET
    QML_VALUE_TYPE(menuBodyElementInfoValue)
    // The spend row's id.
    Q_PROPERTY(QString row MEMBER row)
    // An agent's row: its agent, what waits for a restart, and what stands under it.
    Q_PROPERTY(QString harness MEMBER harness)
    Q_PROPERTY(QStringList sessions MEMBER sessions)
    Q_PROPERTY(QStringList apps MEMBER apps)
    Q_PROPERTY(QString inlineApp MEMBER inlineApp)
    Q_PROPERTY(bool pendingUpdate MEMBER pendingUpdate)
    Q_PROPERTY(double rowBottom MEMBER rowBottom)
    // "dotted", "plain" or "".
    Q_PROPERTY(QString note MEMBER note)
    Q_PROPERTY(bool restartRows MEMBER restartRows)
    // The other-harnesses group: the ids of its folded rows.
    Q_PROPERTY(QStringList rows MEMBER rows)

public:
    QString row, harness;
    QStringList sessions, apps;
    QString inlineApp;
    bool pendingUpdate = false;
    double rowBottom = 0;
    QString note;
    bool restartRows = false;
    QStringList rows;
    bool operator==(const MenuBodyElementInfoValue&) const = default;
};
