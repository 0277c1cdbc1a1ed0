/*
 * Opens and closes the model picker of a harness, fills the workload editor and saves its draft
 * through the CLI. The option reads share optionReads_, where a reader key such as "workload:"
 * plus the id keeps a second read of the same thing from starting while one runs. Results and
 * error texts go into workloads_, with errors filed under the id or name of what failed. A save
 * runs as a detached coroutine and ends by choosing the new workload's model or by reading the
 * harness's workload list again.
 */
#include "cli/BenchmarkOptions.h"
#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "cli/ModelLabel.h"
#include "cli/VivizavovoOptions.h"
#include "cli/Wire.h"
#include "companion/Companion.h"
#include "companion/KeyedRead.h"

#include <QPointer>

// The model picker of one harness and its workload settings, the workload editor's option reads
// and its save, and the texts with which a harness row names what the harness uses.

namespace {
const QString globalSettings = QStringLiteral("global_settings");
// Counts places in the list, not reads: of 12 workloads the indexes 0 to 7 are looked at, and one
// that is skipped there is not made up for by a later one.
constexpr std::size_t prefetchLimit = 8;
} // namespace

void Companion::openModels(const QString& harness) {
    harnessActions_->dismissConfirmation();
    const QString mode = QStringLiteral("model:") + harness;
    // Opening the picker that is already open closes it. The mode holds the harness name, so
    // opening another harness's picker switches to that one instead.
    if (panel_->extensionMode() == mode) {
        panel_->setExtensionMode(std::nullopt);
        return;
    }
    panel_->setExtensionMode(mode);
    services_.telemetry->count(QStringLiteral("models_opened"));
    // The search text, tab and expanded card are one state for the pickers of all harnesses, so
    // what was left from the last one is reset here.
    workloads_->setSearchText(QString());
    workloads_->setModelPickerTab(ModelPickerTab::workloads);
    workloads_->setExpandedWorkload(std::nullopt);
    if (modelCatalogs_->pickerErrors().count(harness))
        modelCatalogs_->setPickerError(harness, std::nullopt);
    modelCatalogs_->loadModels(harness, false);
    if (choosesWorkloads(harness))
        loadStrategies(harness, true);
}

// The flag tells whether the set is the harness's own. Without one, the first stored set of
// another harness is lent in its unconfirmed form with false; with no set stored at all there is
// nothing to return.
std::optional<std::pair<StrategySet, bool>> Companion::workloadSet(const QString& harness) const {
    if (auto own = workloads_->strategySets().find(harness);
        own != workloads_->strategySets().end())
        return std::pair{own->second, true};
    if (!workloads_->strategySets().empty())
        return std::pair{workloads_->strategySets().begin()->second.unconfirmed(), false};
    return std::nullopt;
}

void Companion::prefetchWorkloadDetails(const StrategySet& set) {
    const std::vector<StrategyChoice> workloads = set.workloads();
    for (std::size_t i = 0; i < workloads.size() && i < prefetchLimit; ++i) {
        const StrategyChoice& choice = workloads[i];
        // Company workloads and those whose detail is already stored are passed over, so reading
        // the list again does not repeat these reads.
        if (!choice.isCompany() && !workloads_->workloadDetails().count(choice.id()))
            loadWorkloadDetail(choice, true);
    }
}

// The error text of a failed option or detail read.
QString Companion::readFailure(const std::exception_ptr& error, const QString& outdated) {
    // An outdated CLI gets the caller's text, which says what an update would make possible; other
    // errors get the gateway's own note.
    return CLIGateway::isOutdated(error) ? outdated : gateway_->note(error);
}

