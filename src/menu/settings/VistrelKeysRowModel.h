#pragma once

#include "companion/CompanionWatch.h"
#include "platform/UserDefaults.h"

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

class Companion;
Q_MOC_INCLUDE("companion/Companion.h")

// The settings card's "Vistrel API Keys" row: how many of the hosted agent service's keys are
// set ("None", "1 added", "Needs a new key"), read again whenever the model announces a change,
// and a click that opens the keys' editor. Main thread only.
class VistrelKeysRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Companion* companion READ companion WRITE setCompanion NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool needsNewKey READ needsNewKey NOTIFY changed)

public:
    static inline const QString needsNewKeyText = QStringLiteral("Needs a new key");

    explicit VistrelKeysRowModel(QObject* parent = nullptr);

    Companion* companion() const { return watch_.companion(); }
    void setCompanion(Companion* companion);
    QString status() const { return status(UserDefaults::standard()); }
    bool needsNewKey() const { return status() == needsNewKeyText; }

    // The status over every source's stored key state, in the sources' order.
    static QString status(const UserDefaults& defaults);

    Q_INVOKABLE void edit();

signals:
    void changed();

private:
    CompanionWatch watch_{this};
};
