/*
 * Runs one sign-in at a time from the menu: signIn() checks that it may start, reads the policy
 * and the preset, arms the sheet's handler and hands all of it to the coroutine run(), which
 * probes for connector support, runs the login and reports the outcome. signingIn_ blocks a second
 * start until end() clears it. A retry during a sign-in only sets restart_ and cancels, and run()
 * starts the next one once the current one has wound down.
 */
#include "companion/MenuSignIn.h"

#include "cli/CLIError.h"
#include "cli/Command.h"
#include "cli/ConnectorCapabilities.h"
#include "cli/Wire.h"
#include "policy/PolicyAccess.h"
#include "policy/PolicyDenied.h"

#include <QPointer>

MenuSignIn::MenuSignIn(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    if (!services_.readPolicy)
        services_.readPolicy = [] {
            return PolicyAccess::read();
        };
    if (!services_.preset)
        services_.preset = [] {
            return SignInPreset{};
        };
    if (!services_.note)
        services_.note = &CLIError::describe;
}

std::function<void(std::optional<SignInProgress>)> MenuSignIn::progressRelay() {
    QPointer<MenuSignIn> self(this);
    return [self](std::optional<SignInProgress> progress) {
        if (!self)
            return;
        self->progress_ = progress;
        emit self->changed();
    };
}

void MenuSignIn::signIn() {
    if (!services_.locate || (services_.signedIn && services_.signedIn()) || signingIn_ ||
        (services_.quitting && services_.quitting()))
        return;
    // One snapshot serves the whole sign-in: run() checks its operation against this same copy, so
    // a policy that changes during the probe doesn't alter the sign-in under way.
    const PolicySnapshot policy = services_.readPolicy();
    if (!policy.ready()) {
        error_ = PolicyDenied::description();
        emit changed();
        return;
    }
    // Set before the service callbacks below, so a signIn() that one of them triggers returns at
    // the guard above.
    setSigningIn(true);
    error_.reset();
    if (services_.started)
        services_.started();
    HarnessRunner::Settings settings;
    settings.locate = services_.locate;
    login_ = HarnessRunner::make(settings);
    SignInPreset preset = services_.preset();
    preset.hiddenFirst = false;
    if (!preset.managed && services_.closePanel)
        services_.closePanel();
    QPointer<MenuSignIn> self(this);
    StandardError handler;
    if (services_.watch)
        handler = services_.watch(
            preset,
            [self] {
                if (self && self->services_.browserOpened)
                    self->services_.browserOpened();
            },
            progressRelay());
    std::function<void()> comeBack;
    // An unmanaged sign-in hands an empty comeBack to finish.
    if (preset.managed)
        comeBack = [self] {
            if (self && self->services_.reopenPanel)
                self->services_.reopenPanel();
        };
    emit changed();
    run(preset, policy, std::move(handler), std::move(comeBack));
}

QCoro::Task<bool> MenuSignIn::connectorLoginSupported() {
    HarnessRunner::Settings settings;
    settings.locate = services_.locate;
    settings.timeout = services_.probeTimeout;
    probe_ = HarnessRunner::make(settings);
    auto probe = probe_;
    bool supported = false;
    try {
        auto run = probe->run(Command::connectorCapabilities, {});
        const QByteArray output = co_await run;
        supported = Wire::decode<ConnectorCapabilities>(output.toStdString()).supported();
    } catch (...) {
        // Any failure of the probe, a timeout or an unreadable reply included, counts as no
        // support, so the sign-in goes on with the plain login.
        supported = false;
    }
    if (probe_ == probe)
        probe_.reset();
    co_return supported;
}

QCoro::Task<void> MenuSignIn::run(SignInPreset preset, PolicySnapshot policy, StandardError handler,
                                  std::function<void()> comeBack) {
    QPointer<MenuSignIn> self(this);
    bool usedConnectors = false;
    // After a failed connector login the next attempt skips the probe and uses the plain command;
    // a later success clears the flag, so the sign-in after that probes again.
    if (!connectorLoginFailed_) {
        auto probing = connectorLoginSupported();
        usedConnectors = co_await probing;
        if (!self)
            co_return;
    }
    QStringList vector = usedConnectors ? Command::connectorLogin : Command::login;
    if (preset.managed)
        vector = Command::managed(vector);
    const TelemetryFields fields{
        {"surface", "menu"}, {"connectors", usedConnectors}, {"managed", preset.managed}};
    std::exception_ptr failure;
    try {
        PolicyAccess::require(PolicyAccess::Operation::configure(), policy);
        // The local copy keeps the runner alive while this coroutine waits, whatever happens to
        // login_.
        auto login = login_;
        auto running = login->run(vector, {}, services_.loginTimeout, true, handler);
        co_await running;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        connectorLoginFailed_ = false;
        if (services_.succeeded)
            services_.succeeded();
        if (services_.telemetry)
            services_.telemetry(QStringLiteral("sign_in"), fields, std::nullopt);
        if (services_.finish)
            services_.finish(true, comeBack);
        // Has to come before the restart, since signIn() returns at once while signingIn_ is set.
        end();
        if (restart_) {
            restart_ = false;
            signIn();
            co_return;
        }
        if (services_.refresh)
            services_.refresh();
        if (services_.backgroundAgentWanted && services_.backgroundAgentWanted() &&
            services_.queueBackgroundAgent)
            services_.queueBackgroundAgent();
        co_return;
    }
    const std::optional<CLIError> cliError = HarnessSetup::cliError(failure);
    // A timeout sets the error but not connectorLoginFailed_, so the next attempt may still use
    // the connectors. A cancelled login leaves error_ as signIn() cleared it, and other failures
    // of a connector login switch the next attempt to the plain one.
    if (cliError && cliError->kind() == CLIError::Kind::timedOut) {
        error_ = services_.note(failure);
    } else if (!(cliError && cliError->kind() == CLIError::Kind::cancelled)) {
        error_ = services_.note(failure);
        if (usedConnectors) {
            connectorLoginFailed_ = true;
            *error_ += QStringLiteral(" Sign in again to continue without connectors.");
        }
    }
    if (services_.telemetry)
        services_.telemetry(QStringLiteral("sign_in"), fields, TelemetryFailure::of(failure));
    if (services_.finish)
        services_.finish(false, comeBack);
    end();
    if (restart_) {
        // Cleared first so that the new sign-in doesn't restart once more when it ends.
        restart_ = false;
        signIn();
    } else if (services_.refresh) {
        services_.refresh();
    }
}

void MenuSignIn::setSigningIn(bool on) {
    signingIn_ = on;
    emit signingInChanged(on);
}

void MenuSignIn::end() {
    setSigningIn(false);
    login_.reset();
    emit changed();
}

void MenuSignIn::cancelSignIn() {
    if (probe_)
        probe_->cancel();
    if (login_)
        login_->cancel();
}

void MenuSignIn::retrySignIn() {
    if (signingIn_) {
        restart_ = true;
        cancelSignIn();
    } else {
        signIn();
    }
}