void Companion::loadWorkloadDetail(const StrategyChoice& choice, bool quiet) {
    if (!gateway_->canRun() || choice.kind == globalSettings)
        return;
    const QString id = choice.id();
    const QString reader = QStringLiteral("workload:") + id;
    if (optionReads_->running(reader))
        return;
    // A quiet read leaves an error on display until there is a result; a read the user asked for
    // clears it at the start.
    if (!quiet && workloads_->workloadErrors().count(id))
        workloads_->changeWorkloadErrors([&](auto& map) { map.erase(id); });
    ReadRun run{.arguments = Command::workload(id, choice.isCompany()), .background = quiet};
    optionReads_->start(this, reader, std::move(run), [this, id, quiet](const ReadReply& reply) {
        if (reply.bytes() && !reply.current)
            return; // another account's detail
        ValueOrError<WorkloadDetail> detail = reply.decode<WorkloadDetail>();
        if (detail.ok()) {
            // publish refers to locals of this callback, so the animate hook has to call it before
            // it returns.
            const auto publish = [&] {
                workloads_->changeWorkloadDetails(
                    [&](auto& map) { map.insert_or_assign(id, detail.value()); });
            };
            // The card the detail fills grows with the panel's spring.
            if (hooks_.animate)
                hooks_.animate(publish);
            else
                publish();
        } else if (!(quiet && workloads_->workloadDetails().count(id))) {
            // Reached by a read that was not quiet, or by a quiet one with no stored detail to
            // fall back on. A quiet failure with a stored detail changes nothing, and the old
            // detail stays on show.
            const QString text =
                readFailure(detail.error(),
                            QStringLiteral("Update the Pelm CLI to see workload settings here."));
            workloads_->changeWorkloadErrors([&](auto& map) { map.insert_or_assign(id, text); });
        }
    });
}

// Reads the efficient models that go with one capable model and keeps them by that model, so each
// choice is read once. Without a choice the key is an empty string, which has an entry of its own.
void Companion::loadVivizavovoModels(const std::optional<QString>& capable) {
    const QString key = capable.value_or(QString());
    const QString reader = QStringLiteral("vivizavovo:") + key;
    if (!gateway_->canRun() || workloads_->vivizavovoEfficient().count(key) ||
        optionReads_->running(reader))
        return;
    ReadRun run{.arguments = Command::vivizavovoModels(key)};
    optionReads_->start(this, reader, std::move(run), [this, key](const ReadReply& reply) {
        // One error entry serves the reads of all capable models: a success for any of them clears
        // it below.
        const QString errorKey = QStringLiteral("vivizavovo");
        ValueOrError<VivizavovoOptions> options = reply.decode<VivizavovoOptions>();
        if (!options.ok()) {
            const QString text = readFailure(
                options.error(),
                QStringLiteral("Update the Pelm CLI to choose Vivizavovo models here."));
            workloads_->changeWorkloadErrors(
                [&](auto& map) { map.insert_or_assign(errorKey, text); });
            return;
        }
        // The capable list is taken from the first reply that succeeds; later replies add only
        // their efficient models.
        if (!workloads_->vivizavovoCapable())
            workloads_->setVivizavovoCapable(std::optional(options.value().capable()));
        workloads_->changeVivizavovoEfficient(
            [&](auto& map) { map.insert_or_assign(key, options.value().efficient()); });
        if (workloads_->workloadErrors().count(errorKey))
            workloads_->changeWorkloadErrors([&](auto& map) { map.erase(errorKey); });
    });
}

void Companion::loadBenchmarks() {
    const QString reader = QStringLiteral("benchmarks");
    // Options once stored are not read again, while a failed read stores none and so can be
    // repeated.
    if (!gateway_->canRun() || workloads_->benchmarkOptions() || optionReads_->running(reader))
        return;
    ReadRun run{.arguments = Command::workloadBenchmarks};
    optionReads_->start(this, reader, std::move(run), [this](const ReadReply& reply) {
        ValueOrError<BenchmarkOptions> options = reply.decode<BenchmarkOptions>();
        if (options.ok()) {
            workloads_->setBenchmarkOptions(std::optional(options.value()));
            return;
        }
        const QString text = readFailure(
            options.error(), QStringLiteral("Update the Pelm CLI to choose benchmarks here."));
        workloads_->changeWorkloadErrors(
            [&](auto& map) { map.insert_or_assign(QStringLiteral("benchmarks"), text); });
    });
}

