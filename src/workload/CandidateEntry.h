#pragma once

#include "workload/ChooserConfig.h"

#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// One classifier candidate's card: its model and chooser, the remove button's name, whether it
// is the default (the first) and its rule in words.
struct CandidateEntry {
    Q_GADGET
    QML_VALUE_TYPE(candidateEntry)
    Q_PROPERTY(QString model MEMBER model)
    Q_PROPERTY(ChooserConfig chooser MEMBER chooser)
    Q_PROPERTY(QString removeLabel MEMBER removeLabel)
    Q_PROPERTY(bool isDefault MEMBER isDefault)
    Q_PROPERTY(QString rule MEMBER rule)

public:
    QString model;
    ChooserConfig chooser;
    QString removeLabel;
    bool isDefault = false;
    QString rule;
    bool operator==(const CandidateEntry&) const = default;
};
