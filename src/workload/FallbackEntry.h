#pragma once

#include "workload/ChooserConfig.h"

#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// One model of a fallback list: its label ("First", "Then"), its chooser and the remove
// button's name.
struct FallbackEntry {
    Q_GADGET
    QML_VALUE_TYPE(fallbackEntry)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(ChooserConfig chooser MEMBER chooser)
    Q_PROPERTY(QString removeLabel MEMBER removeLabel)

public:
    QString label;
    ChooserConfig chooser;
    QString removeLabel;
    bool operator==(const FallbackEntry&) const = default;
};