// Creates a workload, or changes the one in editing. A call while another save runs, while the app
// quits or while the CLI can't run does nothing, and saved is then not called. saved runs only
// after the reply was decoded and its detail stored.
void Companion::saveWorkload(const QString& harness, const WorkloadDraft& draft,
                             const std::optional<WorkloadDetail>& editing,
                             std::function<void()> saved) {
    if (!gateway_->canRun() || quitting_ || workloads_->savingWorkload())
        return;
    // A new workload has no id yet, so its errors are filed under "new".
    const QString errorKey = editing ? editing->id : QStringLiteral("new");
    workloads_->setSavingWorkload(true);
    if (workloads_->workloadErrors().count(errorKey))
        workloads_->changeWorkloadErrors([&](auto& map) { map.erase(errorKey); });
    auto worker = gateway_->newReader(QStringLiteral("workload-save"));
    QStringList command =
        editing ? Command::editWorkload(editing->id, draft) : Command::createWorkload(draft);
    // The lambda captures nothing and takes all it needs as parameters by value. Those are copied
    // into the coroutine's frame and outlive this call, whereas captures would go with the lambda
    // object when saveWorkload returns.
    auto save = [](QPointer<Companion> self, QString harness, QStringList command, bool created,
                   QString errorKey, std::function<void()> saved,
                   std::shared_ptr<CLIWorker> worker) -> QCoro::Task<void> {
        auto run = self->gateway_->attempt(command, worker, 60);
        ValueOrError<QByteArray> ran = co_await run;
        std::exception_ptr error = ran.error();
        // The model may have been destroyed during the await, so no member is touched before this
        // check.
        if (!self)
            co_return;
        if (ran.ok()) {
            try {
                WorkloadDetail detail = CLIGateway::decodeReply<WorkloadDetail>(ran.value());
                self->workloads_->changeWorkloadDetails(
                    [&](auto& map) { map.insert_or_assign(detail.id, detail); });
                self->workloads_->setExpandedWorkload(std::optional(detail.id));
                if (saved)
                    saved();
                // saved is the caller's code and may have destroyed the model, hence the second
                // look at self. A created workload that names a model is chosen for the harness
                // right away; an edited one, or one without a model, only has the list read again.
                if (self && created && detail.model) {
                    self->services_.telemetry->count(QStringLiteral("workload_created"));
                    self->harnessActions_->setModel(harness, *detail.model);
                } else if (self) {
                    self->loadStrategies(harness, true);
                }
            } catch (...) {
                // A reply that can't be decoded is reported like a failed command, although the
                // CLI may have saved the workload by then.
                error = std::current_exception();
            }
        }
        if (!self)
            co_return;
        if (error) {
            QString text = CLIGateway::isOutdated(error)
                               ? QStringLiteral("Update the Pelm CLI to save workloads here.")
                               : self->gateway_->note(error);
            self->workloads_->changeWorkloadErrors(
                [&](auto& map) { map.insert_or_assign(errorKey, text); });
        }
        // Reached on success and on failure alike; while this flag stays set, saveWorkload refuses
        // further calls.
        self->workloads_->setSavingWorkload(false);
        self->gateway_->endReader(QStringLiteral("workload-save"), worker);
    };
    save(QPointer<Companion>(this), harness, std::move(command), !editing, errorKey,
         std::move(saved), worker);
}

// The current workload's name wins over the model's, because a workload is what the user chose;
// the catalog is asked only when there is none.
QString Companion::modelName(const Harness& harness) const {
    if (auto set = workloads_->strategySets().find(harness.harness);
        set != workloads_->strategySets().end())
        if (auto current = set->second.currentWorkload())
            return current->name;
    std::optional<std::vector<ModelChoice>> catalog;
    if (auto it = modelCatalogs_->modelChoices().find(harness.harness);
        it != modelCatalogs_->modelChoices().end())
        catalog = it->second;
    return ModelLabel::display(harness.model, catalog);
}

QString Companion::modelHelp(const Harness& harness) const {
    const QString name = modelName(harness);
    // The model id is added only when it says more than the name: id "x-1" shown as "X One" gives
    // "X One (x-1)", while id "x-1" shown as "x-1" stays "x-1".
    if (!harness.model || harness.model->isEmpty() || *harness.model == name)
        return name;
    return name + QStringLiteral(" (") + *harness.model + QLatin1Char(')');
}

// Names a routing only when the harness has a stored set whose applied source is something other
// than the global settings.
std::optional<QString> Companion::routingName(const Harness& harness) const {
    auto set = workloads_->strategySets().find(harness.harness);
    if (set == workloads_->strategySets().end() || set->second.applied.source == globalSettings)
        return std::nullopt;
    return set->second.currentName();
}
