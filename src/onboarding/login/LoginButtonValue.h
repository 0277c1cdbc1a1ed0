/*
 * Carries one button's title and its primary and busy flags to QML; it holds no action, so a press
 * is reported by index.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// A button of the start-at-login prompt's row.
struct LoginButtonValue {
    Q_GADGET
    QML_VALUE_TYPE(loginButtonValue)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(bool primary MEMBER primary)
    Q_PROPERTY(bool busy MEMBER busy)

public:
    QString title;
    bool primary = false;
    bool busy = false;
    bool operator==(const LoginButtonValue&) const = default;
};
