#pragma once

#include "companion/CompanionViewModel.h"
#include "platform/UserDefaults.h"

#include <QtQmlIntegration/qqmlintegration.h>

// The settings card's "Vistrel API Keys" row: how many of the hosted agent service's keys are
// set ("None", "1 added", "Needs a new key"), read again whenever the model announces a change,
// and a click that opens the keys' editor. Main thread only.
class VistrelKeysRowModel : public CompanionViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString status READ status NOTIFY viewChanged)
    Q_PROPERTY(bool needsNewKey READ needsNewKey NOTIFY viewChanged)

public:
    static inline const QString needsNewKeyText = QStringLiteral("Needs a new key");

    using CompanionViewModel::CompanionViewModel;

    QString status() const { return status(UserDefaults::standard()); }
    bool needsNewKey() const { return status() == needsNewKeyText; }

    // The status over every source's stored key state, in the sources' order.
    static QString status(const UserDefaults& defaults);

    Q_INVOKABLE void edit();

protected:
    // What it shows is read from the stored keys when asked.
    void rebuild(const CompanionWatch*) override {}
};
