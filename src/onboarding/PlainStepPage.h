#pragma once

#include "onboarding/OnboardingPage.h"

#include <QString>
#include <QStringList>

// The sign-in and agent steps shown plainly: a title, what the flow is doing and the one action
// that moves it on, so the whole flow can be walked before those pages have their own look.
class PlainStepPage : public OnboardingPage {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QStringList lines READ lines NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(bool noteIsProblem READ noteIsProblem NOTIFY changed)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)

public:
    // What the page shows in the flow's state; pure over the model.
    struct Content {
        QString title;
        QString subtitle;
        QStringList lines;
        QString note;
        bool noteIsProblem = false;
        QString primaryTitle;
        bool busy = false;
        bool ready = true; // the action can be taken
        enum class Action {
            none,
            continueAsAccount,
            signIn,
            updateCLI,
            continueWithKeys,
            finishProgress,
            finishRestarts,
            setUp,
        };
        Action action = Action::none;
        bool operator==(const Content&) const = default;
    };
    static Content make(const OnboardingModel& model);

    using OnboardingPage::OnboardingPage;

    QString title() const { return content().title; }
    QString subtitle() const { return content().subtitle; }
    QStringList lines() const { return content().lines; }
    QString note() const { return content().note; }
    bool noteIsProblem() const { return content().noteIsProblem; }
    QString primaryTitle() const { return content().primaryTitle; }
    bool busy() const { return content().busy; }
    bool ready() const { return content().ready; }
    Q_INVOKABLE void primary();

private:
    Content content() const;
};
