#pragma once

#include "menu/panel/MenuBodyElementInfoValue.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// One row of the panel's body as words and values (MenuBodyLayout's element).
struct MenuBodyElementValue {
    Q_GADGET
    QML_VALUE_TYPE(menuBodyElementValue)
    Q_PROPERTY(QString key MEMBER key)
    // A MenuBodyLayout.Kind, as an int: QML's compiled bindings read a value type's enum
    // properties only so.
    Q_PROPERTY(int kind MEMBER kind)
    Q_PROPERTY(double above MEMBER above)
    Q_PROPERTY(double below MEMBER below)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(int count MEMBER count)
    // "missing", "outdated" or "".
    Q_PROPERTY(QString problem MEMBER problem)
    Q_PROPERTY(bool shortcut MEMBER shortcut)
    Q_PROPERTY(MenuBodyElementInfoValue info MEMBER info)

public:
    QString key;
    int kind = 0;
    double above = 0, below = 0;
    QString text;
    int count = 0;
    QString problem;
    bool shortcut = false;
    MenuBodyElementInfoValue info;
    bool operator==(const MenuBodyElementValue&) const = default;
};
