#pragma once

#include "onboarding/OnboardingModel.h"
#include "onboarding/window/OnboardingPageModel.h"

#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

// "Update the Pelm CLI": shown while the installed CLI is too old for the setup; the update runs
// in the app, or in a terminal after an in-app update failed, or the step is skipped. A build
// that cannot install says how to update it and looks again instead.
class UpdateCLIPageModel : public OnboardingPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString failure READ failure NOTIFY changed)
    Q_PROPERTY(QString help READ help NOTIFY changed)
    Q_PROPERTY(bool terminal READ terminal NOTIFY changed)
    Q_PROPERTY(bool skipEnabled READ skipEnabled NOTIFY changed)
    // What "Update in Terminal" answered (a managed install refuses it there).
    Q_PROPERTY(QString notice READ notice NOTIFY changed)

public:
    struct State {
        OnboardingCLIUpdate::State update;
        // Whether this build can install; else the CLI's path and the maker's website (host).
        bool canInstall = true;
        QString cli;
        QString website;
    };
    struct Content {
        QString subtitle;
        QString primaryTitle;
        bool busy = false;
        // Shown with "Update in Terminal" where the build can install; else what to do.
        std::optional<QString> failure;
        QString help;
        bool terminal = false;
        bool skipEnabled = true;
        bool operator==(const Content&) const = default;
    };
    static Content make(const State& state);
    static State state(const OnboardingModel& model);

    using OnboardingPageModel::OnboardingPageModel;

    QString subtitle() const { return content().subtitle; }
    QString primaryTitle() const { return content().primaryTitle; }
    bool busy() const { return content().busy; }
    bool failed() const { return content().failure.has_value(); }
    QString failure() const { return content().failure.value_or(QString()); }
    QString help() const { return content().help; }
    bool terminal() const { return content().terminal; }
    bool skipEnabled() const { return content().skipEnabled; }
    QString notice() const;

    Q_INVOKABLE void update();
    Q_INVOKABLE void updateInTerminal();
    Q_INVOKABLE void skip();

private:
    Content content() const;
};
