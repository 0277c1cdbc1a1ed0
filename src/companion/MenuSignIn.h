#pragma once

#include "cli/SignInPreset.h"
#include "cli/SignInProgress.h"
#include "policy/PolicySnapshot.h"
#include "setup/HarnessRunner.h"
#include "telemetry/TelemetryFailure.h"
#include "telemetry/TelemetryValue.h"

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>

// The menu's sign-in: the CLI's interactive login (with the connectors when the CLI offers
// them), its progress, cancel and retry, and the background agent switched on afterwards.
// Main thread only; what it needs of the panel, the sign-in sheet and the queue comes in.
class MenuSignIn : public QObject {
    Q_OBJECT

public:
    using StandardError = std::function<void(const QString&)>;

    struct Services {
        // The CLI the sign-in runs; none: there is nothing to sign in with and signIn() does
        // nothing (the onboarding's preview).
        HarnessRunner::Locate locate;
        std::function<bool()> signedIn;
        std::function<bool()> quitting;
        std::function<PolicySnapshot()> readPolicy; // default PolicyAccess::read
        std::function<SignInPreset()> preset;       // loaded afresh, hiddenFirst already off
        std::function<void()> closePanel;           // before a sign-in the CLI opens itself
        // The sheet: for a managed preset, arms it and returns the handler of the CLI's
        // standard error; none otherwise.
        std::function<StandardError(const SignInPreset&, std::function<void()> onOpenBrowser,
                                    std::function<void(std::optional<SignInProgress>)> onProgress)>
            watch;
        std::function<void(bool succeeded, std::function<void()> comeBack)> finish;
        std::function<void()> browserOpened; // clears the panel's transient state and closes it
        std::function<void()> reopenPanel;   // after a managed sign-in
        std::function<void()> started;       // a new revision, sign-out error cleared
        std::function<void()> succeeded;     // before the refresh that reads the new account
        std::function<void()> refresh;
        std::function<bool()> backgroundAgentWanted;
        std::function<void()> queueBackgroundAgent;
        std::function<QString(const std::exception_ptr&)> note;
        std::function<void(const QString&, const TelemetryFields&,
                           const std::optional<TelemetryFailure>&)>
            telemetry; // held until identified
        std::chrono::milliseconds loginTimeout{std::chrono::seconds(190)};
        std::chrono::milliseconds probeTimeout{std::chrono::seconds(20)};
    };

    explicit MenuSignIn(Services services, QObject* parent = nullptr);

    bool signingIn() const { return signingIn_; }
    const std::optional<QString>& signInError() const { return error_; }
    const std::optional<SignInProgress>& signInProgress() const { return progress_; }
    bool connectorLoginFailed() const { return connectorLoginFailed_; }

    void signIn();
    void cancelSignIn();
    void retrySignIn();
    // The callback that feeds the sign-in's phase from the sign-in sheet; it holds this weakly.
    std::function<void(std::optional<SignInProgress>)> progressRelay();

signals:
    void changed();
    // As soon as signingIn() turns, before anything it runs.
    void signingInChanged(bool signingIn);

private:
    QCoro::Task<void> run(SignInPreset preset, PolicySnapshot policy, StandardError handler,
                          std::function<void()> comeBack);
    QCoro::Task<bool> connectorLoginSupported();
    void end();
    void setSigningIn(bool on);

    Services services_;
    bool signingIn_ = false;
    std::optional<QString> error_;
    std::optional<SignInProgress> progress_;
    bool connectorLoginFailed_ = false;
    bool restart_ = false;
    std::shared_ptr<HarnessRunner> login_;
    std::shared_ptr<HarnessRunner> probe_;
};
