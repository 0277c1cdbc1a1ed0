#pragma once

#include "companion/PublishedField.h"

#include <QObject>
#include <QString>
#include <optional>
#include <utility>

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

public:
    const std::optional<QString>& message() const { return message_; }
    void setMessage(std::optional<QString> value) {
        outlivesRefresh_ = false;
        fromAction_ = false;
        publish(*this, Field::message, message_, std::move(value));
    }
    // A harness action's failure: the queue refreshes as soon as it is empty, and that refresh's
    // success would take the words away before anyone could read them, so they outlive it.
    void setActionMessage(QString value) {
        setMessage(std::move(value));
        outlivesRefresh_ = true;
        fromAction_ = true;
    }
    // A new attempt of the user's: an earlier action's failure no longer tells how things stand,
    // and beside the new attempt's progress it would read as its outcome.
    void retryingAction() {
        if (fromAction_)
            setMessage(std::nullopt);
    }
    // A refresh that succeeded: its own failure's words go, an action's after one refresh more.
    void refreshSucceeded() {
        if (std::exchange(outlivesRefresh_, false))
            return;
        setMessage(std::nullopt);
    }
    const std::optional<QString>& notice() const { return notice_; }
    void setNotice(std::optional<QString> value) {
        publish(*this, Field::notice, notice_, std::move(value));
    }
    const bool& confirmingSignOut() const { return confirmingSignOut_; }
    void setConfirmingSignOut(bool value) {
        publish(*this, Field::confirmingSignOut, confirmingSignOut_, std::move(value));
    }
    const bool& otherHarnessesExpanded() const { return otherHarnessesExpanded_; }
    void setOtherHarnessesExpanded(bool value) {
        publish(*this, Field::otherHarnessesExpanded, otherHarnessesExpanded_, std::move(value));
    }
    const std::optional<QString>& extensionMode() const { return extensionMode_; }
    void setExtensionMode(std::optional<QString> value) {
        publish(*this, Field::extensionMode, extensionMode_, std::move(value));
    }
    const std::optional<QString>& activeHover() const { return activeHover_; }
    void setActiveHover(std::optional<QString> value) {
        publish(*this, Field::activeHover, activeHover_, std::move(value));
    }

private:
    std::optional<QString> message_{};
    bool outlivesRefresh_ = false;
    bool fromAction_ = false;
    std::optional<QString> notice_{};
    bool confirmingSignOut_{};
    bool otherHarnessesExpanded_{};
    std::optional<QString> extensionMode_{};
    std::optional<QString> activeHover_{};
};
