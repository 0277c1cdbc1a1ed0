/*
 * Finds out whether the CLI lacks commands the setup needs, and replaces it or looks for a newer
 * one. missingCommands() compares the help texts of the command groups with the required list.
 * run() uses the installer where the build can install and checkAgain() otherwise. Either success
 * resets the state and the outdated flag, while a failure leaves the flag as it was.
 */
#include "onboarding/flow/OnboardingCLIUpdate.h"

#include "cli/CLIAdvice.h"
#include "cli/CLICapabilities.h"
#include "cli/CLIError.h"
#include "cli/Command.h"
#include "onboarding/flow/OnboardingFailure.h"
#include "onboarding/flow/OnboardingInstall.h"
#include "setup/HarnessSetup.h"

#include <QPointer>
#include <map>
#include <vector>

OnboardingCLIUpdate::OnboardingCLIUpdate(OnboardingContext& context, QObject* parent)
    : QObject(parent), context_(context) {}

QCoro::Task<QStringList> OnboardingCLIUpdate::missingCommands() {
    QPointer<OnboardingCLIUpdate> self(this);
    // One help read per group, all at once.
    std::vector<QString> groups;
    // reads[i] answers for groups[i], so the two vectors must grow together. The tasks are already
    // running when the loop below collects them.
    std::vector<QCoro::Task<QByteArray>> reads;
    for (const CLICapabilities::Group& group : CLICapabilities::required()) {
        groups.push_back(group.group);
        reads.push_back(context_.read(Command::help(group.group), 20));
    }
    std::map<QString, QString> texts;
    for (std::size_t i = 0; i < reads.size(); ++i) {
        try {
            // A read that fails or comes back empty just leaves its group out of texts, and the
            // remaining groups are still read.
            const QByteArray output = co_await reads[i];
            const QString text = QString::fromUtf8(output);
            if (!text.isEmpty())
                texts[groups[i]] = text;
        } catch (...) {
        }
    }
    // With no help text at all nothing can be judged; the empty list then means that nothing is
    // known to be missing, not that every command was seen.
    if (!self || texts.empty())
        co_return {};
    // The first word of an entry is its group: an entry "configure list" is kept only if the help
    // of configure was read.
    QStringList missing;
    for (const QString& entry : CLICapabilities::missing(texts))
        if (texts.count(entry.section(QLatin1Char(' '), 0, 0)))
            missing.append(entry);
    co_return missing;
}

QCoro::Task<bool> OnboardingCLIUpdate::run() {
    QPointer<OnboardingCLIUpdate> self(this);
    publish(*this, Field::state, state_, State{Case::working, {}});
    const TelemetryFields fields{{QStringLiteral("surface"), "onboarding"},
                                 {QStringLiteral("updating"), true},
                                 {QStringLiteral("requested"), true}};
    if (!context_.canInstall()) {
        auto checking = checkAgain();
        // On false the failed state has already been published by checkAgain(), unless the object
        // is gone.
        if (!co_await checking || !self)
            co_return false;
        publish(*this, Field::state, state_, State{});
        publish(*this, Field::outdated, outdated_, false);
        co_return true;
    }
    auto installing = context_.runInstaller(true);
    const std::optional<std::exception_ptr> error = co_await installing;
    if (!self)
        co_return false;
    if (error) {
        const auto cli = HarnessSetup::cliError(*error);
        // A cancelled install returns to the initial state with no message and no telemetry.
        if (cli && cli->kind() == CLIError::Kind::cancelled) {
            publish(*this, Field::state, state_, State{});
            co_return false;
        }
        publish(*this, Field::state, state_,
                State{Case::failed, OnboardingFailure::describe(*error)});
        context_.recordResult(QStringLiteral("cli_install"), fields, *error);
        co_return false;
    }
    // Dropped before the signals below, so a listener reacting to them does not find the CLI
    // located before the update.
    context_.resolved.reset();
    publish(*this, Field::state, state_, State{});
    publish(*this, Field::outdated, outdated_, false);
    context_.recordResult(QStringLiteral("cli_install"), fields, nullptr);
    co_return true;
}

QCoro::Task<bool> OnboardingCLIUpdate::checkAgain() {
    QPointer<OnboardingCLIUpdate> self(this);
    // Taken before locating, so that the pause further down is given the start of the whole check.
    const SteadyTime started = context_.monotonic();
    // The user may have updated it, or installed a newer one elsewhere on the search path.
    try {
        auto locating = context_.locate(true);
        co_await locating;
    } catch (...) {
    }
    // context_ is reached through this object, which may be destroyed during a wait, so self is
    // tested after each one.
    if (!self)
        co_return false;
    auto reading = missingCommands();
    const QStringList missing = co_await reading;
    if (!self)
        co_return false;
    auto pause = context_.lookBusySince(started);
    co_await pause;
    if (!self)
        co_return false;
    if (missing.isEmpty())
        co_return true;
    const TelemetryFields fields{{QStringLiteral("surface"), "onboarding"},
                                 {QStringLiteral("updating"), true},
                                 {QStringLiteral("requested"), true},
                                 {QStringLiteral("reason"), "no_installer"}};
    context_.recordResult(QStringLiteral("cli_install"), fields,
                          std::make_exception_ptr(CLIError::outdated()));
    // Without a located CLI the advice names the bare command instead of a path.
    const QString path = context_.resolved ? context_.resolved->path : QStringLiteral("pelm");
    publish(*this, Field::state, state_,
            State{Case::failed, CLIAdvice::outdated(path, {}, {}).problem});
    co_return false;
}
