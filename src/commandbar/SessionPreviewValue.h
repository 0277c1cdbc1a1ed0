#pragma once

#include "commandbar/SessionTurnValue.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// The preview of the selected session as its pane reads it; the default one is no preview.
struct SessionPreviewValue {
    Q_GADGET
    QML_VALUE_TYPE(sessionPreviewValue)
    Q_PROPERTY(QString harness MEMBER harness)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString facts MEMBER facts)
    // Empty when it only repeats the title.
    Q_PROPERTY(QString summary MEMBER summary)
    // The turn the search matched, when it did.
    Q_PROPERTY(bool hasMatch MEMBER hasMatch)
    Q_PROPERTY(SessionTurnValue match MEMBER match)
    Q_PROPERTY(QString latestHeading MEMBER latestHeading)
    Q_PROPERTY(QList<SessionTurnValue> latest MEMBER latest)

public:
    QString harness, title, facts, summary;
    bool hasMatch = false;
    SessionTurnValue match;
    QString latestHeading;
    QList<SessionTurnValue> latest;
    bool operator==(const SessionPreviewValue&) const = default;
};
