#pragma once

#include "companion/PublishedField.h"

#include <QObject>
#include <QString>
#include <optional>

// What the panel shows beside the figures: the last message of a refresh, an action or a
// command, the standing notice, and the transient states of its rows (the sign-out
// confirmation, the open group of other agents, the side card's mode, the row under the
// pointer). Written by the refresh, the harness actions, the commands and the panel itself.
class PanelState : public QObject {
    Q_OBJECT

public:
    enum class Field {
        message,
        notice,
        confirmingSignOut,
        otherHarnessesExpanded,
        extensionMode,
        activeHover,
    };
    Q_ENUM(Field)

    using QObject::QObject;

    QString messageText() const { return message_.value_or(QString()); }

signals:
    void changed(PanelState::Field field);

    CORVANE_FIELD(std::optional<QString>, message, Message)
    CORVANE_FIELD(std::optional<QString>, notice, Notice)
    CORVANE_FIELD(bool, confirmingSignOut, ConfirmingSignOut)
    CORVANE_FIELD(bool, otherHarnessesExpanded, OtherHarnessesExpanded)
    CORVANE_FIELD(std::optional<QString>, extensionMode, ExtensionMode)
    CORVANE_FIELD(std::optional<QString>, activeHover, ActiveHover)
};
