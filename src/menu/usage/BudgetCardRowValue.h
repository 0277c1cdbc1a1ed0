#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// One row of the budget card's grid as its view reads it.
struct BudgetCardRowValue {
    Q_GADGET
    QML_VALUE_TYPE(budgetCardRowValue)
    // "value", "title", "spent", "separator" or "note".
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(bool warning MEMBER warning)
    // Empty without a note.
    Q_PROPERTY(QString syncNote MEMBER syncNote)

public:
    QString kind = QStringLiteral("value");
    QString label, value;
    bool warning = false;
    QString syncNote;
    bool operator==(const BudgetCardRowValue&) const = default;
};
