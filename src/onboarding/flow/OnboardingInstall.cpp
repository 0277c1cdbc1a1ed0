/*
 * Takes the CLI from a check to ready or failed, with state_ as the one published result. begin()
 * starts an attempt, run() installs, locates and probes the CLI, and the caller calls setReady()
 * after run() returns true. Failures of run() and cannotCheck() go through fail(), which paces a
 * retry by the time begin() stored in retriedAt_.
 */
#include "onboarding/flow/OnboardingInstall.h"

#include "cli/CLIAdvice.h"
#include "cli/CLIError.h"
#include "onboarding/flow/OnboardingAgents.h"
#include "onboarding/flow/OnboardingFailure.h"
#include "policy/PolicyAccess.h"
#include "setup/HarnessSetup.h"

#include <QPointer>

OnboardingInstall::OnboardingInstall(OnboardingContext& context, OnboardingAgents& agents,
                                     QObject* parent)
    : QObject(parent), context_(context), agents_(agents) {}

bool OnboardingInstall::begin() {
    if (!PolicyAccess::read().ready()) {
        publish(*this, Field::state, state_, State::failed(PolicyDenied::description()));
        return false;
    }
    // The old state is read before it is replaced: after a failure with message "x", the new state
    // is checking, with "x" kept and retrying set. A first try carries no message.
    publish(*this, Field::state, state_, State::checking().retry(state_));
    if (state_.retrying)
        retriedAt_ = context_.monotonic();
    return true;
}

// The state is taken by value, so it outlives the pause. On a first try there is no pause and the
// failure is published at once.
QCoro::Task<void> OnboardingInstall::fail(State failed) {
    QPointer<OnboardingInstall> self(this);
    // A retry that fails again at once would show no sign of having run at all.
    if (state_.retrying) {
        auto pause = context_.lookBusySince(retriedAt_);
        co_await pause;
        if (!self)
            co_return;
    }
    publish(*this, Field::state, state_, std::move(failed));
}

void OnboardingInstall::setReady() {
    publish(*this, Field::state, state_, State::ready());
}

QCoro::Task<void> OnboardingInstall::cannotCheck(std::exception_ptr error) {
    auto failing = fail(State::failed(OnboardingFailure::describe(error)));
    co_await failing;
}

QCoro::Task<bool> OnboardingInstall::run(bool updating) {
    QPointer<OnboardingInstall> self(this);
    TelemetryFields fields{{QStringLiteral("surface"), "onboarding"},
                           {QStringLiteral("updating"), updating}};
    // Ends before any installing state is shown. Without a located CLI the advice names plain
    // "pelm".
    if (!context_.canInstall()) {
        // The installer would only refuse: the page says what the user can do instead.
        fields.insert_or_assign(QStringLiteral("reason"), "no_installer");
        context_.recordResult(
            QStringLiteral("cli_install"), fields,
            std::make_exception_ptr(updating ? CLIError::outdated() : CLIError::missing()));
        const QString found = context_.resolved ? context_.resolved->path : QStringLiteral("pelm");
        const CLIAdvice::Words outdated = CLIAdvice::outdated(found, {}, QStringLiteral("Retry"));
        auto failing =
            fail(updating ? State::failed(outdated.problem + QLatin1Char(' ') + outdated.help)
                          : State::missingCLI());
        co_await failing;
        co_return false;
    }
    // Keeps the retry mark that begin() set, so the time since retriedAt_ spans both the check and
    // the install.
    publish(*this, Field::state, state_, State::installing(updating).retry(state_));
    auto installing = context_.runInstaller(updating);
    // An empty result means the installer succeeded.
    const std::optional<std::exception_ptr> error = co_await installing;
    if (!self)
        co_return false;
    if (error) {
        const auto cli = HarnessSetup::cliError(*error);
        // Cancelling is not a failure, so nothing is recorded or published.
        if (cli && cli->kind() == CLIError::Kind::cancelled)
            co_return false;
        context_.recordResult(QStringLiteral("cli_install"), fields, *error);
        auto failing = fail(State::failed(OnboardingFailure::describe(*error)));
        co_await failing;
        co_return false;
    }
    std::optional<ResolvedCLI> found;
    try {
        auto locating = context_.locate(true);
        found = co_await locating;
    } catch (...) {
    }
    if (!self)
        co_return false;
    if (!found) {
        fields.insert_or_assign(QStringLiteral("reason"), "not_found");
        context_.recordResult(QStringLiteral("cli_install"), fields,
                              std::make_exception_ptr(CLIError::missing()));
        auto failing =
            fail(State::failed(QStringLiteral("The installer finished, but pelm isn't in "
                                              "~/.local/bin. Retry, or install it in Terminal.")));
        co_await failing;
        co_return false;
    }
    auto probing = agents_.probe();
    const bool usable = co_await probing;
    if (!self)
        co_return false;
    // The result is recorded here, but state_ is left for the caller to mark ready.
    if (usable) {
        context_.recordResult(QStringLiteral("cli_install"), fields, nullptr);
        co_return true;
    }
    fields.insert_or_assign(QStringLiteral("reason"), "still_outdated");
    // Recorded before fail(), which may pause for a retry and find the object gone afterwards.
    context_.recordResult(QStringLiteral("cli_install"), fields,
                          std::make_exception_ptr(CLIError::outdated()));
    auto failing =
        fail(State::failed(QStringLiteral("The Pelm CLI at ") + found->path +
                           QStringLiteral(" is still too old for this app. Run `pelm update`, "
                                          "then retry.")));
    co_await failing;
    // Nothing of the object is touched after fail() returns, so no further QPointer test is
    // needed.
    co_return false;
}
