#pragma once

#include "workload/ChooserChoice.h"

#include <QList>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

// What a host hands one of the editor's choosers: the current choice (with the name it shows),
// the text shown while none is chosen, an optional badge and the entries it offers, in catalog
// order. Its presentation is the chooser's.
struct ChooserConfig {
    Q_GADGET
    QML_VALUE_TYPE(chooserConfig)
    Q_PROPERTY(bool chosen MEMBER chosen)
    Q_PROPERTY(QString selected MEMBER selected)
    Q_PROPERTY(QString selectedName MEMBER selectedName)
    Q_PROPERTY(QString placeholder MEMBER placeholder)
    Q_PROPERTY(QString badge MEMBER badge)
    Q_PROPERTY(QList<ChooserChoice> choices MEMBER choices)

public:
    // Whether `selected` and `selectedName` hold a choice.
    bool chosen = false;
    QString selected;
    QString selectedName;
    QString placeholder;
    QString badge;
    QList<ChooserChoice> choices;

    std::optional<QString> selection() const {
        return chosen ? std::optional(selected) : std::nullopt;
    }
    bool operator==(const ChooserConfig&) const = default;
};
