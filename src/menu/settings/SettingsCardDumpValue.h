#pragma once

#include <QObject>
#include <QStringList>
#include <QtQmlIntegration/qqmlintegration.h>

// The settings card's rows by key, top to bottom, for the render tool and tests.
struct SettingsCardDumpValue {
    Q_GADGET
    QML_VALUE_TYPE(settingsCardDumpValue)
    Q_PROPERTY(QStringList rows MEMBER rows)

public:
    QStringList rows;
    bool operator==(const SettingsCardDumpValue&) const = default;
};
