#pragma once

#include "charts/UsageColors.h"
#include "menu/MenuColors.h"

#include <QColor>
#include <QObject>

// The usage views' colours for QML, from the one place they are defined.
class UsagePalette : public QObject {
    Q_OBJECT
    Q_PROPERTY(QColor historyMuted MEMBER historyMuted CONSTANT)
    Q_PROPERTY(QColor budgetWarning MEMBER budgetWarning CONSTANT)
    Q_PROPERTY(QColor corvaneAccent MEMBER corvaneAccent CONSTANT)

public:
    using QObject::QObject;

private:
    QColor historyMuted = MenuColors::historyMuted;
    QColor budgetWarning = UsageColors::budgetWarning;
    QColor corvaneAccent = MenuColors::corvaneAccent;
};
