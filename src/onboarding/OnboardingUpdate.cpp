/*
 * Reads the help of the CLI's required command groups to find what the installed CLI lacks, and
 * runs the installer when an update is asked for. updateCLI() turns away a second start and
 * publishes the working state, then updateTask() awaits the installer and publishes how it ended.
 * After a success, state gathered with the old CLI is dropped before the harnesses are loaded
 * again. The model can be destroyed while a coroutine waits, so both coroutines hold a QPointer
 * and test it after waiting.
 */
#include "cli/CLICapabilities.h"
#include "cli/CLIError.h"
#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "onboarding/OnboardingModel.h"

#include <QPointer>

// The CLI's capability check on the agent step and the update it offers.

QCoro::Task<QStringList> OnboardingModel::missingCommands() {
    QPointer<OnboardingModel> self(this);
    // One help read per group, all at once.
    std::vector<QString> groups;
    // QCoro tasks start when they are created, so filling this vector sets the reads going
    // together and the awaits below merely collect them in order.
    std::vector<QCoro::Task<QByteArray>> reads;
    for (const CLICapabilities::Group& group : CLICapabilities::required()) {
        groups.push_back(group.group);
        reads.push_back(read(Command::help(group.group), 20));
    }
    std::map<QString, QString> texts;
    for (std::size_t i = 0; i < reads.size(); ++i) {
        try {
            const QByteArray output = co_await reads[i];
            const QString text = QString::fromUtf8(output);
            if (!text.isEmpty())
                texts[groups[i]] = text;
        } catch (...) {
        }
    }
    if (!self || texts.empty())
        co_return {};
    // A group whose help could not be read never counts as missing.
    QStringList missing;
    // The first word of an entry is its group: for an entry "keys list" the lookup is "keys".
    for (const QString& entry : CLICapabilities::missing(texts))
        if (texts.count(entry.section(QLatin1Char(' '), 0, 0)))
            missing.append(entry);
    co_return missing;
}

void OnboardingModel::sendToUpdate() {
    publish(Field::setup, setup_, Setup{});
    publish(Field::cliOutdated, cliOutdated_, true);
    publish(Field::showProgress, showProgress_, false);
    publish(Field::askingKey, askingKey_, false);
}

void OnboardingModel::updateCLI() {
    if (cliUpdate_.is(CLIUpdateCase::working) || setup_.is(SetupCase::running) ||
        settingUpConnectors_)
        return;
    // Published before the task starts, so that a second call meets the working state and returns.
    publish(Field::cliUpdate, cliUpdate_, CLIUpdate{CLIUpdateCase::working, {}});
    updateTask();
}

QCoro::Task<void> OnboardingModel::updateTask() {
    QPointer<OnboardingModel> self(this);
    const TelemetryFields fields{{QStringLiteral("surface"), "onboarding"},
                                 {QStringLiteral("updating"), true},
                                 {QStringLiteral("requested"), true}};
    auto installing = runInstaller(true);
    const std::optional<std::exception_ptr> error = co_await installing;
    if (!self)
        co_return;
    if (error) {
        const auto cli = cliErrorOf(*error);
        // A cancelled install goes back to the default state without a message and is not recorded
        // as a result.
        if (cli && cli->kind() == CLIError::Kind::cancelled) {
            publish(Field::cliUpdate, cliUpdate_, CLIUpdate{});
            co_return;
        }
        publish(Field::cliUpdate, cliUpdate_,
                CLIUpdate{CLIUpdateCase::failed, CLIError::describe(*error)});
        recordResult(QStringLiteral("cli_install"), fields, *error);
        co_return;
    }
    context_.resolved.reset();
    publish(Field::cliUpdate, cliUpdate_, CLIUpdate{});
    publish(Field::cliOutdated, cliOutdated_, false);
    // Cancelled before the catalog is emptied, so that a load begun with the old CLI does not fill
    // it again.
    if (catalogTask_) {
        catalogTask_->cancel();
        catalogTask_.reset();
    }
    publish(Field::catalog, catalog_, std::vector<CatalogConnector>{});
    publish(Field::catalogLoad, catalogLoad_, CatalogLoad{});
    catalogSupported_.reset();
    publish(Field::harnessesLoaded, harnessesLoaded_, false);
    publish(Field::setup, setup_, Setup{});
    publish(Field::results, results_, std::map<QString, bool>{});
    reloadHarnesses();
    recordResult(QStringLiteral("cli_install"), fields, nullptr);
}
