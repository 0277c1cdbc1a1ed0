#pragma once

#include "cli/SignInProgress.h"
#include "menu/panel/MenuBody.h"
#include "ui/Follow.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

// The row that stands in for "Sign in" while a sign-in from the menu runs: a status line that
// follows the sign-in's phase (waiting for the browser until one is known), a hint, and the
// "Open again" and "Cancel" pills. Main thread only.
class SigningInRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MenuBody* body READ body WRITE setBody NOTIFY changed)
    // The phase's raw value, -1 while waiting for the browser; the status text's identity.
    Q_PROPERTY(int phase READ phase NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)

public:
    struct Texts {
        QString status;
        QString hint;
    };
    static Texts texts(const std::optional<SignInProgress>& progress);

    explicit SigningInRowModel(QObject* parent = nullptr) : QObject(parent) {}

    MenuBody* body() const { return body_; }
    void setBody(MenuBody* body);
    int phase() const { return progress_ ? progress_->raw() : -1; }
    QString status() const { return texts(progress_).status; }
    QString hint() const { return texts(progress_).hint; }

    Q_INVOKABLE void openAgain();
    Q_INVOKABLE void cancel();

signals:
    void changed();

private:
    void read();

    Follow<MenuBody> body_{this};
    std::optional<SignInProgress> progress_;
};
