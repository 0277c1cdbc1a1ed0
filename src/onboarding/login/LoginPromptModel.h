#pragma once

#include "onboarding/OnboardingServices.h"
#include "onboarding/login/LoginButtonValue.h"
#include "onboarding/login/LoginPrompt.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <functional>
#include <optional>

// One shown start-at-login prompt or note: its state and what it shows in it. Turning launch at
// login on runs on the main thread, as the login item's own calls do. Main thread only.
class LoginPromptModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the prompt")
    Q_PROPERTY(QString noticeTitle READ noticeTitle NOTIFY changed)
    Q_PROPERTY(QString noticeBody READ noticeBody NOTIFY changed)
    Q_PROPERTY(QString askTitle READ askTitle NOTIFY changed)
    Q_PROPERTY(QString askBody READ askBody NOTIFY changed)
    // Left to right.
    Q_PROPERTY(QList<LoginButtonValue> buttons READ buttons NOTIFY changed)

public:
    using State = LoginPrompt::State;
    // Throws std::exception when launch at login could not be turned on.
    using Enable = std::function<OnboardingServices::LoginOutcome()>;

    LoginPromptModel(Enable enable, std::function<void()> openSettings,
                     std::optional<Genie::Notice> notice, bool asksLogin,
                     QObject* parent = nullptr);

    State state() const { return state_; }
    const LoginPrompt::Content& content() const { return content_; }
    QString noticeTitle() const { return content_.noticeTitle; }
    QString noticeBody() const { return content_.noticeBody; }
    QString askTitle() const { return content_.askTitle; }
    QString askBody() const { return content_.askBody; }
    QList<LoginButtonValue> buttons() const;

    // Turns launch at login on: the surface goes away when it is on, else it says why not.
    void start();
    // A button of the row was pressed; a busy one takes no press.
    Q_INVOKABLE void press(int index);
    // Escape: the surface goes away as with "Not now" or "OK".
    Q_INVOKABLE void dismiss() { close(); }

    // Dismisses the surface; the surface sets it.
    std::function<void()> close = [] {
    };

signals:
    void changed();

private:
    void set(State state, QString failure = {});

    Enable enable_;
    std::function<void()> openSettings_;
    std::optional<Genie::Notice> notice_;
    bool asksLogin_;
    State state_ = State::idle;
    LoginPrompt::Content content_;
};
