#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// One hint of the bar's footer as its view reads it: a key and its label, or a notice alone (no
// key); the send hint takes a click.
struct FooterHintValue {
    Q_GADGET
    QML_VALUE_TYPE(footerHintValue)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool sends MEMBER sends)

public:
    QString key, label;
    bool sends = false;
    bool operator==(const FooterHintValue&) const = default;
};
