#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// One tile of the other-harnesses header's stack as its view reads it: the row's tile and name,
// and its size and offset from the stack's centre.
struct OtherHarnessesTileValue {
    Q_GADGET
    QML_VALUE_TYPE(otherHarnessesTileValue)
    Q_PROPERTY(QString tile MEMBER tile)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(double size MEMBER size)
    Q_PROPERTY(double x MEMBER x)
    Q_PROPERTY(double y MEMBER y)
    Q_PROPERTY(bool shadow MEMBER shadow)

public:
    QString tile, name;
    double size = 0, x = 0, y = 0;
    bool shadow = false;
    bool operator==(const OtherHarnessesTileValue&) const = default;
};
