#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// One answer of the key question as its row reads it.
struct KeyAnswerValue {
    Q_GADGET
    QML_VALUE_TYPE(keyAnswerValue)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(bool selected MEMBER selected)
    Q_PROPERTY(bool enabled MEMBER enabled)

public:
    QString title, detail;
    bool selected = false;
    bool enabled = true;
    bool operator==(const KeyAnswerValue&) const = default;
};
