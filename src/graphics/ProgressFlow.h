#pragma once

#include "cli/Harness.h"

#include <QObject>
#include <QStringList>
#include <QtQmlIntegration/qqmlintegration.h>
#include <set>
#include <vector>

// What the progress page reads of the onboarding flow while it applies an agent setup, and the
// one thing the page asks of it. The flow announces every change of these through changed().
class ProgressFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("given by the onboarding flow")

public:
    enum class Setup { idle, running, done, failed };

    using QObject::QObject;

    // The agents as last listed, in the CLI's order.
    virtual std::vector<Harness> harnesses() const = 0;
    // The agents the setup connects or disconnects, and those of them it disconnects.
    virtual QStringList progressIDs() const = 0;
    virtual std::set<QString> progressDisconnects() const = 0;
    // The agents whose part of the setup has completed.
    virtual std::set<QString> finished() const = 0;
    virtual Setup setup() const = 0;
    virtual bool settingUpConnectors() const = 0;
    // Leaves the progress page (and the agent step when the setup is done).
    virtual void finishProgress() = 0;

signals:
    void changed();
};
