#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

// The kinds of the budget card's rows, named for its view to compare.
namespace BudgetCardRowKinds {
Q_NAMESPACE
QML_ELEMENT
enum class Kind { Value, Title, Spent, Separator, Note };
Q_ENUM_NS(Kind)
} // namespace BudgetCardRowKinds

// One row of the budget card's grid, read by its view as it is.
struct BudgetCardRow {
    Q_GADGET
    QML_VALUE_TYPE(budgetCardRow)
    // A BudgetCardRowKinds.Kind, as an int: QML's compiled bindings read a value type's enum
    // properties only so.
    Q_PROPERTY(int kind READ kindValue)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(bool warning MEMBER warning)
    // Empty without a note.
    Q_PROPERTY(QString syncNote READ syncNoteText)

public:
    using Kind = BudgetCardRowKinds::Kind;
    Kind kind = Kind::Value;
    QString label;
    // The value of value and spent rows, the detail of a title row.
    QString value;
    bool warning = false;
    // Spent rows with a pending part of a dollar or more: "Includes ~$12 syncing from
    // Corvane", shown from the info glyph beside "Spent".
    std::optional<QString> syncNote;

    int kindValue() const { return int(kind); }
    QString syncNoteText() const { return syncNote.value_or(QString()); }
    bool operator==(const BudgetCardRow&) const = default;
};
