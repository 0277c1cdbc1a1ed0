#pragma once

#include "menu/panel/MenuBodyElementValue.h"

#include <QList>
#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

// The panel body's column as words and values, for the render tool and tests.
struct MenuBodyColumnValue {
    Q_GADGET
    QML_VALUE_TYPE(menuBodyColumnValue)
    Q_PROPERTY(double top MEMBER top)
    Q_PROPERTY(QList<MenuBodyElementValue> elements MEMBER elements)

public:
    double top = 0;
    QList<MenuBodyElementValue> elements;
    bool operator==(const MenuBodyColumnValue&) const = default;
};
