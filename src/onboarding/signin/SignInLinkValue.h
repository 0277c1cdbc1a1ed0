#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// A legal or security link under the sign-in step; an empty url shows no link.
struct SignInLinkValue {
    Q_GADGET
    QML_VALUE_TYPE(signInLinkValue)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString url MEMBER url)

public:
    QString title, url;
    bool operator==(const SignInLinkValue&) const = default;
};
